#include "plotmath.h"
#include "timeseriesplot.h"
#include "tooltip.h"

#include <QCategoryAxis>
#include <QElapsedTimer>
#include <QListWidget>
#include <QRandomGenerator>
#include <QScrollBar>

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
    void tickLabelsAtRoundTimes_data();
    void tickLabelsAtRoundTimes();
    void setAxisRangeOrdersEnds();
    void yAxisWholeUsersFromZero_data();
    void yAxisWholeUsersFromZero();
    void refreshDrawsTheSameAsAFreshPlot();
    void showSeriesDrawsStepsTooltipsReportSamples();
    void oneSampleAndEmptyRangeStillShow();
    void coloursStayWithKeysAcrossRanges();
    void tooltipStaysInPlotAndFollowsZoom();
    void tooltipFitsLongKeysAndGoesWithThePointer();
    void manyKeysGetScrollingKeyList();
    void longKeyTextsAreCut();
    void legendMarkerTogglesSeries();
    void yAxisFitsTheLinesShown();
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
    QCOMPARE(rec.times.size(), 2);
    QCOMPARE(rec.times[1], qint64(b + 60));
    // Drawn as a step: 2 holds until the next sample, then rises to 5.
    QCOMPARE(QtCompat::seriesPoints(rec.series),
             QVector<QPointF>({{b * 1000.0, 2}, {(b + 60) * 1000.0, 2}, {(b + 60) * 1000.0, 5}}));
    QCOMPARE(rec.series->name(), QString("111"));
    QCOMPARE(plot.chart()->series().size(), 2);

    const TimeSeriesPlot::Bounds bounds = plot.dataBounds();
    QCOMPARE(bounds.xMin, (b - 60) * 1000.0);
    QCOMPARE(bounds.xMax, (b + 60) * 1000.0);
    QCOMPARE(bounds.yMin, 0.0);
    QCOMPARE(bounds.yMax, 5.0);

    plot.resetAxes(false, true);
    QCOMPARE(plot.yAxis()->min(), 0.0);
    QCOMPARE(plot.yAxis()->max(), 6.0);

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
    QCOMPARE(plot.xAxis()->format(), QString("MMMM d, H:mm"));
    plot.clearSeries();   // also disposes of the line never put on the chart
}

void TestTimeSeriesPlot::tickLabelsAtRoundTimes_data()
{
    QTest::addColumn<QDateTime>("from");
    QTest::addColumn<QDateTime>("to");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("someLabel");
    QTest::addColumn<int>("wholeMinutes");   // every tick a multiple of this many minutes of the day
    auto at = [](int m, int d, int h, int min) { return QDateTime(QDate(2023, m, d), QTime(h, min)); };
    // Two-digit minutes: 11:05 is not "11:5", midnight not "0:0". The first
    // label of a day names it, the others are clock times.
    QTest::newRow("an hour and a bit") << at(5, 1, 10, 57) << at(5, 1, 12, 3) << "MMMM d, H:mm" << "11:30" << 5;
    QTest::newRow("the night the clocks go forward") << at(3, 26, 0, 0) << at(3, 26, 8, 0) << "MMMM d, H:mm" << "4:00" << 60;
    QTest::newRow("over midnight") << at(4, 30, 22, 0) << at(5, 1, 2, 0) << "MMMM d, H:mm" << "May 1, 0:00" << 30;
    QTest::newRow("a day from the afternoon") << at(5, 1, 14, 7) << at(5, 2, 14, 7) << "MMMM d, H:mm" << "May 2, 0:00" << 60;
    // From a week on: dates, and only at midnights.
    QTest::newRow("a week") << at(5, 1, 14, 7) << at(5, 8, 14, 7) << "yyyy-M-d" << "2023-5-2" << 1440;
    QTest::newRow("a week over the clock change") << at(3, 22, 9, 0) << at(3, 29, 9, 0) << "yyyy-M-d" << "2023-3-27" << 1440;
    QTest::newRow("a year") << at(1, 1, 0, 0) << QDateTime(QDate(2024, 1, 1), QTime(0, 0)) << "yyyy-M-d" << "2023-7-1" << 1440;
}

void TestTimeSeriesPlot::tickLabelsAtRoundTimes()
{
    QFETCH(QDateTime, from);
    QFETCH(QDateTime, to);
    QFETCH(QString, format);
    QFETCH(QString, someLabel);
    QFETCH(int, wholeMinutes);

    TimeSeriesPlot plot;
    plot.resize(800, 400);
    plot.show();
    QVERIFY(QTest::qWaitForWindowExposed(&plot));
    plot.showSeries({{"111", {{from.toSecsSinceEpoch() + 60}, {1}}}}, {}, from.toSecsSinceEpoch(),
                    to.toSecsSinceEpoch());

    QCOMPARE(plot.xAxis()->format(), format);
    const QStringList labels = plot.tickAxis()->categoriesLabels();
    QVERIFY2(labels.size() >= 3, qPrintable(labels.join(" | ")));
    QVERIFY2(labels.contains(someLabel), qPrintable(labels.join(" | ")));
    QDate day;
    for (const QString &label : labels) {
        const QDateTime t = QDateTime::fromMSecsSinceEpoch(qint64(plot.tickAxis()->endValue(label)));
        QCOMPARE(label, t.toString(t.date() != day ? format : QStringLiteral("H:mm")));
        day = t.date();
        QVERIFY(t >= from && t <= to);
        QCOMPARE(t.time().second(), 0);
        QCOMPARE((t.time().hour() * 60 + t.time().minute()) % wholeMinutes, 0);
    }
    // The labels do not crowd: at least a label's width apart.
    const double spanMs = from.msecsTo(to);
    const double pxPerMs = plot.chart()->plotArea().width() / spanMs;
    const QFontMetrics metrics(plot.tickAxis()->labelsFont());
    for (int i = 1; i < labels.size(); ++i) {
        const double gap = (plot.tickAxis()->endValue(labels[i]) - plot.tickAxis()->endValue(labels[i - 1])) * pxPerMs;
        QVERIFY(gap > metrics.horizontalAdvance(labels[i]));
    }
}

void TestTimeSeriesPlot::setAxisRangeOrdersEnds()
{
    TimeSeriesPlot plot;
    const double b = base();
    plot.addSeries("111", {b, b + 60}, {1, 2});
    plot.setAxisRange(0, b + 86400 * 3, b);
    QCOMPARE(plot.xAxis()->min(), QDateTime::fromSecsSinceEpoch(qint64(b)));
    QCOMPARE(plot.xAxis()->max(), QDateTime::fromSecsSinceEpoch(qint64(b) + 86400 * 3));
    plot.setAxisRange(1, 7, 2);
    QCOMPARE(plot.yAxis()->min(), 2.0);
    QCOMPARE(plot.yAxis()->max(), 7.0);
}

void TestTimeSeriesPlot::yAxisWholeUsersFromZero_data()
{
    QTest::addColumn<QVector<double>>("ys");
    QTest::addColumn<double>("top");
    QTest::addColumn<QStringList>("tickLabels");
    QTest::newRow("none") << QVector<double>{0, 0, 0} << 1.0 << QStringList({"0", "1"});
    QTest::newRow("one to four") << QVector<double>{1, 2, 3, 4, 3} << 5.0 << QStringList({"0", "1", "2", "3", "4", "5"});
    QTest::newRow("steady three") << QVector<double>{3, 3, 3} << 4.0 << QStringList({"0", "1", "2", "3", "4"});
    QTest::newRow("peak of 8") << QVector<double>{2, 8} << 10.0 << QStringList({"0", "2", "4", "6", "8", "10"});
    QTest::newRow("peak of 23") << QVector<double>{1, 23, 7} << 25.0 << QStringList({"0", "5", "10", "15", "20", "25"});
    QTest::newRow("peak of 140") << QVector<double>{140, 3} << 160.0
                                 << QStringList({"0", "20", "40", "60", "80", "100", "120", "140", "160"});
}

void TestTimeSeriesPlot::yAxisWholeUsersFromZero()
{
    QFETCH(QVector<double>, ys);
    QFETCH(double, top);
    QFETCH(QStringList, tickLabels);

    TimeSeriesPlot plot;
    const double b = base();
    QVector<double> xs;
    for (int i = 0; i < ys.size(); ++i)
        xs << b + 60 * i;
    plot.addSeries("111", xs, ys);
    plot.resetAxes(true, true);
    QCOMPARE(plot.yAxis()->min(), 0.0);
    QCOMPARE(plot.yAxis()->max(), top);
    // The labels the axis draws: its format over evenly spaced ticks.
    QStringList labels;
    const int ticks = plot.yAxis()->tickCount();
    for (int i = 0; i < ticks; ++i)
        labels << QString::asprintf(plot.yAxis()->labelFormat().toLatin1().constData(), top * i / (ticks - 1));
    QCOMPARE(labels, tickLabels);
    QCOMPARE(plot.xAxis()->min(), QDateTime::fromSecsSinceEpoch(qint64(b)));

    // A single point: the x axis gets a second on each side.
    plot.clearSeries();
    plot.addSeries("111", {b}, {ys.first()});
    plot.resetAxes(true, true);
    QCOMPARE(plot.xAxis()->min(), QDateTime::fromSecsSinceEpoch(qint64(b) - 1));
    QCOMPARE(plot.xAxis()->max(), QDateTime::fromSecsSinceEpoch(qint64(b) + 1));
    QVERIFY(plot.yAxis()->max() > ys.first());
}

void TestTimeSeriesPlot::refreshDrawsTheSameAsAFreshPlot()
{
    // A refresh after the log grew draws only the new samples' columns; it
    // must draw what a fresh plot draws, wherever the growth stops, also
    // when the earlier samples changed (another file) or the range moved.
    const qint64 b = qint64(base());
    const int n = 30000;
    PlotSeries full;
    QRandomGenerator random(7);
    double users = 3;
    for (int i = 0; i < n; ++i) {
        full.times.append(b + i * 7 + random.bounded(7));
        users = std::max(0.0, users + random.bounded(3) - 1);
        full.values.append(users);
    }
    const auto drawn = [](TimeSeriesPlot &plot) { return QtCompat::seriesPoints(plot.records().at("111").series); };
    const auto prefix = [&full](int count) {
        return PlotSeries{full.times.mid(0, count), full.values.mid(0, count)};
    };
    const qint64 end = b + 7 * n + 60;

    TimeSeriesPlot growing;
    for (int count : {1, 2, 5000, 5001, 5002, 17003, 29999, 30000, 30000}) {
        growing.showSeries({{"111", prefix(count)}}, {}, b, end);
        TimeSeriesPlot fresh;
        fresh.showSeries({{"111", prefix(count)}}, {}, b, end);
        QVERIFY2(drawn(growing) == drawn(fresh), qPrintable(QString("%1 samples: %2 and %3 points").arg(count)
                     .arg(drawn(growing).size()).arg(drawn(fresh).size())));
        QCOMPARE(growing.yAxis()->max(), fresh.yAxis()->max());
    }
    // Earlier samples changed: drawn anew.
    PlotSeries changed = full;
    changed.values[10] += 50;
    growing.showSeries({{"111", changed}}, {}, b, end);
    TimeSeriesPlot fresh;
    fresh.showSeries({{"111", changed}}, {}, b, end);
    QCOMPARE(drawn(growing), drawn(fresh));
    QCOMPARE(growing.yAxis()->max(), fresh.yAxis()->max());
    // The range end moving on, as while following; another range.
    for (qint64 moved : {end + 2, end + 4, end + 100000}) {
        growing.showSeries({{"111", full}}, {}, b, moved);
        TimeSeriesPlot again;
        again.showSeries({{"111", full}}, {}, b, moved);
        QCOMPARE(drawn(growing), drawn(again));
    }
    growing.showSeries({{"111", full}}, {}, b + 1000, end);
    fresh.showSeries({{"111", full}}, {}, b + 1000, end);
    QCOMPARE(drawn(growing), drawn(fresh));
}

void TestTimeSeriesPlot::showSeriesDrawsStepsTooltipsReportSamples()
{
    TimeSeriesPlot plot;
    const qint64 b = qint64(base());
    const qint64 h = 3600;
    // 19:02, 20:02, 21:02, 22:02 logons, 23:02 a logoff; the range ends at midnight.
    SeriesMap series;
    series["111"] = {{b + 19 * h + 120, b + 20 * h + 120, b + 21 * h + 120, b + 22 * h + 120, b + 23 * h + 120},
                     {1, 2, 3, 4, 3}};
    plot.showSeries(series, {}, b + 18 * h, b + 24 * h);

    const SeriesRecord &record = plot.records().at("111");
    QCOMPARE(record.times.size(), 5);
    const QVector<QPointF> drawn = QtCompat::seriesPoints(record.series);
    QCOMPARE(drawn.size(), 10);
    QCOMPARE(drawn[1], QPointF((b + 20 * h + 120) * 1000.0, 1));   // corner: still 1 at 20:02
    QCOMPARE(drawn[2], QPointF((b + 20 * h + 120) * 1000.0, 2));
    QCOMPARE(drawn.last(), QPointF((b + 24 * h) * 1000.0, 3));     // held to the end of the range

    // At 20:30 the callout names a real sample, never a corner or 2.5 users.
    const PlotPoint p = plot.nearestPoint((b + 20 * h + 1800) * 1000.0, 2.5);
    QCOMPARE(p.text, QString("2023-5-1 20:02:00\n111: 2"));
    const PlotPoint late = plot.nearestPoint((b + 23 * h + 1800) * 1000.0, 3);
    QCOMPARE(late.text, QString("2023-5-1 23:02:00\n111: 3"));

    // A hidden line is not reported.
    series["222"] = {{b + 20 * h + 1800}, {7}};
    plot.showSeries(series, {}, b + 18 * h, b + 24 * h);
    QCOMPARE(plot.nearestPoint((b + 20 * h + 1800) * 1000.0, 7).text, QString("2023-5-1 20:30:00\n222: 7"));
    plot.records().at("222").series->setVisible(false);
    QCOMPARE(plot.nearestPoint((b + 20 * h + 1800) * 1000.0, 7).text.section('\n', 1), QString("111: 2"));
}

void TestTimeSeriesPlot::oneSampleAndEmptyRangeStillShow()
{
    TimeSeriesPlot plot;
    const qint64 b = qint64(base());
    // One sample: a flat line to the end of the range.
    plot.showSeries({{"111", {{b + 600}, {2}}}, {"total", {{b + 600}, {2}}}}, {}, b, b + 3600);
    QCOMPARE(plot.chart()->series().size(), 1);
    QCOMPARE(QtCompat::seriesPoints(plot.records().at("111").series),
             QVector<QPointF>({{(b + 600) * 1000.0, 2}, {(b + 3600) * 1000.0, 2}}));
    // A sample at the very end: a marked point.
    plot.showSeries({{"111", {{b + 3600}, {2}}}, {"total", {{b + 3600}, {2}}}}, {}, b, b + 3600);
    QCOMPARE(plot.records().at("111").series->count(), 1);
    QVERIFY(plot.records().at("111").series->pointsVisible());
    QCOMPARE(plot.yAxis()->max(), 3.0);

    // A range without samples shows that range, empty, from 0 users.
    const qint64 later = b + 86400 * 10;
    plot.showSeries({{"111", {}}, {"total", {}}}, {}, later, later + 7 * 86400);
    QVERIFY(plot.chart()->series().isEmpty());
    QCOMPARE(plot.xAxis()->min(), QDateTime::fromSecsSinceEpoch(later));
    QCOMPARE(plot.xAxis()->max(), QDateTime::fromSecsSinceEpoch(later + 7 * 86400));
    QCOMPARE(plot.yAxis()->min(), 0.0);
    QCOMPARE(plot.yAxis()->max(), 1.0);
    QStringList labels = plot.tickAxis()->categoriesLabels();
    QVERIFY(labels.size() >= 3);
    QCOMPARE(labels.removeDuplicates(), 0);
    for (const QString &label : qAsConst(labels)) {
        const QDateTime t = QDateTime::fromMSecsSinceEpoch(qint64(plot.tickAxis()->endValue(label)));
        QVERIFY(t.toSecsSinceEpoch() > later && t.toSecsSinceEpoch() < later + 7 * 86400);
        QCOMPARE(t.time(), QTime(0, 0));
    }
}

void TestTimeSeriesPlot::coloursStayWithKeysAcrossRanges()
{
    TimeSeriesPlot plot;
    const qint64 b = qint64(base());
    const auto colourOf = [&plot](const QString &name) { return plot.records().at(name).series->pen().color(); };

    // Six keys of the log, in hash order; all have samples in the first range.
    SeriesMap all;
    const QList<QByteArray> keys = {"66", "11", "44", "22", "55", "33"};
    for (const QByteArray &key : keys)
        all[key] = {{b + 60}, {1}};
    all["total"] = {{b + 60}, {6}};
    plot.showSeries(all, {}, b, b + 3600);
    QSet<QRgb> colours;
    for (const QByteArray &key : keys)
        colours.insert(colourOf(QString::fromUtf8(key)).rgb());
    QCOMPARE(colours.size(), 6);
    QCOMPARE(colourOf("11"), PlotMath::keyPalette().at(0));
    QCOMPARE(colourOf("66"), PlotMath::keyPalette().at(5));
    QCOMPARE(colourOf("total"), PlotMath::totalColour());
    const QColor colour44 = colourOf("44");

    // Hide key 22 with its legend marker.
    emit plot.chart()->legend()->markers(plot.records().at("22").series).first()->clicked();

    // Another range: only 22, 44 and 55 have samples, 44 under a label.
    SeriesMap some = all;
    for (const char *key : {"11", "33", "66"})
        some[key] = {};
    plot.showSeries(some, {{"44", "Lab"}}, b + 7200, b + 9000);
    QCOMPARE(plot.chart()->series().size(), 4);
    QCOMPARE(colourOf("Lab"), colour44);
    QCOMPARE(colourOf("total"), PlotMath::totalColour());
    QVERIFY(!plot.records().at("22").series->isVisible());   // still hidden
    QVERIFY(plot.records().at("55").series->isVisible());
    const QLegendMarker *marker = plot.chart()->legend()->markers(plot.records().at("22").series).first();
    QVERIFY(qAbs(marker->labelBrush().color().alphaF() - 0.5) < 0.01);

    // Past twelve keys the colours come round again with a dashed line.
    SeriesMap many;
    for (int i = 0; i < 14; ++i)
        many[QByteArray::number(100 + i)] = {{b + 60}, {1}};
    plot.showSeries(many, {}, b, b + 3600);
    QCOMPARE(colourOf("112"), colourOf("100"));
    QCOMPARE(plot.records().at("112").series->pen().style(), Qt::DashLine);
    QCOMPARE(plot.records().at("100").series->pen().style(), Qt::SolidLine);
}

void TestTimeSeriesPlot::tooltipStaysInPlotAndFollowsZoom()
{
    TimeSeriesPlot plot;
    const qint64 b = qint64(base());
    plot.resize(600, 400);
    plot.show();
    QVERIFY(QTest::qWaitForWindowExposed(&plot));
    // The last sample sits in the top right corner of the plot.
    plot.showSeries({{"111", {{b + 60, b + 3540}, {1, 9}}}}, {}, b, b + 3600);
    const QRectF area = plot.chart()->plotArea();

    const auto hover = [&plot](const QPoint &at) {
        QMouseEvent move(QEvent::MouseMove, at, plot.viewport()->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(plot.viewport(), &move);
    };
    hover(pixelOf(plot, (b + 3540) * 1000.0, 9));
    QVERIFY(plot.tooltip()->isVisible());
    QCOMPARE(plot.tooltip()->text(), QString("2023-5-1 0:59:00\n111: 9"));
    QVERIFY2(area.contains(plot.tooltip()->bubble()), "the callout flips left and down near the corner");

    // The first sample, near the bottom left corner.
    hover(pixelOf(plot, (b + 60) * 1000.0, 1));
    QCOMPARE(plot.tooltip()->text(), QString("2023-5-1 0:01:00\n111: 1"));
    QVERIFY(area.contains(plot.tooltip()->bubble()));

    // Zoom in on the first half hour: the callout moves with its point.
    plot.setAxisRange(0, b, b + 1800);
    const QPointF point = plot.chart()->mapToPosition(QPointF((b + 60) * 1000.0, 1));
    QVERIFY(plot.tooltip()->isVisible());
    QVERIFY(plot.tooltip()->bubble().adjusted(-12, -12, 12, 12).contains(point));
    // Zoomed away from it, or its line hidden, the callout goes.
    plot.setAxisRange(0, b + 600, b + 1800);
    QVERIFY(!plot.tooltip()->isVisible());
    hover(pixelOf(plot, (b + 900) * 1000.0, 1));
    QVERIFY(plot.tooltip()->isVisible());
    emit plot.chart()->legend()->markers().first()->clicked();
    QVERIFY(!plot.tooltip()->isVisible());
}

void TestTimeSeriesPlot::tooltipFitsLongKeysAndGoesWithThePointer()
{
    // A 64-character key near the right edge of a 500 px plot: the callout
    // stays inside the plot area and shows the count, the key cut short.
    TimeSeriesPlot plot;
    const qint64 b = qint64(base());
    plot.resize(500, 400);
    plot.show();
    QVERIFY(QTest::qWaitForWindowExposed(&plot));
    const QByteArray key(64, 'K');
    plot.showSeries({{key, {{b + 60, b + 3500}, {1, 7}}}}, {}, b, b + 3600);
    const QRectF area = plot.chart()->plotArea();
    const auto hover = [&plot](const QPoint &at) {
        QMouseEvent move(QEvent::MouseMove, at, plot.viewport()->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(plot.viewport(), &move);
    };
    hover(pixelOf(plot, (b + 3500) * 1000.0, 7));
    QVERIFY(plot.tooltip()->isVisible());
    QVERIFY2(area.contains(plot.tooltip()->bubble()), "the callout is no wider than the plot");
    const QStringList lines = plot.tooltip()->shownText().split('\n');
    QCOMPARE(lines.size(), 2);
    QVERIFY2(lines[1].endsWith(QChar(0x2026) + QString(": 7")), qPrintable(lines[1]));
    QVERIFY(plot.tooltip()->text().endsWith(": 7"));

    // Off the plot area (over the axis labels) the callout goes, and it
    // goes when the pointer leaves the view.
    hover(plot.mapFromScene(plot.chart()->mapToScene(QPointF(area.left() - 20, area.center().y()))));
    QVERIFY(!plot.tooltip()->isVisible());
    hover(pixelOf(plot, (b + 3500) * 1000.0, 7));
    QVERIFY(plot.tooltip()->isVisible());
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(plot.viewport(), &leave);
    QVERIFY(!plot.tooltip()->isVisible());
}

void TestTimeSeriesPlot::manyKeysGetScrollingKeyList()
{
    TimeSeriesPlot plot;
    const qint64 b = qint64(base());
    plot.resize(800, 400);
    plot.show();
    QVERIFY(QTest::qWaitForWindowExposed(&plot));

    // Four keys fit in a row below the plot.
    SeriesMap series;
    for (int i = 0; i < 4; ++i)
        series[QByteArray::number(20000000 + i)] = {{b + 60 * i}, {1}};
    series["total"] = {{b}, {4}};
    plot.showSeries(series, {}, b, b + 3600);
    QVERIFY(plot.chart()->legend()->isVisible());
    QVERIFY(!plot.keyList()->isVisible());

    // Forty do not: each gets a whole line in a list at the right.
    for (int i = 4; i < 40; ++i)
        series[QByteArray::number(20000000 + i)] = {{b + 60 * i}, {1}};
    plot.showSeries(series, {}, b, b + 3600);
    QVERIFY(!plot.chart()->legend()->isVisible());
    QListWidget *list = plot.keyList();
    QVERIFY(list->isVisible());
    QCOMPARE(list->count(), 41);
    QCOMPARE(list->item(0)->text(), QString("20000000"));
    QCOMPARE(list->item(40)->text(), QString("total"));
    QTRY_VERIFY(list->verticalScrollBar()->maximum() > 0);
    // The plot keeps the rest of the width.
    QVERIFY(plot.chart()->size().width() + list->width() <= plot.width());
    QVERIFY(plot.chart()->plotArea().right() < list->x());
    // A narrower plot still gets its time labels: 13 hours in the width
    // the list leaves.
    plot.showSeries(series, {}, b + 8 * 3600, b + 21 * 3600);
    QVERIFY2(plot.tickAxis()->categoriesLabels().size() >= 3,
             qPrintable(plot.tickAxis()->categoriesLabels().join(" | ")));
    plot.showSeries(series, {}, b, b + 3600);

    // Unticking a key hides its line, and the tooltip skips it.
    list->item(3)->setCheckState(Qt::Unchecked);
    QVERIFY(!plot.records().at("20000003").series->isVisible());
    QVERIFY(!plot.nearestPoint((b + 180) * 1000.0, 1).text.contains("20000003"));
    plot.showSeries(series, {}, b, b + 3000);
    QCOMPARE(list->item(3)->checkState(), Qt::Unchecked);
    list->item(3)->setCheckState(Qt::Checked);
    QVERIFY(plot.records().at("20000003").series->isVisible());

    // Keys leaving and coming back keep the list in key order.
    SeriesMap fewer = series;
    for (int i = 0; i < 10; ++i)
        fewer[QByteArray::number(20000000 + i)] = {};
    plot.showSeries(fewer, {}, b, b + 3600);
    QCOMPARE(list->count(), 31);
    QCOMPARE(list->item(0)->text(), QString("20000010"));
    QCOMPARE(plot.chart()->series().size(), 31);
    plot.showSeries(series, {}, b, b + 3600);
    QCOMPARE(list->count(), 41);
    for (int i = 0; i < 40; ++i)
        QCOMPARE(list->item(i)->text(), QString::number(20000000 + i));
    QCOMPARE(plot.chart()->series().size(), 41);
}

void TestTimeSeriesPlot::longKeyTextsAreCut()
{
    TimeSeriesPlot plot;
    const qint64 b = qint64(base());
    const QByteArray serial(100000, '7');
    SeriesMap series;
    series[serial] = {{b + 60}, {1}};
    series["222"] = {{b + 120}, {1}};
    QElapsedTimer timer;
    timer.start();
    plot.showSeries(series, {{"222", QString(5000, QChar('L'))}}, b, b + 3600);
    plot.resize(800, 400);
    plot.show();
    QVERIFY(QTest::qWaitForWindowExposed(&plot));
    QVERIFY(timer.elapsed() < 60000);   // generous: it used to take minutes or abort

    for (QAbstractSeries *line : plot.chart()->series())
        QVERIFY(line->name().size() <= 64);
    const QString text = plot.nearestPoint((b + 60) * 1000.0, 1).text;
    QCOMPARE(text.section('\n', 1).size(), 64 + 3);
    QVERIFY(text.section('\n', 1).startsWith(QString(63, '7') + QChar(0x2026)));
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

void TestTimeSeriesPlot::yAxisFitsTheLinesShown()
{
    // Twelve keys peaking at 9 and a total of 60: hiding the total fits the
    // axis to the keys, showing it again fits the total; a hidden line stays
    // out of the fit when the range is drawn again, and hiding every line
    // leaves the axis as it was.
    TimeSeriesPlot plot;
    plot.resize(800, 500);
    plot.show();
    QVERIFY(QTest::qWaitForWindowExposed(&plot));
    const qint64 b = qint64(base());
    SeriesMap series;
    for (int i = 0; i < 12; ++i)
        series[QByteArray::number(100 + i)] = {{b + 60 * i, b + 600}, {double(i % 10), 1}};
    series["total"] = {{b, b + 600}, {60, 12}};
    plot.showSeries(series, {}, b, b + 3600);
    QCOMPARE(plot.yAxis()->max(), 70.0);

    QLineSeries *total = plot.records().at("total").series;
    emit plot.chart()->legend()->markers(total).first()->clicked();
    QCOMPARE(plot.yAxis()->max(), 10.0);
    QCOMPARE(plot.yAxis()->tickCount(), 6);
    plot.showSeries(series, {}, b, b + 3000);
    QCOMPARE(plot.yAxis()->max(), 10.0);
    QVERIFY(!plot.records().at("total").series->isVisible());

    total = plot.records().at("total").series;
    emit plot.chart()->legend()->markers(total).first()->clicked();
    QCOMPARE(plot.yAxis()->max(), 70.0);

    for (const auto &entry : plot.records())
        if (entry.second.series->isVisible())
            emit plot.chart()->legend()->markers(entry.second.series).first()->clicked();
    QCOMPARE(plot.yAxis()->max(), 70.0);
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
    QMouseEvent move(QEvent::MouseMove, left, plot.viewport()->mapToGlobal(left), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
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
