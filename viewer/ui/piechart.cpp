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

    // All slices go in at once: appended one by one, each would make the
    // series recompute every slice's share and angles.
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
    series->append(slices);
    pieChart->addSeries(series);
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
