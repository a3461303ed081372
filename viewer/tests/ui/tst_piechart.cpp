#include "piechart.h"

#include <QChart>
#include <QPieSeries>
#include <QPieSlice>
#include <QtTest>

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
    void longClientTextsCut();
};

void TestPieChart::emptyMapGivesEmptySeries()
{
    PieChart pie;
    pie.chart()->setTitle("Active Users");
    pie.setClientCounts({});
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
    counts.insert("hôst", 1);   // UTF-8 client text
    counts.insert("10.0.0.12", 12);
    pie.setClientCounts(counts);

    auto *series = qobject_cast<QPieSeries *>(pie.chart()->series().first());
    QStringList labels;
    QList<qreal> values;
    for (QPieSlice *slice : series->slices()) {
        labels << slice->label();
        values << slice->value();
        QVERIFY(!slice->isLabelVisible());
    }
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
    QCOMPARE(pie.pieSeries().first(), series);
    // One count changed: rebuilt, still a slice per client.
    counts["10.1.0.0"] = 7;
    pie.setClientCounts(counts);
    QVERIFY(pie.pieSeries().first() != series);
    QCOMPARE(pie.pieSeries().first()->count(), 5000);
    QCOMPARE(pie.pieSeries().first()->slices().first()->label(), QString("10.1.0.0 {7}"));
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
    QCOMPARE(cut, QString(58, 'h') + QChar(0x2026) + " {12}");
    // A text that fits beside its count stays whole.
    QCOMPARE(series->slices().at(1)->label(), QString(60, 's') + " {1}");

    // Hovered, the label is drawn.
    pie.show();
    QVERIFY(QTest::qWaitForWindowExposed(&pie));
    emit series->slices().at(0)->hovered(true);
    QVERIFY(series->slices().at(0)->isLabelVisible());
    QVERIFY(!pie.grab().isNull());
}

QTEST_MAIN(TestPieChart)
#include "tst_piechart.moc"
