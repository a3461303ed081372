#include "timeseriesplot.h"

#include "displaytext.h"
#include "plotmath.h"
#include "qtcompat.h"
#include "tooltip.h"

#include <QCategoryAxis>
#include <QChart>
#include <QDateTimeAxis>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QListWidget>
#include <QPainter>
#include <QPixmap>
#include <QMouseEvent>
#include <QRubberBand>
#include <QScreen>
#include <QValueAxis>
#include <QXYLegendMarker>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

using namespace QtCharts;
using namespace PlotMath;

namespace {

const char *const kKeyProperty = "plotKey";

// Up to this many lines the legend is kept in key order.
const std::size_t kLegendOrderLines = 100;

QDateTime fromMs(double ms)
{
    return QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(ms));
}

QColor withAlpha(QColor color, qreal alpha)
{
    color.setAlphaF(alpha);
    return color;
}

QPen keyPen(const QColor &colour, int cycle, bool total)
{
    QPen pen(colour);
    pen.setWidthF(total ? 3.0 : 2.0);
    // Past the palette's length the colours repeat with another dash pattern.
    static const Qt::PenStyle styles[] = {Qt::SolidLine, Qt::DashLine, Qt::DotLine, Qt::DashDotLine,
                                          Qt::DashDotDotLine};
    pen.setStyle(styles[cycle % 5]);
    return pen;
}

} // namespace

TimeSeriesPlot::TimeSeriesPlot(QWidget *parent)
    : QChartView(parent)
{
    plotChart = new QChart();
    // The view hands back the chart it replaces: the empty one its
    // constructor made is ours to delete.
    QChart *const initial = chart();
    setChart(plotChart);
    delete initial;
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

    ensureAxes();
    bounds = Bounds();

    legendList = new QListWidget(this);
    legendList->setObjectName(QStringLiteral("keyList"));
    legendList->setUniformItemSizes(true);
    legendList->setFrameShape(QFrame::NoFrame);
    legendList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    legendList->hide();
    connect(legendList, &QListWidget::itemChanged, this, &TimeSeriesPlot::keyListItemChanged);

    connect(plotChart, &QChart::plotAreaChanged, this, [this] {
        updateTicks();
        placeTooltip();
    });
}

TimeSeriesPlot::~TimeSeriesPlot()
{
    // Lines on the chart go with it; the others are ours.
    for (QLineSeries *line : qAsConst(lines)) {
        if (std::find(shown.begin(), shown.end(), line) == shown.end())
            delete line;
    }
}

QVector<QPointF> TimeSeriesPlot::cachedStepPoints(const QByteArray &key, const QVector<qint64> &times,
                                                  const QVector<double> &values, double held, double holdUntil,
                                                  double rangeStart, double rangeEnd, int columns,
                                                  double *yMin, double *yMax)
{
    const int n = std::min(times.size(), values.size());
    const bool startsHeld = !std::isnan(held);
    if (n == 0) {
        stepCache.remove(key);
        if (!startsHeld)
            return {};
        *yMin = *yMax = held;
        return stepPoints(times, values, holdUntil, rangeStart, rangeEnd, columns, held);
    }
    const double span = rangeEnd - rangeStart;
    const bool reduce = reduces(n, columns, span);
    const double width = reduce ? columnWidth(span, columns) : 0.0;
    const QPointF start(rangeStart, held);

    // While following a log, a key's samples only grow at the end: what
    // was drawn for the samples before the last pixel column stays.
    StepCache &cache = stepCache[key];
    const int old = cache.times.size();
    const bool sameStart = startsHeld ? cache.start == start : std::isnan(cache.start.y());
    bool extends = sameStart && cache.width == width && cache.reduce == reduce && old > 0 && old <= n;
    // Shared data is the same data; else compare what was drawn.
    if (extends && cache.times.constData() != times.constData())
        extends = std::memcmp(cache.times.constData(), times.constData(), sizeof(qint64) * old) == 0;
    if (extends && cache.values.constData() != values.constData())
        extends = std::memcmp(cache.values.constData(), values.constData(), sizeof(double) * old) == 0;
    if (!extends) {
        cache = StepCache();
        cache.width = width;
        cache.reduce = reduce;
        if (startsHeld) {
            cache.start = start;
            cache.head.append(start);
            cache.previous = held;
            cache.yMin = cache.yMax = held;
        }
    }

    QVector<QPointF> points = cache.head;
    double previous = cache.previous;
    const int from = cache.cut;
    points.reserve(points.size() + 2 * (n - from) + 1);
    const Cut cut = appendSteps(times.constData(), values.constData(), from, n, reduce, 0.0, width, points,
                                previous);
    double lo = cache.yMin;
    double hi = cache.yMax;
    for (int i = from; i < cut.sample; ++i) {
        lo = std::min(lo, values[i]);
        hi = std::max(hi, values[i]);
    }
    // Keep what is final: the points of the samples before the cut.
    cache.head = points.mid(0, cut.points);
    cache.previous = cut.previous;
    cache.cut = cut.sample;
    cache.yMin = lo;
    cache.yMax = hi;
    for (int i = cut.sample; i < n; ++i) {
        lo = std::min(lo, values[i]);
        hi = std::max(hi, values[i]);
    }
    *yMin = lo;
    *yMax = hi;
    cache.times = times;
    cache.values = values;
    appendHold(points, times[n - 1] * 1000.0, holdUntil, previous);
    return points;
}

int TimeSeriesPlot::pixelColumns() const
{
    // Columns of the widest the plot can become, so that a larger window
    // loses nothing until the next refresh.
    int columns = 1024;
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        columns = std::max(columns, static_cast<int>(screen->size().width() * screen->devicePixelRatio()));
    return columns;
}

QLineSeries *TimeSeriesPlot::lineFor(const QByteArray &key, const QColor &colour, int cycle)
{
    QLineSeries *line = lines.value(key);
    if (!line) {
        line = new QLineSeries();
        line->setProperty(kKeyProperty, key);
        lines.insert(key, line);
    }
    const QPen pen = keyPen(colour, cycle, key == "total");
    if (line->pen() != pen)
        line->setPen(pen);
    return line;
}

void TimeSeriesPlot::styleMarkers()
{
    // Markers are made anew when lines come onto the chart: fade those of
    // hidden lines again.
    for (QLineSeries *line : shown)
        if (!line->isVisible())
            setLineVisible(line, false);
}

void TimeSeriesPlot::showSeries(const SeriesMap &series, const QHash<QString, QString> &labels,
                                qint64 start, qint64 end, const QHash<QByteArray, double> &held)
{
    const auto heldAt = [&held](const QByteArray &key) {
        return held.value(key, std::numeric_limits<double>::quiet_NaN());
    };
    const QVector<QByteArray> keys = lineOrder(series.keys());
    const QHash<QByteArray, QString> lineNameOf = lineNames(keys, labels);

    const double lo = std::min(start, end) * 1000.0;
    const double hi = std::max(start, end) * 1000.0;
    // A pixel's worth of time: changes smaller than that are not redrawn.
    const double pixelMs = (hi - lo) / std::max(100.0, plotChart->plotArea().width());
    const double holdUntil = holdEnd(hi, static_cast<double>(QDateTime::currentMSecsSinceEpoch()), pixelMs);
    const int columns = pixelColumns();

    // Every key's record and drawn points first.
    struct Pending
    {
        QByteArray key;
        QString name;
        QColor colour;
        int cycle = 0;
        QVector<QPointF> points;
        SeriesRecord *record = nullptr;
    };
    std::vector<Pending> pending;
    pending.reserve(static_cast<std::size_t>(keys.size()));
    std::map<QString, SeriesRecord> records;
    Bounds plotted;
    bool anyPoints = false;
    // The y axis fits the lines the user has not hidden.
    double visibleYMin = 0.0;
    double visibleYMax = 0.0;
    bool anyVisible = false;
    int position = 0;
    int keyLines = 0;    // lines of keys other than "total"
    int busyLines = 0;   // and those of them not at 0 users throughout
    const int paletteSize = keyPalette().size();
    for (const QByteArray &key : qAsConst(keys)) {
        const bool total = key == "total";
        const int index = total ? 0 : position++;
        // With a single key in use the total would only repeat its line
        // ("total" comes last).
        if (total && keyLines > 0 && busyLines <= 1)
            continue;
        const PlotSeries &samples = *series.constFind(key);
        const QString name = lineNameOf.value(key);

        SeriesRecord record;
        const int n = std::min(samples.times.size(), samples.values.size());
        record.times = samples.times;
        record.values = samples.values;
        if (record.times.size() != n)
            record.times.resize(n);
        if (record.values.size() != n)
            record.values.resize(n);
        Pending entry;
        const double startValue = heldAt(key);
        entry.points = cachedStepPoints(key, record.times, record.values, startValue, holdUntil, lo, hi, columns,
                                        &record.yMin, &record.yMax);
        if (!entry.points.isEmpty()) {
            if (!total) {
                ++keyLines;
                busyLines += record.yMax > 0.0 ? 1 : 0;
            }
            record.xMin = std::isnan(startValue) ? record.times.front() * 1000.0 : lo;
            record.xMax = n > 0 ? record.times.back() * 1000.0 : lo;
            if (!anyPoints) {
                plotted = {record.xMin, record.xMax, record.yMin, record.yMax};
                anyPoints = true;
            } else {
                plotted.xMin = std::min(plotted.xMin, record.xMin);
                plotted.xMax = std::max(plotted.xMax, record.xMax);
                plotted.yMin = std::min(plotted.yMin, record.yMin);
                plotted.yMax = std::max(plotted.yMax, record.yMax);
            }
            if (!hiddenKeys.contains(key)) {
                visibleYMin = anyVisible ? std::min(visibleYMin, record.yMin) : record.yMin;
                visibleYMax = anyVisible ? std::max(visibleYMax, record.yMax) : record.yMax;
                anyVisible = true;
            }
        }
        entry.key = key;
        entry.name = displayText(name);
        entry.colour = total ? totalColour() : keyPalette().at(index % paletteSize);
        entry.cycle = total ? 0 : index / paletteSize;
        const auto inserted = records.emplace(name, std::move(record));
        if (inserted.second)
            entry.record = &inserted.first->second;
        pending.push_back(std::move(entry));
    }

    // Axes next: a line's shape is worked out whenever its points or the
    // axes change, and that is the cost of a refresh with many keys.
    // An empty range still shows that range, from 0 users up.
    bounds = anyPoints ? plotted : Bounds{lo, hi, 0.0, 0.0};
    const double shownLo = static_cast<double>(axisX->min().toMSecsSinceEpoch());
    const double shownHi = static_cast<double>(axisX->max().toMSecsSinceEpoch());
    // Following the present moves the range end by seconds: not redrawn
    // until that makes half a pixel.
    const bool newX = std::abs(shownLo - lo) >= pixelMs / 2.0 || std::abs(shownHi - hi) >= pixelMs / 2.0;
    if (!anyVisible) {
        visibleYMin = bounds.yMin;
        visibleYMax = bounds.yMax;
    }
    double top = 1.0;
    int ticks = 2;
    niceUserScale(visibleYMax, &top, &ticks);
    const bool newY = axisY->min() != std::min(0.0, visibleYMin) || axisY->max() != top;
    // The legend's place decides the plot's size: settle it before drawing.
    QStringList names;
    for (const Pending &entry : pending)
        if (!entry.points.isEmpty())
            names.append(entry.name);
    placeLegend(names);
    // New axes reshape every line: empty ones cost nothing, and all get
    // their new points just after.
    if (newX || newY)
        for (QLineSeries *line : shown)
            line->clear();
    if (newX)
        setAxisRange(0, static_cast<double>(start), static_cast<double>(end));
    fitYAxis(visibleYMin, visibleYMax);

    // Lines that leave the chart are deleted (a key without samples gets a
    // fresh line when it has some again): a series taken off a chart must
    // not be changed before the chart has let go of it. With few lines all
    // come anew, so the legend lists them in key order; with many only
    // those that change, as each removal costs more the more lines there are.
    QSet<QByteArray> wantedKeys;
    for (const Pending &entry : pending)
        if (!entry.points.isEmpty())
            wantedKeys.insert(entry.key);
    QSet<QByteArray> shownKeys;
    for (QLineSeries *line : shown)
        shownKeys.insert(line->property(kKeyProperty).toByteArray());
    if (wantedKeys != shownKeys) {
        const bool reorder = static_cast<std::size_t>(wantedKeys.size()) <= kLegendOrderLines;
        std::vector<QLineSeries *> kept;
        for (QLineSeries *line : shown) {
            const QByteArray key = line->property(kKeyProperty).toByteArray();
            if (reorder || !wantedKeys.contains(key)) {
                lines.remove(key);
                delete line;
            } else {
                kept.push_back(line);
            }
        }
        shown.swap(kept);
        listed.clear();
    }
    // Lines of keys that are no longer in the log.
    for (auto it = lines.begin(); it != lines.end();) {
        if (series.contains(it.key())) {
            ++it;
        } else {
            delete it.value();
            it = lines.erase(it);
            listed.clear();
        }
    }
    for (auto it = stepCache.begin(); it != stepCache.end();)
        it = series.contains(it.key()) ? std::next(it) : stepCache.erase(it);

    std::vector<QLineSeries *> inOrder;
    for (Pending &entry : pending) {
        QLineSeries *line = lineFor(entry.key, entry.colour, entry.cycle);
        if (line->name() != entry.name)
            line->setName(entry.name);
        const bool visible = !hiddenKeys.contains(entry.key);
        if (line->isVisible() != visible)
            line->setVisible(visible);
        if (entry.record)
            entry.record->series = line;
        if (entry.points.isEmpty())
            continue;
        inOrder.push_back(line);
        if (std::find(shown.begin(), shown.end(), line) == shown.end()) {
            // On the chart while still empty, then its points.
            plotChart->addSeries(line);
            line->attachAxis(axisX);
            line->attachAxis(axisY);
            shown.push_back(line);
        }
        if (line->count() != entry.points.size() || QtCompat::seriesPoints(line) != entry.points)
            line->replace(entry.points);
        // A lone point draws no line: mark it.
        const bool lone = entry.points.size() == 1;
        if (line->pointsVisible() != lone)
            line->setPointsVisible(lone);
    }
    // The key list follows key order.
    shown.swap(inOrder);
    seriesRecords.swap(records);

    connectLegendMarkers();
    if (legendList->isVisibleTo(this))
        fillKeyList();
    styleMarkers();
    placeTooltip();
}

void TimeSeriesPlot::clearSeries()
{
    qDeleteAll(lines);
    shown.clear();
    stepCache.clear();
    lines.clear();
    listed.clear();
    seriesRecords.clear();
    tip->hide();
}

void TimeSeriesPlot::ensureAxes()
{
    if (!axisX) {
        axisX = new QDateTimeAxis();
        axisX->setFormat(QLatin1String(kDayFormat));
        plotChart->addAxis(axisX, Qt::AlignBottom);
        // The date-time axis maps the lines; the category axis over the same
        // range draws the labels and grid where they can be read: at whole
        // minutes and hours or at midnights.
        axisX->setVisible(false);
        axisTicks = new QCategoryAxis();
        axisTicks->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
        plotChart->addAxis(axisTicks, Qt::AlignBottom);
        connect(axisX, &QDateTimeAxis::rangeChanged, this, [this] {
            updateTicks();
            placeTooltip();
        });
        updateTicks();
    }
    if (!axisY) {
        axisY = new QValueAxis();
        axisY->setLabelFormat(QStringLiteral("%.0f"));
        plotChart->addAxis(axisY, Qt::AlignLeft);
        connect(axisY, &QValueAxis::rangeChanged, this, &TimeSeriesPlot::placeTooltip);
    }
}

void TimeSeriesPlot::updateTicks()
{
    if (!axisX || !axisTicks)
        return;
    const QDateTime lo = axisX->min();
    const QDateTime hi = axisX->max();

    const QStringList old = axisTicks->categoriesLabels();
    for (const QString &label : old)
        axisTicks->remove(label);
    axisTicks->setRange(static_cast<qreal>(lo.toMSecsSinceEpoch()), static_cast<qreal>(hi.toMSecsSinceEpoch()));
    axisTicks->setStartValue(static_cast<qreal>(lo.toMSecsSinceEpoch()));
    if (lo.msecsTo(hi) <= 0)
        return;

    double width = plotChart->plotArea().width();
    if (width < 100.0)
        width = std::max(300, this->width() - 100);
    const QFontMetrics metrics(axisTicks->labelsFont());
    // Labels are centred on their tick and may reach into the margins
    // beside the plot, but not past the chart.
    const QRectF area = plotChart->plotArea().width() >= 100.0 ? plotChart->plotArea()
                                                                : QRectF(50.0, 0.0, width, 1.0);
    const double leftRoom = area.left() / 2.0;
    const double rightRoom = std::max(0.0, plotChart->size().width() - area.right());
    const TickLabels labels = chooseTicks(lo, hi, width, leftRoom, rightRoom, 16.0, [&metrics](const QString &text) {
        return static_cast<double>(metrics.horizontalAdvance(text));
    });
    axisX->setFormat(labels.format);
    for (int i = 0; i < labels.texts.size(); ++i)
        axisTicks->append(labels.texts[i], static_cast<qreal>(labels.values[i]));
}

void TimeSeriesPlot::updateLegendPlacement()
{
    QStringList names;
    for (QLineSeries *line : shown)
        names.append(line->name());
    placeLegend(names);
    if (legendList->isVisibleTo(this))
        fillKeyList();
}

void TimeSeriesPlot::placeLegend(const QStringList &names)
{
    // The chart's own legend below the plot while every label fits in one
    // row (it would cut them all to "…" otherwise); else the key list.
    const QFontMetrics metrics(plotChart->legend()->font());
    double needed = 0.0;
    const double available = std::max(200, width() - 40);
    for (const QString &name : names) {
        needed += metrics.horizontalAdvance(name) + 40.0;
        if (needed > available)
            break;
    }
    const bool useList = needed > available;
    if (plotChart->legend()->isVisible() == useList)
        plotChart->legend()->setVisible(!useList);
    keyListWidth = 0;
    if (useList) {
        const QFontMetrics listMetrics(legendList->font());
        int widest = 0;
        for (const QString &name : names)
            widest = std::max(widest, listMetrics.horizontalAdvance(name));
        keyListWidth = std::min(widest + 60, width() / 3);
    }
    const bool wasPlacing = placingLegend;
    placingLegend = true;
    if (useList != legendList->isVisibleTo(this))
        legendList->setVisible(useList);
    layoutKeyList();
    placingLegend = wasPlacing;
}

void TimeSeriesPlot::layoutKeyList()
{
    const int listWidth = legendList->isHidden() ? 0 : keyListWidth;
    if (listWidth > 0)
        legendList->setGeometry(width() - listWidth, 0, listWidth, height());
    if (viewportMargins().right() != listWidth)
        setViewportMargins(0, 0, listWidth, 0);
    const QSizeF chartSize(width() - listWidth, height());
    if (plotChart->size() != chartSize) {
        plotChart->resize(chartSize);
        setSceneRect(plotChart->geometry());
    }
}

void TimeSeriesPlot::fillKeyList()
{
    QStringList names;
    names.reserve(static_cast<int>(shown.size()));
    for (QLineSeries *line : shown)
        names.append(line->name());
    const QSignalBlocker blocker(legendList);
    if (shown != listed || names != listedNames) {
        legendList->clear();
        QHash<QRgb, QIcon> swatches;
        for (QLineSeries *line : shown) {
            const QColor colour = line->pen().color();
            auto swatch = swatches.find(colour.rgba());
            if (swatch == swatches.end()) {
                QPixmap pixmap(12, 12);
                pixmap.fill(colour);
                swatch = swatches.insert(colour.rgba(), QIcon(pixmap));
            }
            auto *item = new QListWidgetItem(*swatch, line->name());
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
            item->setData(Qt::UserRole, line->property(kKeyProperty));
            legendList->addItem(item);
        }
        listed = shown;
        listedNames = names;
    }
    for (int i = 0; i < legendList->count(); ++i)
        legendList->item(i)->setCheckState(listed[static_cast<std::size_t>(i)]->isVisible() ? Qt::Checked
                                                                                           : Qt::Unchecked);
}

void TimeSeriesPlot::keyListItemChanged(QListWidgetItem *item)
{
    QLineSeries *line = lines.value(item->data(Qt::UserRole).toByteArray());
    if (line)
        setLineVisible(line, item->checkState() == Qt::Checked);
}

void TimeSeriesPlot::resizeEvent(QResizeEvent *event)
{
    QChartView::resizeEvent(event);
    // Placing the key list resizes the viewport, which lands here too: the
    // legend is decided by whoever placed it.
    if (placingLegend)
        layoutKeyList();
    else
        updateLegendPlacement();
}

void TimeSeriesPlot::addSeries(const QString &name, const QVector<double> &xs, const QVector<double> &ys)
{
    const QByteArray key = name.toUtf8();
    const bool isNew = !lines.contains(key);
    const int index = lines.size() - (isNew ? 0 : 1);
    const int paletteSize = keyPalette().size();
    QLineSeries *line = key == "total" ? lineFor(key, totalColour(), 0)
                                       : lineFor(key, keyPalette().at(index % paletteSize), index / paletteSize);
    if (isNew)
        line->setName(displayText(name));
    auto found = seriesRecords.find(name);
    if (found == seriesRecords.end()) {
        SeriesRecord record;
        record.series = line;
        found = seriesRecords.emplace(name, std::move(record)).first;
    }
    SeriesRecord &record = found->second;

    if (xs.isEmpty()) {
        fitXAxisToData();
        return;
    }

    const int n = std::min(xs.size(), ys.size());
    record.times.clear();
    record.values.clear();
    for (int i = 0; i < n; ++i) {
        record.times.append(static_cast<qint64>(std::floor(xs[i])));
        record.values.append(ys[i]);
    }
    if (n > 0) {
        record.xMin = *std::min_element(record.times.begin(), record.times.end()) * 1000.0;
        record.xMax = *std::max_element(record.times.begin(), record.times.end()) * 1000.0;
        record.yMin = *std::min_element(record.values.begin(), record.values.end());
        record.yMax = *std::max_element(record.values.begin(), record.values.end());
    }
    const QVector<QPointF> points =
        stepPoints(record.times, record.values, record.xMax, record.xMin, record.xMax, pixelColumns());
    line->replace(points);
    line->setPointsVisible(points.size() == 1);

    if (std::find(shown.begin(), shown.end(), line) == shown.end()) {
        ensureAxes();
        plotChart->addSeries(line);
        line->attachAxis(axisX);
        line->attachAxis(axisY);
        shown.push_back(line);
    }

    int withPoints = 0;
    for (const auto &entry : seriesRecords)
        if (!entry.second.times.isEmpty())
            ++withPoints;
    if (withPoints == 1 && !record.times.isEmpty()) {
        bounds = {record.xMin, record.xMax, record.yMin, record.yMax};
    } else if (!record.times.isEmpty()) {
        bounds.xMin = std::min(bounds.xMin, record.xMin);
        bounds.xMax = std::max(bounds.xMax, record.xMax);
        bounds.yMin = std::min(bounds.yMin, record.yMin);
        bounds.yMax = std::max(bounds.yMax, record.yMax);
    }

    fitXAxisToData();
    connectLegendMarkers();
    updateLegendPlacement();
}

void TimeSeriesPlot::fitXAxisToData()
{
    ensureAxes();
    const double margin = (bounds.xMax - bounds.xMin) * 0.01;
    const QDateTime lo = fromMs(bounds.xMin - margin);
    const QDateTime hi = fromMs(bounds.xMax + margin);
    axisX->setRange(lo, hi);
    updateTicks();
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
        double yMin = 0.0;
        double yMax = 0.0;
        visibleYExtent(&yMin, &yMax);
        fitYAxis(yMin, yMax);
    }
}

void TimeSeriesPlot::fitYAxis(double yMin, double yMax)
{
    // Counts of users: from none up to a round number, in whole users.
    double top = 1.0;
    int ticks = 2;
    niceUserScale(yMax, &top, &ticks);
    const double bottom = std::min(0.0, yMin);
    if (axisY->min() != bottom || axisY->max() != top)
        axisY->setRange(bottom, top);
    axisY->setTickCount(bottom < 0.0 ? 2 : ticks);
}

void TimeSeriesPlot::visibleYExtent(double *yMin, double *yMax) const
{
    // The lines on the chart that are not hidden; with every line hidden,
    // all of them, so the axis stays as it was.
    bool any = false;
    for (const auto &entry : seriesRecords) {
        const SeriesRecord &record = entry.second;
        if (!record.series || record.series->chart() != plotChart || !record.series->isVisible())
            continue;
        *yMin = any ? std::min(*yMin, record.yMin) : record.yMin;
        *yMax = any ? std::max(*yMax, record.yMax) : record.yMax;
        any = true;
    }
    if (!any) {
        *yMin = bounds.yMin;
        *yMax = bounds.yMax;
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
    auto *line = qobject_cast<QLineSeries *>(marker->series());
    if (line)
        setLineVisible(line, !line->isVisible());
}

void TimeSeriesPlot::setLineVisible(QLineSeries *line, bool visible)
{
    const bool changed = line->isVisible() != visible;
    line->setVisible(visible);
    const QByteArray key = line->property(kKeyProperty).toByteArray();
    if (visible)
        hiddenKeys.remove(key);
    else
        hiddenKeys.insert(key);

    // The marker stays, faded while its line is hidden.
    const qreal alpha = visible ? 1.0 : 0.5;
    for (QLegendMarker *marker : plotChart->legend()->markers(line)) {
        marker->setVisible(true);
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
    if (legendList->isVisibleTo(this))
        fillKeyList();
    if (changed)
        resetAxes(false, true);
    placeTooltip();
}

void TimeSeriesPlot::setHiddenSeriesKeys(const QSet<QByteArray> &keys)
{
    hiddenKeys = keys;
    for (QLineSeries *line : shown) {
        const bool visible = !keys.contains(line->property(kKeyProperty).toByteArray());
        if (line->isVisible() != visible)
            setLineVisible(line, visible);
    }
}

PlotPoint TimeSeriesPlot::nearestPoint(double x, double y) const
{
    PlotPoint result;
    bool found = false;
    double best = 0.0;

    for (const auto &entry : seriesRecords) {
        const SeriesRecord &record = entry.second;
        if (record.times.isEmpty() || (record.series && !record.series->isVisible()))
            continue;
        const auto begin = record.times.constBegin();
        const auto end = record.times.constEnd();
        const auto it = std::lower_bound(begin, end, x, [](qint64 t, double value) { return t * 1000.0 < value; });
        int index;
        if (it == end) {
            index = record.times.size() - 1;
        } else if (it == begin) {
            index = 0;
        } else {
            index = static_cast<int>(it - begin);
            // On equal distance the later point wins.
            if (x - record.times[index - 1] * 1000.0 < record.times[index] * 1000.0 - x)
                index -= 1;
        }
        const double px = record.times[index] * 1000.0;
        const double py = record.values[index];
        const double distance = std::sqrt((py - y) * (py - y) + (px - x) * (px - x));
        if (!found || distance < best) {
            found = true;
            best = distance;
            result.x = px;
            result.y = py;
            result.text = fromMs(px).toString(QStringLiteral("yyyy-M-d H:mm:ss"))
                + QLatin1Char('\n') + displayText(entry.first) + QStringLiteral(": ")
                + QString::number(py, 'g', 6);
            result.name = entry.first;
        }
    }
    return result;
}

void TimeSeriesPlot::placeTooltip()
{
    if (!tip || !tip->isVisible())
        return;
    // The callout follows its sample when the axes change, and goes when
    // the sample is out of sight or its line hidden.
    const auto found = seriesRecords.find(tipName);
    const QPointF anchor = tip->anchor();
    const bool inSight = found != seriesRecords.end() && found->second.series
        && found->second.series->isVisible()
        && std::find(shown.begin(), shown.end(), found->second.series) != shown.end()
        && anchor.x() >= axisX->min().toMSecsSinceEpoch() && anchor.x() <= axisX->max().toMSecsSinceEpoch()
        && anchor.y() >= axisY->min() && anchor.y() <= axisY->max();
    if (!inSight) {
        tip->hide();
        return;
    }
    tip->updateGeometry();
}

QPointF TimeSeriesPlot::toChartValue(const QPointF &viewPos) const
{
    const QPointF scenePos = mapToScene(viewPos.toPoint());
    return plotChart->mapToValue(plotChart->mapFromScene(scenePos));
}

void TimeSeriesPlot::mousePressEvent(QMouseEvent *event)
{
    // Only a press in the plot area starts a rubber band: one on the legend
    // or an axis must not zoom.
    const QPointF chartPos = plotChart->mapFromScene(mapToScene(QtCompat::mousePos(event)));
    dragging = plotChart->plotArea().contains(chartPos);
    pressX = QtCompat::mousePos(event).x();
    QChartView::mousePressEvent(event);
}

void TimeSeriesPlot::mouseMoveEvent(QMouseEvent *event)
{
    // The callout shows while the pointer is over the plot area.
    const QPointF chartPos = plotChart->mapFromScene(mapToScene(QtCompat::mousePos(event)));
    const QRectF area = plotChart->plotArea();
    const bool overPlot = area.adjusted(-2.0, -2.0, 2.0, 2.0).contains(chartPos);
    const QPointF value = toChartValue(QtCompat::mousePos(event));
    const PlotPoint p = overPlot ? nearestPoint(value.x(), value.y()) : PlotPoint();
    if (!overPlot)
        tip->hide();
    if (!p.text.isEmpty()) {
        tipName = p.name;
        // The bubble (the text and 5 px around it) fits in the plot area.
        tip->setMaximumTextWidth(std::max(20.0, area.width() - 12.0));
        tip->setText(p.text);
        tip->setAnchor(QPointF(p.x, p.y));
        tip->setZValue(11.0);
        tip->setVisible(true);
        tip->updateGeometry();
    }
    if (dragging) {
        currentX = QtCompat::mousePos(event).x();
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
    const bool wasDragging = dragging;
    dragging = false;
    band->hide();
    currentX = QtCompat::mousePos(event).x();
    if (wasDragging) {
        const double lo = std::min(pressX, currentX);
        const double hi = std::max(pressX, currentX);
        const QDateTime t0 = fromMs(toChartValue(QPointF(lo, 0)).x());
        const QDateTime t1 = fromMs(toChartValue(QPointF(hi, 0)).x());
        emit rangeRequested(t0, t1);
    }
    QChartView::mouseReleaseEvent(event);
    event->ignore();
}

void TimeSeriesPlot::leaveEvent(QEvent *event)
{
    tip->hide();
    QChartView::leaveEvent(event);
}

bool TimeSeriesPlot::viewportEvent(QEvent *event)
{
    // The mouse is over the viewport, which gets the leave event when the
    // pointer goes off the plot (the view itself may not).
    if (event->type() == QEvent::Leave)
        tip->hide();
    return QChartView::viewportEvent(event);
}
