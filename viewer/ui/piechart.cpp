#include "piechart.h"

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
    for (QPieSeries *old : seriesList) {
        pieChart->removeSeries(old);
        delete old;
    }
    seriesList.clear();

    auto *series = new QPieSeries();

    std::vector<SliceRecord> records;
    records.reserve(static_cast<std::size_t>(counts.size()));
    for (auto it = counts.constBegin(); it != counts.constEnd(); ++it)
        records.push_back({it.value(), QString::fromUtf8(it.key())});
    std::sort(records.begin(), records.end(),
              [](const SliceRecord &a, const SliceRecord &b) { return a.count > b.count; });

    for (const SliceRecord &record : records) {
        const QString label = record.client + QStringLiteral(" {%0}").arg(record.count);
        series->append(label, record.count);
    }

    pieChart->addSeries(series);
    seriesList.append(series);

    const auto slices = series->slices();
    for (QPieSlice *slice : slices)
        connect(slice, &QPieSlice::hovered, this, &PieChart::sliceHovered);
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
