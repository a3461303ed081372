#include "piechart.h"

#include "displaytext.h"
#include "qtcompat.h"

#include <QChart>
#include <QGraphicsScene>
#include <QLegend>
#include <QPieSeries>
#include <QPieSlice>

#include <algorithm>
#include <vector>

using namespace QtCharts;

PieChart::PieChart(QWidget *parent)
    : QChartView(parent)
{
    pieChart = new QChart();
    pieChart->legend()->hide();
    pieChart->setAcceptHoverEvents(true);
    setRenderHint(QPainter::Antialiasing);
    // The view hands back the chart it replaces: the empty one its
    // constructor made is ours to delete.
    QChart *const initial = chart();
    setChart(pieChart);
    delete initial;
    // Every slice of a pie meets the others at its centre, so an index of
    // where the items lie helps no look-up; keeping one up to date cost
    // hundreds of milliseconds each time thousands of slices moved.
    scene()->setItemIndexMethod(QGraphicsScene::NoIndex);
}

void PieChart::setClientCounts(const ClientMap &counts)
{
    // A growth tick usually leaves the clients as they were; rebuilding a
    // pie of thousands of slices for nothing would stall the window.
    if (!seriesList.isEmpty() && counts == shownCounts)
        return;
    shownCounts = counts;

    std::vector<SliceRecord> records;
    records.reserve(static_cast<std::size_t>(counts.size()));
    for (auto it = counts.constBegin(); it != counts.constEnd(); ++it)
        records.push_back({it.value(), QString::fromUtf8(it.key())});
    std::sort(records.begin(), records.end(),
              [](const SliceRecord &a, const SliceRecord &b) { return a.count > b.count; });

    // A pie on show with no more than a few clients too many takes the new
    // clients in its slices; otherwise it is built anew.
    QPieSeries *shown = seriesList.size() == 1 ? seriesList.first() : nullptr;
    if (shown && shown->count() > 0 && !records.empty()
        && shown->count() - int(records.size()) <= maxSlicesRemovedInPlace)
        updateSlices(shown, records);
    else
        rebuild(records);
}

QPieSlice *PieChart::newSlice(const QString &client, int count)
{
    auto *slice = new QPieSlice(sliceLabel(client, count), count);
    connect(slice, &QPieSlice::hovered, this, &PieChart::sliceHovered);
    return slice;
}

QString PieChart::sliceLabel(const QString &client, int count)
{
    // The count stays readable however long the client text is.
    const QString shownCount = QStringLiteral(" {%0}").arg(count);
    return displayText(client, kDisplayLength - shownCount.size()) + shownCount;
}

void PieChart::rebuild(const std::vector<SliceRecord> &records)
{
    for (QPieSeries *old : seriesList) {
        pieChart->removeSeries(old);
        delete old;
    }
    seriesList.clear();

    QList<QPieSlice *> slices;
    slices.reserve(int(records.size()));
    for (const SliceRecord &record : records)
        slices.append(newSlice(record.client, record.count));

    auto *series = new QPieSeries();
    batches = 0;
    connect(series, &QPieSeries::added, this, [this] { ++batches; });
    // The legend is hidden, but it follows the slice count of every series
    // on the chart with an entry per slice, each of which it measures again
    // when one comes or goes: thousands of slices took seconds. Nothing is
    // to be listed, so it is not told.
    disconnect(series, &QPieSeries::countChanged, nullptr, nullptr);
    // On the chart before its slices, so the theme colours them before the
    // chart's drawing items follow each slice's changes; and all slices in
    // one append, which makes the series work out shares and angles once.
    pieChart->addSeries(series);
    series->append(slices);
    seriesList.append(series);
}

void PieChart::updateSlices(QPieSeries *series, const std::vector<SliceRecord> &records)
{
    // The chart's drawing item follows every change signal of every slice,
    // and finding the slice behind a signal costs time in proportion to the
    // slice count: a change of value that moves every slice's angle would
    // cost seconds with thousands of slices, and so would building them all
    // again. So the slices are changed with their signals blocked, and one
    // change signalled at the end makes the series work out every share and
    // angle and the chart lay out every slice once, from the slices' data.
    const QList<QPieSlice *> slices = series->slices();
    const int kept = std::min(QtCompat::intSize(slices), int(records.size()));
    for (QPieSlice *slice : slices)
        slice->blockSignals(true);
    for (int i = 0; i < kept; ++i) {
        const SliceRecord &record = records[std::size_t(i)];
        slices[i]->setLabel(sliceLabel(record.client, record.count));
        slices[i]->setValue(record.count);
    }
    for (int i = slices.size() - 1; i >= kept; --i)
        series->remove(slices[i]);   // the smallest go; the series deletes them
    QList<QPieSlice *> added;
    for (std::size_t i = std::size_t(kept); i < records.size(); ++i)
        added.append(newSlice(records[i].client, records[i].count));
    if (!added.isEmpty())
        series->append(added);   // in one batch, as when built

    QPieSlice *first = slices.first();
    const qreal value = first->value();
    first->setValue(value + 1.0);   // still blocked: only to be set back below
    for (int i = 0; i < kept; ++i)
        slices[i]->blockSignals(false);
    first->setValue(value);
}

void PieChart::sliceHovered(bool state)
{
    auto *slice = qobject_cast<QPieSlice *>(sender());
    if (!slice)
        return;
    if (state) {
        slice->setExploded(true);
        slice->setLabelVisible(true);
        setRenderHint(QPainter::Antialiasing);
    } else {
        slice->setExploded(false);
        slice->setLabelVisible(false);
    }
}
