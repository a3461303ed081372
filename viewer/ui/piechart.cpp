#include "piechart.h"

#include "displaytext.h"

#include <QChart>
#include <QLegend>
#include <QPieSeries>
#include <QPieSlice>

#include <algorithm>
#include <vector>

using namespace QtCharts;

namespace {

struct SliceRecord
{
    int count;
    QString client;
};

} // namespace

PieChart::PieChart(QWidget *parent)
    : QChartView(parent)
{
    pieChart = new QChart();
    pieChart->legend()->hide();
    pieChart->setAcceptHoverEvents(true);
    setRenderHint(QPainter::Antialiasing);
    setChart(pieChart);
}

void PieChart::setClientCounts(const ClientMap &counts)
{
    // A growth tick usually leaves the clients as they were; rebuilding a
    // pie of thousands of slices for nothing would stall the window.
    if (!seriesList.isEmpty() && counts == shownCounts)
        return;
    shownCounts = counts;

    for (QPieSeries *old : seriesList) {
        pieChart->removeSeries(old);
        delete old;
    }
    seriesList.clear();

    std::vector<SliceRecord> records;
    records.reserve(static_cast<std::size_t>(counts.size()));
    for (auto it = counts.constBegin(); it != counts.constEnd(); ++it)
        records.push_back({it.value(), QString::fromUtf8(it.key())});
    std::sort(records.begin(), records.end(),
              [](const SliceRecord &a, const SliceRecord &b) { return a.count > b.count; });

    QList<QPieSlice *> slices;
    slices.reserve(int(records.size()));
    for (const SliceRecord &record : records) {
        // The count stays readable however long the client text is.
        const QString count = QStringLiteral(" {%0}").arg(record.count);
        const QString label = displayText(record.client, kDisplayLength - count.size()) + count;
        auto *slice = new QPieSlice(label, record.count);
        connect(slice, &QPieSlice::hovered, this, &PieChart::sliceHovered);
        slices.append(slice);
    }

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
