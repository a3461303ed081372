#include "plotmath.h"

#include <QRandomGenerator>
#include <QtTest>

#include <algorithm>

using namespace PlotMath;

namespace {

// Labels measured as 7 px a character, as a plain 9-point font does.
double charWidths(const QString &text)
{
    return 7.0 * text.size();
}

QDateTime at(int y, int m, int d, int h = 0, int min = 0)
{
    return QDateTime(QDate(y, m, d), QTime(h, min));
}

} // namespace

class TestPlotMath : public QObject
{
    Q_OBJECT

private slots:
    void userScale_data();
    void userScale();
    void linesInKeyOrderWithOneNameEach();
    void holdEndsAtTheRangeOrThePresent();
    void colourDifferenceMatchesReference();
    void paletteLinesStandApart();
    void ticksThreeOrMore_data();
    void ticksThreeOrMore();
    void springForwardDayGetsItsClockTimes();
    void stepPointsCornersAndHold_data();
    void stepPointsCornersAndHold();
    void stepPointsKeepEveryColumnsExtremes();
};

void TestPlotMath::userScale_data()
{
    QTest::addColumn<double>("maximum");
    QTest::addColumn<double>("top");
    QTest::addColumn<int>("ticks");
    QTest::newRow("none") << 0.0 << 1.0 << 2;
    QTest::newRow("negative") << -3.0 << 1.0 << 2;
    QTest::newRow("four") << 4.0 << 5.0 << 6;
    QTest::newRow("eight, to tens by two") << 8.0 << 10.0 << 6;
    QTest::newRow("nine") << 9.0 << 10.0 << 6;
    QTest::newRow("sixty, top not on the line") << 60.0 << 70.0 << 8;
    QTest::newRow("140") << 140.0 << 160.0 << 9;
}

void TestPlotMath::userScale()
{
    QFETCH(double, maximum);
    QFETCH(double, top);
    QFETCH(int, ticks);
    double gotTop = 0.0;
    int gotTicks = 0;
    niceUserScale(maximum, &gotTop, &gotTicks);
    QCOMPARE(gotTop, top);
    QCOMPARE(gotTicks, ticks);
}

void TestPlotMath::linesInKeyOrderWithOneNameEach()
{
    const QVector<QByteArray> keys = lineOrder({"total", "333", "111", "222", "444"});
    QCOMPARE(keys, QVector<QByteArray>({"111", "222", "333", "444", "total"}));
    // 111 and 222 share a label, 333 is labelled as 444's serial: those get
    // the serial; a unique label and "total" stay as they are.
    const QHash<QString, QString> labels{{"111", "CAD"}, {"222", "CAD"}, {"333", "444"}, {"555", "unused"}};
    const QHash<QByteArray, QString> names = lineNames(keys, labels);
    QCOMPARE(names.value("111"), QString("CAD (111)"));
    QCOMPARE(names.value("222"), QString("CAD (222)"));
    QCOMPARE(names.value("333"), QString("444 (333)"));
    QCOMPARE(names.value("444"), QString("444 (444)"));
    QCOMPARE(names.value("total"), QString("total"));
    QCOMPARE(lineNames({"111"}, {{"111", "FEA"}}).value("111"), QString("FEA"));
}

void TestPlotMath::holdEndsAtTheRangeOrThePresent()
{
    // A range in the past: its end. Following the present: the present,
    // up to the next step of a grid of whole seconds no wider than a pixel.
    QCOMPARE(holdEnd(10e6, 20e6, 5000.0), 10e6);
    QCOMPARE(holdEnd(10e6, 5000500.0, 500.0), 5001000.0);
    QCOMPARE(holdEnd(10e6, 5000500.0, 5000.0), 5004000.0);   // 4 s grid
    QCOMPARE(holdEnd(10e6, 9999999.0, 5000.0), 10e6);         // never past the range
}

void TestPlotMath::colourDifferenceMatchesReference()
{
    // Pairs from Sharma, Wu and Dalal's CIEDE2000 test data.
    QVERIFY(qAbs(colourDifference(Lab{50, 2.6772, -79.7751}, Lab{50, 0, -82.7485}) - 2.0425) < 1e-4);
    QVERIFY(qAbs(colourDifference(Lab{50, 0, 0}, Lab{50, -1, 2}) - 2.3669) < 1e-4);
    QVERIFY(qAbs(colourDifference(Lab{50, 2.5, 0}, Lab{73, 25, -18}) - 27.1492) < 1e-4);
    QVERIFY(qAbs(colourDifference(Lab{2.0776, 0.0795, -1.1350}, Lab{0.9033, -0.0636, -0.5514}) - 0.9082) < 1e-4);
    const Lab white = toLab(Qt::white);
    QVERIFY(qAbs(white.l - 100.0) < 1e-3 && qAbs(white.a) < 1e-2 && qAbs(white.b) < 1e-2);
    QCOMPARE(contrastRatio(Qt::black, Qt::white), 21.0);
}

void TestPlotMath::paletteLinesStandApart()
{
    // Thin lines on white: every two keys' colours at least 20 apart in
    // CIEDE2000, each apart from the total's grey, and none faint.
    const QVector<QColor> &palette = keyPalette();
    QCOMPARE(palette.size(), 12);
    for (int i = 0; i < palette.size(); ++i) {
        QVERIFY2(contrastRatio(palette[i], Qt::white) >= 2.2, qPrintable(palette[i].name()));
        QVERIFY2(colourDifference(palette[i], totalColour()) >= 20.0, qPrintable(palette[i].name()));
        for (int j = i + 1; j < palette.size(); ++j)
            QVERIFY2(colourDifference(palette[i], palette[j]) >= 20.0,
                     qPrintable(palette[i].name() + " " + palette[j].name()));
    }
}

void TestPlotMath::ticksThreeOrMore_data()
{
    QTest::addColumn<QDateTime>("from");
    QTest::addColumn<QDateTime>("to");
    QTest::newRow("an hour") << at(2026, 5, 4, 10, 57) << at(2026, 5, 4, 12, 3);
    QTest::newRow("13 hours") << at(2026, 5, 4, 8) << at(2026, 5, 4, 21);
    QTest::newRow("a day") << at(2026, 5, 4, 14, 7) << at(2026, 5, 5, 14, 7);
    QTest::newRow("spring forward, night") << at(2026, 3, 29, 0) << at(2026, 3, 29, 8);
    QTest::newRow("spring forward, day") << at(2026, 3, 29, 0) << at(2026, 3, 30, 0);
    QTest::newRow("fall back, night") << at(2026, 10, 25, 0) << at(2026, 10, 25, 8);
    QTest::newRow("a week") << at(2026, 5, 1, 14, 7) << at(2026, 5, 8, 14, 7);
    QTest::newRow("a month") << at(2026, 5, 1) << at(2026, 6, 1);
    QTest::newRow("a year") << at(2026, 1, 1) << at(2027, 1, 1);
}

void TestPlotMath::ticksThreeOrMore()
{
    QFETCH(QDateTime, from);
    QFETCH(QDateTime, to);
    const double gap = 16.0;
    for (const double width : {300.0, 420.0, 560.0, 700.0, 1000.0, 1800.0}) {
        const TickLabels ticks = chooseTicks(from, to, width, 20.0, 10.0, gap, charWidths);
        const QString shown = QString::number(width) + ": " + ticks.texts.join(" | ");
        QVERIFY2(ticks.texts.size() >= 3, qPrintable(shown));
        QCOMPARE(ticks.values.size(), ticks.texts.size());
        double previousRight = -1e9;
        for (int i = 0; i < ticks.texts.size(); ++i) {
            const QDateTime t = QDateTime::fromMSecsSinceEpoch(ticks.values[i]);
            QVERIFY(t >= from && t <= to);
            // Every label names its own tick, in full or short.
            QVERIFY2(ticks.texts[i] == t.toString(QLatin1String(kClockFormat))
                         || ticks.texts[i] == t.toString(QLatin1String(kMonthDayFormat))
                         || ticks.texts[i] == t.toString(ticks.format),
                     qPrintable(shown));
            // Inside the chart and apart from the one before.
            const double x = from.msecsTo(t) * width / from.msecsTo(to);
            const double half = charWidths(ticks.texts[i]) / 2.0;
            QVERIFY2(x - half >= -20.0 && x + half <= width + 10.0, qPrintable(shown));
            // (half the gap across the hour the clocks skip)
            QVERIFY2(x - half >= previousRight + gap / 2.0, qPrintable(shown));
            // and never cut short by the axis.
            QVERIFY2(charWidths(ticks.texts[i]) <= labelShare(width, ticks.texts.size()), qPrintable(shown));
            previousRight = x + half;
        }
    }
}

void TestPlotMath::springForwardDayGetsItsClockTimes()
{
    // 00:00 to 08:00 on the day the clocks skip 3:00 to 4:00 (Helsinki):
    // labels at every other hour as on any night, none at the hour skipped.
    const TickLabels ticks = chooseTicks(at(2026, 3, 29, 0), at(2026, 3, 29, 8), 700.0, 30.0, 10.0, 16.0, charWidths);
    QCOMPARE(ticks.format, QString(kHourFormat));
    QStringList times;
    for (qint64 ms : ticks.values)
        times << QDateTime::fromMSecsSinceEpoch(ms).toString("H:mm");
    QVERIFY2(times.contains("2:00") && times.contains("4:00") && times.contains("6:00"), qPrintable(times.join(" | ")));
    QVERIFY(!times.contains("3:00"));
    // The first names the day.
    QVERIFY2(ticks.texts.first().startsWith("March 29, "), qPrintable(ticks.texts.join(" | ")));
    const QVector<QDateTime> hours = tickTimes(at(2026, 3, 29, 0), at(2026, 3, 29, 8), tickSteps().at(6));
    QCOMPARE(hours.size(), 8);   // 0:00 to 8:00 without 3:00
}

void TestPlotMath::stepPointsCornersAndHold_data()
{
    // Times in seconds; drawn x and the hold in milliseconds.
    QTest::addColumn<QVector<qint64>>("times");
    QTest::addColumn<QVector<double>>("values");
    QTest::addColumn<double>("holdUntil");
    QTest::addColumn<QVector<QPointF>>("points");
    // Logons at 19:02, 20:02, 21:02, 22:02, a logoff at 23:02 (hours here):
    // flat between samples, vertical at each, never a ramp.
    QTest::newRow("evening") << QVector<qint64>{19, 20, 21, 22, 23} << QVector<double>{1, 2, 3, 4, 3} << 0.0
                             << QVector<QPointF>{{19e3, 1}, {20e3, 1}, {20e3, 2}, {21e3, 2}, {21e3, 3}, {22e3, 3},
                                                 {22e3, 4}, {23e3, 4}, {23e3, 3}};
    QTest::newRow("held to the range end") << QVector<qint64>{10, 12} << QVector<double>{2, 0} << 15e3
                                           << QVector<QPointF>{{10e3, 2}, {12e3, 2}, {12e3, 0}, {15e3, 0}};
    QTest::newRow("unchanged value needs no corner") << QVector<qint64>{1, 2, 3} << QVector<double>{5, 5, 6} << 0.0
                                                     << QVector<QPointF>{{1e3, 5}, {3e3, 5}, {3e3, 6}};
    QTest::newRow("unchanged to the end") << QVector<qint64>{1, 2} << QVector<double>{5, 5} << 0.0
                                          << QVector<QPointF>{{1e3, 5}, {2e3, 5}};
    QTest::newRow("one sample held") << QVector<qint64>{4} << QVector<double>{3} << 9e3
                                     << QVector<QPointF>{{4e3, 3}, {9e3, 3}};
    QTest::newRow("one sample at the end") << QVector<qint64>{4} << QVector<double>{3} << 4e3
                                           << QVector<QPointF>{{4e3, 3}};
    QTest::newRow("none") << QVector<qint64>{} << QVector<double>{} << 4e3 << QVector<QPointF>{};
}

void TestPlotMath::stepPointsCornersAndHold()
{
    QFETCH(QVector<qint64>, times);
    QFETCH(QVector<double>, values);
    QFETCH(double, holdUntil);
    QFETCH(QVector<QPointF>, points);
    QCOMPARE(PlotMath::stepPoints(times, values, holdUntil, 0, 100e3, 1000), points);
}

void TestPlotMath::stepPointsKeepEveryColumnsExtremes()
{
    // A million samples of a random walk, one a second, over 100 columns: at
    // most four samples a column are drawn, and each hundredth of the range
    // shows the same lowest and highest value as the real samples.
    const int n = 1000000;
    const int columns = 100;
    QVector<qint64> times(n);
    QVector<double> values(n);
    QRandomGenerator random(42);
    double value = 50;
    for (int i = 0; i < n; ++i) {
        times[i] = i;
        value = std::max(0.0, value + random.bounded(3) - 1);
        values[i] = value;
    }
    values[123457] = 500;   // a one-sample peak
    const QVector<QPointF> points = PlotMath::stepPoints(times, values, n * 1000.0, 0, n * 1000.0, columns);
    // Columns are whole seconds, at most a hundredth of the range each.
    QVERIFY(points.size() <= 8 * (2 * columns + 2) + 2);

    // Each column's lowest and highest value are drawn within a column of
    // where they were, and nothing beyond what is there.
    const int width = n / columns;
    const auto extremes = [&](int from, int to) {
        from = std::max(from, 0);
        to = std::min(to, n - 1);
        const auto m = std::minmax_element(values.begin() + from, values.begin() + to + 1);
        return std::make_pair(*m.first, *m.second);
    };
    for (int c = 0; c < columns; ++c) {
        const int first = c * width;
        const int last = first + width - 1;
        double lo = 1e9;
        double hi = -1e9;
        for (const QPointF &p : points) {
            const double t = p.x() / 1000.0;
            if (t >= first - width && t <= last + width) {
                lo = std::min(lo, p.y());
                hi = std::max(hi, p.y());
            }
        }
        const auto column = extremes(first, last);
        const auto around = extremes(first - 2 * width, last + width);   // corners carry the value before
        QVERIFY(lo <= column.first && lo >= around.first);
        QVERIFY(hi >= column.second && hi <= around.second);
    }
    QVERIFY(std::any_of(points.begin(), points.end(), [](const QPointF &p) { return p.y() == 500; }));
    QCOMPARE(points.last(), QPointF(n * 1000.0, values.back()));
}


QTEST_MAIN(TestPlotMath)
#include "tst_plotmath.moc"
