#include "timeseriesplot.h"

#include "tooltip.h"

#include <QChart>
#include <QDateTimeAxis>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QMouseEvent>
#include <QRubberBand>
#include <QValueAxis>
#include <QXYLegendMarker>

#include <algorithm>
#include <cmath>

using namespace QtCharts;

namespace {

const char *const kDayFormat = "yyyy-M-d";
const char *const kHourFormat = "MMMM d, H:m";

QDateTime fromMs(double ms)
{
    return QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(ms));
}

QColor withAlpha(QColor color, qreal alpha)
{
    color.setAlphaF(alpha);
    return color;
}

} // namespace

TimeSeriesPlot::TimeSeriesPlot(QWidget *parent)
    : QChartView(parent)
{
    plotChart = new QChart();
    setChart(plotChart);
    setRenderHint(QPainter::Antialiasing);

    plotChart->legend()->setVisible(true);
    plotChart->legend()->setAlignment(Qt::AlignBottom);
    plotChart->legend()->setBrush(QBrush(QColor(128, 128, 128, 128)));
    plotChart->legend()->setPen(QPen(QColor(192, 192, 192, 192)));
    plotChart->setAcceptHoverEvents(true);

    tip = new Tooltip(plotChart);
    tip->hide();
    dragging = false;
    // The rubber band lives on the viewport, whose coordinates the mouse
    // events carry.
    band = new QRubberBand(QRubberBand::Rectangle, viewport());

    axisX = new QDateTimeAxis();
    axisX->setFormat(kDayFormat);
    plotChart->addAxis(axisX, Qt::AlignBottom);
    axisY = new QValueAxis();
    plotChart->addAxis(axisY, Qt::AlignLeft);
    bounds = Bounds();
}

TimeSeriesPlot::~TimeSeriesPlot()
{
    // Series of records that never got points were not handed to the chart.
    for (auto &entry : seriesRecords) {
        if (entry.second.series && !plotChart->series().contains(entry.second.series))
            delete entry.second.series;
    }
}

void TimeSeriesPlot::showSeries(const SeriesMap &series, const QHash<QString, QString> &labels,
                                qint64 start, qint64 end)
{
    clearSeries();

    const auto displayName = [&labels](const QString &key) {
        return labels.contains(key) ? labels.value(key) : key;
    };

    int withSamples = 0;
    for (auto it = series.constBegin(); it != series.constEnd(); ++it)
        if (!it.value().times.isEmpty())
            ++withSamples;

    // One line per name: a name shared by two keys (two keys with the same
    // label, or a label equal to another key's serial) would merge their
    // points into one broken line. Such names get the serial.
    QHash<QString, int> nameUse;
    for (auto it = series.constBegin(); it != series.constEnd(); ++it)
        ++nameUse[displayName(QString::fromUtf8(it.key()))];

    for (auto it = series.constBegin(); it != series.constEnd(); ++it) {
        // With a single key in range the total would only repeat its line.
        if (withSamples == 2 && it.key() == "total")
            continue;
        const QString key = QString::fromUtf8(it.key());
        QString name = displayName(key);
        if (nameUse.value(name) > 1)
            name += QStringLiteral(" (%1)").arg(key);
        QVector<double> xs;
        xs.reserve(it.value().times.size());
        for (qint64 t : it.value().times)
            xs.append(static_cast<double>(t));
        addSeries(name, xs, it.value().values);
    }

    setAxisRange(0, static_cast<double>(start), static_cast<double>(end));
    resetAxes(false, true);
}

void TimeSeriesPlot::clearSeries()
{
    for (auto &entry : seriesRecords) {
        if (entry.second.series && !plotChart->series().contains(entry.second.series))
            delete entry.second.series;
    }
    plotChart->removeAllSeries();
    seriesRecords.clear();
}

void TimeSeriesPlot::ensureAxes()
{
    if (!axisX) {
        axisX = new QDateTimeAxis();
        axisX->setFormat(kDayFormat);
        plotChart->addAxis(axisX, Qt::AlignBottom);
    }
    if (!axisY) {
        axisY = new QValueAxis();
        plotChart->addAxis(axisY, Qt::AlignLeft);
    }
}

void TimeSeriesPlot::addSeries(const QString &name, const QVector<double> &xs, const QVector<double> &ys)
{
    auto found = seriesRecords.find(name);
    bool created = false;
    if (found == seriesRecords.end()) {
        SeriesRecord record;
        record.series = new QLineSeries();
        record.series->setName(name);
        found = seriesRecords.emplace(name, std::move(record)).first;
        created = true;
    }
    SeriesRecord &record = found->second;

    if (xs.isEmpty()) {
        fitXAxisToData();
        return;
    }

    const int n = std::min(xs.size(), ys.size());
    record.xs.clear();
    record.ys.clear();
    for (int i = 0; i < n; ++i) {
        const double x = xs[i] * 1000.0;
        const double y = ys[i];
        record.xs.push_back(x);
        record.ys.push_back(y);
        record.series->append(x, y);
    }
    if (n > 0) {
        record.xMin = *std::min_element(record.xs.begin(), record.xs.end());
        record.xMax = *std::max_element(record.xs.begin(), record.xs.end());
        record.yMin = *std::min_element(record.ys.begin(), record.ys.end());
        record.yMax = *std::max_element(record.ys.begin(), record.ys.end());
    }

    if (created || !plotChart->series().contains(record.series)) {
        ensureAxes();
        plotChart->addSeries(record.series);
        record.series->attachAxis(axisX);
        record.series->attachAxis(axisY);
    }

    int withPoints = 0;
    for (const auto &entry : seriesRecords)
        if (!entry.second.xs.empty())
            ++withPoints;
    if (withPoints == 1 && !record.xs.empty()) {
        bounds = {record.xMin, record.xMax, record.yMin, record.yMax};
    } else if (!record.xs.empty()) {
        bounds.xMin = std::min(bounds.xMin, record.xMin);
        bounds.xMax = std::max(bounds.xMax, record.xMax);
        bounds.yMin = std::min(bounds.yMin, record.yMin);
        bounds.yMax = std::max(bounds.yMax, record.yMax);
    }

    fitXAxisToData();
    connectLegendMarkers();
}

void TimeSeriesPlot::fitXAxisToData()
{
    ensureAxes();
    const double margin = (bounds.xMax - bounds.xMin) * 0.01;
    const QDateTime lo = fromMs(bounds.xMin - margin);
    const QDateTime hi = fromMs(bounds.xMax + margin);
    axisX->setRange(lo, hi);
    const double spanSeconds = lo.msecsTo(hi) / 1000.0;
    axisX->setFormat(spanSeconds < 86400.0 ? kHourFormat : kDayFormat);
}

void TimeSeriesPlot::setAxisRange(int axis, double a, double b)
{
    if (a > b)
        std::swap(a, b);
    ensureAxes();
    if (axis == 0)
        axisX->setRange(fromMs(a * 1000.0), fromMs(b * 1000.0));
    else
        axisY->setRange(a, b);
}

void TimeSeriesPlot::resetAxes(bool x, bool y)
{
    ensureAxes();
    if (x) {
        double lo = bounds.xMin;
        double hi = bounds.xMax;
        // A zero-width axis draws nothing: give a lone instant a second each side.
        if (lo == hi) {
            lo -= 1000.0;
            hi += 1000.0;
        }
        axisX->setRange(fromMs(lo), fromMs(hi));
    }
    if (y) {
        double lo = bounds.yMin;
        double hi = bounds.yMax;
        // Likewise a constant count (one sample in range, or a steady number
        // of users) gets one user of room above and below, not below zero.
        if (lo == hi) {
            lo = lo >= 0.0 ? std::max(0.0, lo - 1.0) : lo - 1.0;
            hi += 1.0;
        }
        axisY->setRange(lo, hi);
    }
}

void TimeSeriesPlot::connectLegendMarkers()
{
    const auto markers = plotChart->legend()->markers();
    for (QLegendMarker *marker : markers) {
        disconnect(marker, &QLegendMarker::clicked, this, &TimeSeriesPlot::legendMarkerClicked);
        connect(marker, &QLegendMarker::clicked, this, &TimeSeriesPlot::legendMarkerClicked);
    }
}

void TimeSeriesPlot::legendMarkerClicked()
{
    auto *marker = qobject_cast<QLegendMarker *>(sender());
    if (!marker || marker->type() != QLegendMarker::LegendMarkerTypeXY)
        return;

    QAbstractSeries *series = marker->series();
    series->setVisible(!series->isVisible());
    marker->setVisible(true);

    const qreal alpha = series->isVisible() ? 1.0 : 0.5;

    QBrush labelBrush = marker->labelBrush();
    labelBrush.setColor(withAlpha(labelBrush.color(), alpha));
    marker->setLabelBrush(labelBrush);

    QBrush brush = marker->brush();
    brush.setColor(withAlpha(brush.color(), alpha));
    marker->setBrush(brush);

    QPen pen = marker->pen();
    pen.setColor(withAlpha(pen.color(), alpha));
    marker->setPen(pen);
}

PlotPoint TimeSeriesPlot::nearestPoint(double x, double y) const
{
    PlotPoint result;
    bool found = false;
    double best = 0.0;

    for (const auto &entry : seriesRecords) {
        const SeriesRecord &record = entry.second;
        if (record.xs.empty())
            continue;
        const auto it = std::lower_bound(record.xs.begin(), record.xs.end(), x);
        std::size_t index;
        if (it == record.xs.end()) {
            index = record.xs.size() - 1;
        } else if (it == record.xs.begin()) {
            index = 0;
        } else {
            index = static_cast<std::size_t>(it - record.xs.begin());
            // On equal distance the later point wins.
            if (x - record.xs[index - 1] < record.xs[index] - x)
                index -= 1;
        }
        const double px = record.xs[index];
        const double py = record.ys[index];
        const double distance = std::sqrt((py - y) * (py - y) + (px - x) * (px - x));
        if (!found || distance < best) {
            found = true;
            best = distance;
            result.x = px;
            result.y = py;
            result.text = fromMs(px).toString(QStringLiteral("yyyy-M-d H:mm:ss"))
                + QLatin1Char('\n') + entry.first + QStringLiteral(": ")
                + QString::number(py, 'g', 6);
        }
    }
    return result;
}

QPointF TimeSeriesPlot::toChartValue(const QPointF &viewPos) const
{
    const QPointF scenePos = mapToScene(viewPos.toPoint());
    return plotChart->mapToValue(plotChart->mapFromScene(scenePos));
}

void TimeSeriesPlot::mousePressEvent(QMouseEvent *event)
{
    dragging = true;
    pressX = event->pos().x();
    QChartView::mousePressEvent(event);
}

void TimeSeriesPlot::mouseMoveEvent(QMouseEvent *event)
{
    const QPointF value = toChartValue(event->pos());
    const PlotPoint p = nearestPoint(value.x(), value.y());
    if (!p.text.isEmpty()) {
        tip->setText(p.text);
        tip->setAnchor(QPointF(p.x, p.y));
        tip->setZValue(11.0);
        tip->setVisible(true);
        tip->updateGeometry();
    }
    if (dragging) {
        currentX = event->pos().x();
        const QPointF topChart = plotChart->mapToPosition(QPointF(0, axisY->max()));
        const QPointF bottomChart = plotChart->mapToPosition(QPointF(0, axisY->min()));
        const double top = mapFromScene(plotChart->mapToScene(topChart)).y();
        const double bottom = mapFromScene(plotChart->mapToScene(bottomChart)).y();
        const QPoint corner1(static_cast<int>(std::min(pressX, currentX)), static_cast<int>(top));
        const QPoint corner2(static_cast<int>(std::max(pressX, currentX)), static_cast<int>(bottom));
        band->setGeometry(QRect(corner1, corner2));
        band->show();
    }
    QChartView::mouseMoveEvent(event);
}

void TimeSeriesPlot::mouseReleaseEvent(QMouseEvent *event)
{
    dragging = false;
    band->hide();
    currentX = event->pos().x();
    const double lo = std::min(pressX, currentX);
    const double hi = std::max(pressX, currentX);
    const QDateTime t0 = fromMs(toChartValue(QPointF(lo, 0)).x());
    const QDateTime t1 = fromMs(toChartValue(QPointF(hi, 0)).x());
    emit rangeRequested(t0, t1);
    QChartView::mouseReleaseEvent(event);
    event->ignore();
}

void TimeSeriesPlot::leaveEvent(QEvent *event)
{
    tip->hide();
    QChartView::leaveEvent(event);
}
