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

QTEST_MAIN(TestPieChart)
#include "tst_piechart.moc"
