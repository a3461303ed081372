#include "timeseriesplot.h"
#include "tooltip.h"

#include <QChart>
#include <QDateTimeAxis>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QRubberBand>
#include <QSignalSpy>
#include <QValueAxis>
#include <QtTest>

using namespace QtCharts;

namespace {

// 2023-05-01 00:00:00 local time, seconds since the epoch.
double base()
{
    return QDateTime(QDate(2023, 5, 1), QTime(0, 0)).toSecsSinceEpoch();
}

QPoint pixelOf(TimeSeriesPlot &plot, double xMs, double y)
{
    const QPointF chartPos = plot.chart()->mapToPosition(QPointF(xMs, y));
    return plot.mapFromScene(plot.chart()->mapToScene(chartPos));
}

} // namespace

class TestTimeSeriesPlot : public QObject
{
    Q_OBJECT

private slots:
    void nearestPoint_data();
    void nearestPoint();
    void nearestPointWithoutSeries();
    void addSeriesRecordsPointsAndBounds();
    void emptySeriesAddsNoLine();
    void tickFormatFollowsDataSpan_data();
    void tickFormatFollowsDataSpan();
    void setAxisRangeOrdersEnds();
    void legendMarkerTogglesSeries();
    void clickEmitsEqualTimesWithoutRubberBand();
    void dragEmitsOrderedRangeAndMovesTooltip();
};

void TestTimeSeriesPlot::nearestPoint_data()
{
    QTest::addColumn<double>("x");  // seconds after base()
    QTest::addColumn<double>("y");
    QTest::addColumn<QString>("text");

    // Series "b" has points at +0 s (value 1) and +10 s (value 2); series
    // "a" at +0 s (value 1) and +40 s (value 4). Millisecond differences
    // dominate the distance; y only separates equal time distances.
    QTest::newRow("midway between two points: later one") << 5.0 << 2.0 << "2023-5-1 0:00:10\nb: 2";
    QTest::newRow("same point in two series: first name") << 0.0 << 1.0 << "2023-5-1 0:00:00\na: 1";
    QTest::newRow("before every point") << -100.0 << 0.0 << "2023-5-1 0:00:00\na: 1";
    QTest::newRow("after every point: last of each") << 500.0 << 0.0 << "2023-5-1 0:00:40\na: 4";
    QTest::newRow("closer predecessor") << 4.0 << 1.0 << "2023-5-1 0:00:00\na: 1";
}

void TestTimeSeriesPlot::nearestPoint()
{
    QFETCH(double, x);
    QFETCH(double, y);
    QFETCH(QString, text);

    TimeSeriesPlot plot;
    const double b = base();
    plot.addSeries("b", {b, b + 10}, {1, 2});
    plot.addSeries("a", {b, b + 40}, {1, 4});

    const PlotPoint p = plot.nearestPoint((b + x) * 1000.0, y);
    QCOMPARE(p.text, text);
}

void TestTimeSeriesPlot::nearestPointWithoutSeries()
{
    TimeSeriesPlot plot;
    plot.addSeries("empty", {}, {});
    const PlotPoint p = plot.nearestPoint(123456.0, 3.0);
    QVERIFY(p.text.isEmpty());
    QCOMPARE(p.x, 0.0);
    QCOMPARE(p.y, 0.0);
}

void TestTimeSeriesPlot::addSeriesRecordsPointsAndBounds()
{
    TimeSeriesPlot plot;
    const double b = base();
    // Lists of unequal length: only the common prefix is plotted.
    plot.addSeries("111", {b, b + 60, b + 120}, {2, 5});
    plot.addSeries("222", {b - 60, b}, {1, 0});

    const SeriesRecord &rec = plot.records().at("111");
    QCOMPARE(rec.xs.size(), std::size_t(2));
    QCOMPARE(rec.xs[1], (b + 60) * 1000.0);
    QCOMPARE(rec.series->count(), 2);
    QCOMPARE(rec.series->name(), QString("111"));
    QCOMPARE(plot.chart()->series().size(), 2);

    const TimeSeriesPlot::Bounds bounds = plot.dataBounds();
    QCOMPARE(bounds.xMin, (b - 60) * 1000.0);
    QCOMPARE(bounds.xMax, (b + 60) * 1000.0);
    QCOMPARE(bounds.yMin, 0.0);
    QCOMPARE(bounds.yMax, 5.0);

    plot.resetAxes(false, true);
    QCOMPARE(plot.yAxis()->min(), 0.0);
    QCOMPARE(plot.yAxis()->max(), 5.0);

    // After clearing, the first series with points sets the bounds alone.
    plot.clearSeries();
    QVERIFY(plot.records().empty());
    QVERIFY(plot.chart()->series().isEmpty());
    plot.addSeries("333", {b + 1000, b + 2000}, {3, 3});
    QCOMPARE(plot.dataBounds().xMin, (b + 1000) * 1000.0);
    QCOMPARE(plot.dataBounds().yMin, 3.0);
}

void TestTimeSeriesPlot::emptySeriesAddsNoLine()
{
    TimeSeriesPlot plot;
    const double b = base();
    plot.addSeries("111", {b, b + 7200}, {1, 2});
    plot.addSeries("222", {}, {});
    QCOMPARE(plot.chart()->series().size(), 1);
    QVERIFY(plot.records().count("222") == 1);
    QCOMPARE(plot.xAxis()->format(), QString("MMMM d, H:m"));
    plot.clearSeries();   // also disposes of the line never put on the chart
}

void TestTimeSeriesPlot::tickFormatFollowsDataSpan_data()
{
    QTest::addColumn<double>("span");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("firstLabel");
    // The x axis gets a 1 % margin on each side of the data.
    QTest::newRow("two hours") << 7200.0 << "MMMM d, H:m" << "April 30, 23:58";
    QTest::newRow("just under a day with margin") << 84000.0 << "MMMM d, H:m" << "April 30, 23:46";
    QTest::newRow("a day with margin") << 85000.0 << "yyyy-M-d" << "2023-4-30";
    QTest::newRow("a week") << 604800.0 << "yyyy-M-d" << "2023-4-30";
}

void TestTimeSeriesPlot::tickFormatFollowsDataSpan()
{
    QFETCH(double, span);
    QFETCH(QString, format);
    QFETCH(QString, firstLabel);

    TimeSeriesPlot plot;
    const double b = base();
    plot.addSeries("111", {b, b + span}, {1, 2});
    QCOMPARE(plot.xAxis()->format(), format);
    QCOMPARE(plot.xAxis()->min().toString(format), firstLabel);

    // An empty series re-fits from the bounds of what is plotted.
    plot.clearSeries();
    plot.addSeries("222", {}, {});
    QCOMPARE(plot.xAxis()->format(), format);
}

void TestTimeSeriesPlot::setAxisRangeOrdersEnds()
{
    TimeSeriesPlot plot;
    const double b = base();
    plot.addSeries("111", {b, b + 60}, {1, 2});
    const QString before = plot.xAxis()->format();
    plot.setAxisRange(0, b + 86400 * 3, b);
    QCOMPARE(plot.xAxis()->min(), QDateTime::fromSecsSinceEpoch(qint64(b)));
    QCOMPARE(plot.xAxis()->max(), QDateTime::fromSecsSinceEpoch(qint64(b) + 86400 * 3));
    QCOMPARE(plot.xAxis()->format(), before);
    plot.setAxisRange(1, 7, 2);
    QCOMPARE(plot.yAxis()->min(), 2.0);
    QCOMPARE(plot.yAxis()->max(), 7.0);
}

void TestTimeSeriesPlot::legendMarkerTogglesSeries()
{
    TimeSeriesPlot plot;
    const double b = base();
    plot.addSeries("111", {b, b + 60}, {1, 2});
    plot.addSeries("222", {b, b + 60}, {1, 2});
    plot.connectLegendMarkers();   // repeated connections must not double-toggle
    plot.resize(600, 400);
    plot.show();
    QVERIFY(QTest::qWaitForWindowExposed(&plot));

    QLineSeries *series = plot.records().at("111").series;
    const auto markers = plot.chart()->legend()->markers(series);
    QCOMPARE(markers.size(), 1);
    QLegendMarker *marker = markers.first();

    emit marker->clicked();
    QVERIFY(!series->isVisible());
    QVERIFY(marker->isVisible());
    QVERIFY(qAbs(marker->labelBrush().color().alphaF() - 0.5) < 0.01);
    QVERIFY(qAbs(marker->brush().color().alphaF() - 0.5) < 0.01);
    QVERIFY(qAbs(marker->pen().color().alphaF() - 0.5) < 0.01);
    QVERIFY(plot.records().at("222").series->isVisible());

    emit marker->clicked();
    QVERIFY(series->isVisible());
    QVERIFY(qAbs(marker->labelBrush().color().alphaF() - 1.0) < 0.01);
    QVERIFY(qAbs(marker->brush().color().alphaF() - 1.0) < 0.01);
    QVERIFY(qAbs(marker->pen().color().alphaF() - 1.0) < 0.01);
}

void TestTimeSeriesPlot::clickEmitsEqualTimesWithoutRubberBand()
{
    TimeSeriesPlot plot;
    const double b = base();
    plot.addSeries("111", {b, b + 3600}, {1, 2});
    plot.resize(600, 400);
    plot.show();
    QVERIFY(QTest::qWaitForWindowExposed(&plot));

    QSignalSpy spy(&plot, &TimeSeriesPlot::rangeRequested);
    QTest::mouseClick(plot.viewport(), Qt::LeftButton, {}, QPoint(300, 200));
    QCOMPARE(spy.count(), 1);
    const auto args = spy.takeFirst();
    QCOMPARE(args.at(0).toDateTime(), args.at(1).toDateTime());
    QVERIFY(args.at(0).toDateTime().toSecsSinceEpoch() > b);
    QVERIFY(!plot.rubberBand()->isVisible());
}

void TestTimeSeriesPlot::dragEmitsOrderedRangeAndMovesTooltip()
{
    TimeSeriesPlot plot;
    const double b = base();
    plot.addSeries("111", {b, b + 1800, b + 3600}, {1, 3, 2});
    plot.setAxisRange(0, b, b + 3600);
    plot.resetAxes(false, true);
    plot.resize(600, 400);
    plot.show();
    QVERIFY(QTest::qWaitForWindowExposed(&plot));

    const QPoint left = pixelOf(plot, b * 1000.0, 2);
    const QPoint middle = pixelOf(plot, (b + 1800) * 1000.0, 2);

    QSignalSpy spy(&plot, &TimeSeriesPlot::rangeRequested);
    // Drag from the middle leftwards.
    QTest::mousePress(plot.viewport(), Qt::LeftButton, {}, middle);
    QMouseEvent move(QEvent::MouseMove, left, Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(plot.viewport(), &move);
    QVERIFY(plot.rubberBand()->isVisible());
    QCOMPARE(plot.rubberBand()->geometry().left(), left.x());
    QCOMPARE(plot.rubberBand()->geometry().right(), middle.x());
    // The tooltip points at the nearest data point, the first one.
    QVERIFY(plot.tooltip()->isVisible());
    QCOMPARE(plot.tooltip()->text(), QString("2023-5-1 0:00:00\n111: 1"));

    QTest::mouseRelease(plot.viewport(), Qt::LeftButton, {}, left);
    QVERIFY(!plot.rubberBand()->isVisible());
    QCOMPARE(spy.count(), 1);
    const QDateTime t0 = spy.at(0).at(0).toDateTime();
    const QDateTime t1 = spy.at(0).at(1).toDateTime();
    // Pixel rounding: within a minute of the ends of the drag.
    QVERIFY(qAbs(t0.toSecsSinceEpoch() - qint64(b)) < 60);
    QVERIFY(qAbs(t1.toSecsSinceEpoch() - qint64(b + 1800)) < 60);

    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&plot, &leave);
    QVERIFY(!plot.tooltip()->isVisible());
}

QTEST_MAIN(TestTimeSeriesPlot)
#include "tst_timeseriesplot.moc"
