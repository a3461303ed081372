/*
 * Qt Test cases for PieChart, which turns a map of client texts to counts into one QPieSeries
 * whose slices are sorted by falling count and labelled "text {count}". Each test builds its own
 * PieChart, feeds it through setClientCounts and inspects the slices through chart()->series() or
 * pieSeries(). Hover is simulated by emitting a slice's hovered signal, which explodes the slice
 * and shows its label. Several cases compare a pie updated from an earlier state against a fresh
 * pie built from the same map, down to grabbed pixels, so both must be shown and exposed before
 * grabbing.
 */
#include "piechart.h"

#include <QChart>
#include <QPieSeries>
#include <QPieSlice>
#include <QtMath>
#include <QtTest>

#include <cmath>

using namespace QtCharts;

class TestPieChart : public QObject
{
    Q_OBJECT

private slots:
    void emptyMapGivesEmptySeries();
    void slicesSortedByCountWithLabels();
    void repeatedCallsKeepOneSeries();
    void hoverExplodesAndShowsLabel();
    void thousandsOfClientsInOneBatch();
    void changesShowAsAFreshPie_data();
    void changesShowAsAFreshPie();
    void longClientTextsCut();
    void fitLabelKeepsTheCount_data();
    void fitLabelKeepsTheCount();
};

void TestPieChart::emptyMapGivesEmptySeries()
{
    PieChart pie;
    pie.chart()->setTitle("Active Users");
    pie.setClientCounts({});
    // An empty map still leaves exactly one series, with no slices, and the title set beforehand
    // survives the call.
    QCOMPARE(pie.chart()->series().size(), 1);
    auto *series = qobject_cast<QPieSeries *>(pie.chart()->series().first());
    QVERIFY(series);
    QCOMPARE(series->count(), 0);
    QCOMPARE(pie.chart()->title(), QString("Active Users"));
}

void TestPieChart::slicesSortedByCountWithLabels()
{
    PieChart pie;
    ClientMap counts;
    counts.insert("10.0.0.5", 2);
    counts.insert("10.0.0.9", 5);
    // The key is stored as UTF-8 bytes, so the expected label is decoded with fromUtf8 to match.
    counts.insert("hôst", 1);   // UTF-8 client text
    counts.insert("10.0.0.12", 12);
    pie.setClientCounts(counts);

    auto *series = qobject_cast<QPieSeries *>(pie.chart()->series().first());
    QStringList labels;
    QList<qreal> values;
    for (QPieSlice *slice : series->slices()) {
        labels << slice->label();
        values << slice->value();
        // Labels stay hidden until their slice is hovered.
        QVERIFY(!slice->isLabelVisible());
    }
    // Slices follow falling counts (12, 5, 2, 1), not the order of the keys.
    QCOMPARE(labels, QStringList({"10.0.0.12 {12}", "10.0.0.9 {5}", "10.0.0.5 {2}", QString::fromUtf8("hôst {1}")}));
    QCOMPARE(values, QList<qreal>({12, 5, 2, 1}));
}

void TestPieChart::repeatedCallsKeepOneSeries()
{
    PieChart pie;
    for (int i = 1; i <= 3; ++i) {
        ClientMap counts;
        counts.insert("client", i);
        pie.setClientCounts(counts);
    }
    QCOMPARE(pie.chart()->series().size(), 1);
    // The counts 1, 2 and 3 in turn must not pile up series in the chart or in pieSeries(); only
    // the last count shows.
    QCOMPARE(pie.pieSeries().size(), 1);
    auto *series = qobject_cast<QPieSeries *>(pie.chart()->series().first());
    QCOMPARE(series->slices().first()->label(), QString("client {3}"));
}

void TestPieChart::hoverExplodesAndShowsLabel()
{
    PieChart pie;
    ClientMap counts;
    counts.insert("10.0.0.5", 2);
    counts.insert("10.0.0.6", 1);
    pie.setClientCounts(counts);
    auto *series = qobject_cast<QPieSeries *>(pie.chart()->series().first());
    QPieSlice *slice = series->slices().first();
    QPieSlice *other = series->slices().last();

    // Emitting the signal directly stands in for the pointer, so no shown window is needed.
    emit slice->hovered(true);
    QVERIFY(slice->isExploded());
    QVERIFY(slice->isLabelVisible());
    QVERIFY(!other->isExploded());
    emit slice->hovered(false);
    QVERIFY(!slice->isExploded());
    QVERIFY(!slice->isLabelVisible());
}

void TestPieChart::thousandsOfClientsInOneBatch()
{
    PieChart pie;
    ClientMap counts;
    for (int i = 0; i < 5000; ++i)
        counts.insert("10.1." + QByteArray::number(i / 256) + "." + QByteArray::number(i % 256), 1 + i % 3);
    pie.setClientCounts(counts);
    auto *series = pie.pieSeries().first();
    QCOMPARE(series->count(), 5000);
    QCOMPARE(pie.sliceBatches(), 1);
    QCOMPARE(series->sum(), 9999.0);

    // The same clients again: the pie is left as it stands.
    pie.setClientCounts(counts);
    // Pointer equality shows the same series object was kept.
    QCOMPARE(pie.pieSeries().first(), series);
    // One count changed: the slices take it in place, still a slice per client.
    counts["10.1.0.0"] = 7;
    pie.setClientCounts(counts);
    QCOMPARE(pie.pieSeries().first(), series);
    QCOMPARE(series->count(), 5000);
    QCOMPARE(series->slices().first()->label(), QString("10.1.0.0 {7}"));
    QCOMPARE(series->sum(), 10005.0);
}

// However the clients change, the pie shows what a pie built anew for them
// shows: the same slices in the same order, drawn the same.
void TestPieChart::changesShowAsAFreshPie_data()
{
    QTest::addColumn<int>("before");
    QTest::addColumn<int>("after");
    QTest::addColumn<int>("shift");   // counts of the later clients change by this
    QTest::addColumn<bool>("inPlace");

    QTest::newRow("counts change") << 300 << 300 << 1 << true;
    QTest::newRow("clients come") << 300 << 340 << 0 << true;
    // Dropping exactly maxSlicesRemovedInPlace clients still updates in place, while "many go"
    // drops 180 and expects a new series.
    QTest::newRow("a few go") << 300 << 300 - PieChart::maxSlicesRemovedInPlace << 2 << true;
    QTest::newRow("many go") << 300 << 120 << 0 << false;
    QTest::newRow("one to many") << 1 << 200 << 0 << true;
}

void TestPieChart::changesShowAsAFreshPie()
{
    QFETCH(int, before);
    QFETCH(int, after);
    QFETCH(int, shift);
    QFETCH(bool, inPlace);
    const auto clients = [](int n, int shift) {
        ClientMap counts;
        for (int i = 0; i < n; ++i)
            counts.insert("pc-" + QByteArray::number(i), 1 + (i * 7 + (i > n / 2 ? shift : 0)) % 5);
        return counts;
    };
    const auto slicesOf = [](const PieChart &pie) {
        QStringList slices;
        for (QPieSlice *slice : pie.pieSeries().first()->slices())
            slices << slice->label() + '=' + QString::number(slice->value());
        return slices;
    };

    PieChart pie;
    pie.resize(400, 300);
    pie.show();
    QVERIFY(QTest::qWaitForWindowExposed(&pie));
    pie.setClientCounts(clients(before, 0));
    // Lets the first pie lay out and draw before the update, so the update meets a chart already
    // drawn.
    QCoreApplication::processEvents();
    QPieSeries *series = pie.pieSeries().first();
    const ClientMap now = clients(after, shift);
    pie.setClientCounts(now);
    QCOMPARE(pie.pieSeries().first() == series, inPlace);
    QCOMPARE(pie.chart()->series().size(), 1);

    PieChart fresh;
    fresh.resize(400, 300);
    fresh.show();
    QVERIFY(QTest::qWaitForWindowExposed(&fresh));
    fresh.setClientCounts(now);
    // Each slice is compared as "label=value", catching both order and value mismatches.
    QCOMPARE(slicesOf(pie), slicesOf(fresh));
    QCOMPARE(pie.pieSeries().first()->sum(), fresh.pieSeries().first()->sum());
    QCoreApplication::processEvents();
    // Both pies are 400 by 300 and have processed their events, so equal images show no stale
    // drawing is left on the updated pie.
    QCOMPARE(pie.grab().toImage(), fresh.grab().toImage());

    // A slice taken over in place still answers the pointer.
    QPieSlice *slice = pie.pieSeries().first()->slices().first();
    // Slices reused in place must still have their hover handling connected.
    emit slice->hovered(true);
    QVERIFY(slice->isExploded());
    QVERIFY(slice->isLabelVisible());
}

void TestPieChart::longClientTextsCut()
{
    PieChart pie;
    pie.resize(400, 400);
    ClientMap counts;
    counts.insert(QByteArray(100000, 'h'), 12);
    counts.insert(QByteArray(60, 's'), 1);
    pie.setClientCounts(counts);
    auto *series = pie.pieSeries().first();
    const QString cut = series->slices().at(0)->label();
    QCOMPARE(cut.size(), 64);
    // 58 'h' + the ellipsis + " {12}" gives 64 characters; the 60 's' key plus " {1}" is also 64,
    // so it stays whole.
    QCOMPARE(cut, QString(58, 'h') + QChar(0x2026) + " {12}");
    // A text that fits beside its count stays whole.
    QCOMPARE(series->slices().at(1)->label(), QString(60, 's') + " {1}");

    // Hovered, the label is drawn, cut to the room beside the pie with its
    // count kept; back to the whole label once the mouse leaves.
    pie.show();
    QVERIFY(QTest::qWaitForWindowExposed(&pie));
    QPieSlice *big = series->slices().at(0);
    emit big->hovered(true);
    QVERIFY(big->isLabelVisible());
    QVERIFY2(big->label().endsWith(QChar(0x2026) + QString(" {12}")), qPrintable(big->label()));
    const QRectF disc = pie.pieRect();
    // Qt Charts angles start at twelve o'clock and run clockwise, so the sine of the slice's
    // middle angle is positive when the label points right.
    const double angle = qDegreesToRadians(big->startAngle() + big->angleSpan() / 2.0);
    // The arm ends past the radius by the explode share and the arm share of the disc's
    // half-width.
    const double armEnd = disc.center().x()
        + disc.width() / 2.0 * (1.0 + PieChart::explodeShare + PieChart::armShare) * std::sin(angle);
    // The room is measured from the arm end to the plot area edge on the side the label points to.
    const double room = std::sin(angle) >= 0 ? pie.chart()->plotArea().right() - armEnd
                                             : armEnd - pie.chart()->plotArea().left();
    QVERIFY(QFontMetricsF(big->labelFont()).horizontalAdvance(big->label()) <= room);
    QVERIFY(!pie.grab().isNull());
    emit big->hovered(false);
    // Once the pointer leaves, the label returns to its 64-character cut, not to the full key.
    QCOMPARE(big->label(), cut);
}

void TestPieChart::fitLabelKeepsTheCount_data()
{
    QTest::addColumn<QString>("label");
    QTest::addColumn<double>("room");
    QTest::addColumn<QString>("count");
    QTest::newRow("fits") << "10.0.0.5 {2}" << 500.0 << " {2}";
    QTest::newRow("long") << QString(64, 'w') + " {12}" << 120.0 << " {12}";
    // With 5 px not even the count fits, yet the result must still end with it.
    QTest::newRow("no room for the text") << "abcdef {7}" << 5.0 << " {7}";
    // Only the final " {3}" counts as the count; braces earlier in the text are treated as text.
    QTest::newRow("braces in the text") << "pc {a} {3}" << 40.0 << " {3}";
}

void TestPieChart::fitLabelKeepsTheCount()
{
    QFETCH(QString, label);
    QFETCH(double, room);
    QFETCH(QString, count);
    const QFont font;
    const QString fitted = PieChart::fitLabel(label, font, room);
    QVERIFY2(fitted.endsWith(count), qPrintable(fitted));
    // A label that already fits is returned unchanged, and any other label must show the ellipsis.
    if (QFontMetricsF(font).horizontalAdvance(label) <= room)
        QCOMPARE(fitted, label);
    else
        QVERIFY2(fitted.contains(QChar(0x2026)), qPrintable(fitted));
    // Within the room whenever the count itself fits.
    if (QFontMetricsF(font).horizontalAdvance(QChar(0x2026) + count) <= room)
        QVERIFY(QFontMetricsF(font).horizontalAdvance(fitted) <= room);
}

// QTEST_MAIN supplies the application object the widgets need, and the moc include serves the
// Q_OBJECT class defined in this file.
QTEST_MAIN(TestPieChart)
#include "tst_piechart.moc"
