#include "piechart.h"

#include "displaytext.h"
#include "qtcompat.h"

#include <QChart>
#include <QFontMetricsF>
#include <QGraphicsLayout>
#include <QGraphicsScene>
#include <QLegend>
#include <QPieSeries>
#include <QPieSlice>
#include <QtMath>

#include <algorithm>
#include <cmath>
#include <vector>

using namespace QtCharts;

namespace {

// A hovered slice's label before it was shortened to fit.
const char *const kFullLabel = "fullLabel";

} // namespace

PieChart::PieChart(QWidget *parent)
    : QChartView(parent)
{
    pieChart = new QChart();
    pieChart->legend()->hide();
    pieChart->setAcceptHoverEvents(true);
    // Every pixel of a short view goes to the pie.
    pieChart->setMargins(QMargins(4, 0, 4, 2));
    pieChart->layout()->setContentsMargins(0, 0, 0, 0);
    pieChart->setBackgroundRoundness(0);
    setRenderHint(QPainter::Antialiasing);
    // The view hands back the chart it replaces: the empty one its
    // constructor made is ours to delete.
    QChart *const initial = chart();
    setChart(pieChart);
    delete initial;
    connect(pieChart, &QChart::plotAreaChanged, this, &PieChart::fitPie);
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
    fitSeries(series);
    pieChart->addSeries(series);
    series->append(slices);
    seriesList.append(series);
}

QFont PieChart::labelFont() const
{
    const auto *series = seriesList.isEmpty() ? nullptr : seriesList.first();
    if (series && series->count() > 0)
        return series->slices().first()->labelFont();
    return pieChart->titleFont();
}

double PieChart::labelLineHeight() const
{
    // A label is drawn only where its whole line lies inside the plot area:
    // a pixel short and it is left out. Its box is a little taller than
    // the font's line.
    return QFontMetricsF(labelFont()).height() + 3.0;
}

void PieChart::resizeEvent(QResizeEvent *event)
{
    QChartView::resizeEvent(event);
    fitPie();
}

void PieChart::fitPie()
{
    // A hovered slice at the top or bottom needs its pulled-out rim, its
    // arm and a line of text beyond the pie (above it at the top, below it
    // at the bottom). The pie takes the rest of the height, and of the width.
    const QRectF area = pieChart->plotArea();
    if (area.width() <= 0.0 || area.height() <= 0.0)
        return;
    const double text = labelLineHeight();
    const double reach = 1.0 + explodeShare + armShare;
    const double side = std::min(area.width(), area.height());
    const double radius =
        std::max(4.0, std::min(area.width() / 2.0 - 4.0, (area.height() - 2.0 * text) / (2.0 * reach)));
    pieSize = std::min(1.0, 2.0 * radius / side);
    for (QPieSeries *series : qAsConst(seriesList))
        fitSeries(series);
}

void PieChart::fitSeries(QPieSeries *series) const
{
    if (series->pieSize() != pieSize)
        series->setPieSize(pieSize);
}

int PieChart::heightForPie(int diameter) const
{
    // The title's line with the space the chart keeps around it, a line of
    // label text above and below, and the pie with its reach.
    const double title = QFontMetricsF(pieChart->titleFont()).height() * 1.5;
    const double text = labelLineHeight();
    return static_cast<int>(std::ceil(title + 2.0 * text + diameter * (1.0 + explodeShare + armShare) + 2.0));
}

QRectF PieChart::pieRect() const
{
    const QRectF area = pieChart->plotArea();
    const double r = pieSize * std::min(area.width(), area.height()) / 2.0;
    const QPointF centre(area.left() + area.width() / 2.0, area.top() + area.height() / 2.0);
    return QRectF(centre.x() - r, centre.y() - r, 2.0 * r, 2.0 * r);
}

QString PieChart::fitLabel(const QString &label, const QFont &font, double room)
{
    const QFontMetricsF metrics(font);
    if (metrics.horizontalAdvance(label) <= room)
        return label;
    const int countAt = label.lastIndexOf(QStringLiteral(" {"));
    const QString count = countAt >= 0 ? label.mid(countAt) : QString();
    const QString client = countAt >= 0 ? label.left(countAt) : label;
    const double clientRoom = room - metrics.horizontalAdvance(count);
    QString shown = metrics.elidedText(client, Qt::ElideRight, clientRoom);
    if (shown.isEmpty())
        shown = QString(QChar(0x2026));
    return shown + count;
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
        slices[i]->setProperty(kFullLabel, QVariant());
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
        // The label runs from the end of its arm outward: to the right on
        // the right half, to the left on the left half; it is cut to the
        // room up to the edge of the plot area, where it would be cut off.
        const QString label = slice->property(kFullLabel).isValid() ? slice->property(kFullLabel).toString()
                                                                    : slice->label();
        const QRectF disc = pieRect();
        const double angle = qDegreesToRadians(slice->startAngle() + slice->angleSpan() / 2.0);
        const double armEnd = disc.center().x() + disc.width() / 2.0 * (1.0 + explodeShare + armShare) * std::sin(angle);
        const QRectF area = pieChart->plotArea();
        const double room = std::sin(angle) >= 0.0 ? area.right() - 2.0 - armEnd : armEnd - area.left() - 2.0;
        const QString shown = fitLabel(label, slice->labelFont(), room);
        if (shown != label) {
            slice->setProperty(kFullLabel, label);
            slice->setLabel(shown);
        }
        slice->setExplodeDistanceFactor(explodeShare);
        slice->setLabelArmLengthFactor(armShare);
        slice->setExploded(true);
        slice->setLabelVisible(true);
        setRenderHint(QPainter::Antialiasing);
    } else {
        slice->setExploded(false);
        slice->setLabelVisible(false);
        if (slice->property(kFullLabel).isValid()) {
            slice->setLabel(slice->property(kFullLabel).toString());
            slice->setProperty(kFullLabel, QVariant());
        }
    }
}
