#include "dashboard.h"

#include "daterangeselectionwidget.h"
#include "piechart.h"
#include "timeserieseventhandler.h"
#include "timeseriesplot.h"

#include <QAction>
#include <QChart>
#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QLabel>
#include <QMenu>
#include <QPalette>
#include <QSplitter>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>

namespace {

qint64 toSeconds(const QDateTime &t)
{
    return t.toMSecsSinceEpoch() / 1000;
}

// Ranges shorter than this (a plain click on the plot among them) are ignored.
bool longEnough(const QDateTime &t0, const QDateTime &t1)
{
    const double s0 = t0.toMSecsSinceEpoch() / 1000.0;
    const double s1 = t1.toMSecsSinceEpoch() / 1000.0;
    return qAbs(s1 - s0) >= 30.0;
}

} // namespace

Dashboard::Dashboard(QWidget *parent, const QString &logPath)
    : QWidget(parent)
{
    auto *layout = new QVBoxLayout();
    layout->setContentsMargins(4, 4, 4, 4);
    setLayout(layout);


    // Pie and date range bar above, the plot below a handle the user can
    // move. The plot starts with three fifths of the height and keeps its
    // share when the custom range box opens (that takes room from the pie).
    auto *splitter = new QSplitter(Qt::Vertical);
    splitter->setChildrenCollapsible(false);
    auto *upper = new QWidget();
    auto *upperLayout = new QVBoxLayout(upper);
    upperLayout->setContentsMargins(0, 0, 0, 0);

    pieChart = new PieChart();
    pieChart->chart()->setTitle(tr("Active Users"));
    // However the splitter is moved or the custom range box opens, the pie
    // stays readable: 150 px across.
    pieChart->setMinimumHeight(pieChart->heightForPie(150));
    upperLayout->addWidget(pieChart, 1);

    dateRangeWidget = new DateRangeSelectionWidget(QDateTime(), QDateTime(), nullptr);
    upperLayout->addWidget(dateRangeWidget);
    splitter->addWidget(upper);

    timeSeriesPlot = new TimeSeriesPlot();
    timeSeriesPlot->setMinimumHeight(200);
    // Over the empty plot when no log was found, until one is open.
    noLogLabel = new QLabel(timeSeriesPlot);
    noLogLabel->setObjectName(QStringLiteral("noLogLabel"));
    noLogLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    noLogLabel->setStyleSheet(
        QStringLiteral("QLabel { background-color: #fff4ce; border: 1px solid #e0c060; padding: 8px; }"));
    noLogLabel->hide();
    timeSeriesPlot->installEventFilter(this);
    splitter->addWidget(timeSeriesPlot);
    splitter->setStretchFactor(0, 2);
    splitter->setStretchFactor(1, 3);
    splitter->setSizes({200, 300});
    layout->addWidget(splitter);

    pieRefreshEnabled = true;
    plotFollowsNow = true;
    const QDateTime now = QDateTime::currentDateTime();
    range = qMakePair(now.addDays(-7), now);

    // The window shows at once, empty; the log fills it once parsed.
    connect(&log, &LogService::answered, this, &Dashboard::showAnswer);
    showPlot(SeriesMap(), {}, toSeconds(range.first), toSeconds(range.second));
    pieChart->setClientCounts(ClientMap());
    currentPath = (logPath.isEmpty() ? defaultLogPath() : logPath).toUtf8();
    ViewQuery first = rangeQuery(range.first, range.second);
    first.latestClients = true;
    seriesTicket = pieTicket = log.load(currentPath, first);

    connect(dateRangeWidget, &DateRangeSelectionWidget::dateRangeChanged, this, &Dashboard::dateWidgetChanged);
    connect(timeSeriesPlot, &TimeSeriesPlot::rangeRequested, this, &Dashboard::rubberBandReleased);
    connect(dateRangeWidget, &DateRangeSelectionWidget::latestDataRequested, this,
            &Dashboard::latestDataRequested);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setBrush(QPalette::All, QPalette::Window, QBrush(Qt::white, Qt::SolidPattern));
    setPalette(pal);
    dateRangeWidget->setStyleSheet(QStringLiteral("background-color: 'white';"));

    refreshTimer.setInterval(2000);
    refreshTimer.start();
    connect(&refreshTimer, &QTimer::timeout, this, &Dashboard::timerTimeout);

    pieChart->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(pieChart, &QWidget::customContextMenuRequested, this, &Dashboard::pieChartContextMenu);

    // Mouse events of a chart view are delivered to its viewport. The view
    // itself only sees those its chart leaves unaccepted, and a press on a
    // line is taken by the line, so the click watcher sits on the viewport.
    clickHandler = std::make_unique<TimeSeriesEventHandler>(this);
    timeSeriesPlot->viewport()->installEventFilter(clickHandler.get());
    pieShowsPastTime = false;
    if (currentPath.isEmpty())
        showNoLog();
}

Dashboard::~Dashboard()
{
    timeSeriesPlot->viewport()->removeEventFilter(clickHandler.get());
    timeSeriesPlot->removeEventFilter(this);
}

QString Dashboard::logFileName() const
{
    return QString::fromUtf8(currentPath);
}

void Dashboard::setKeyLabels(const QHash<QString, QString> &newLabels)
{
    labels = newLabels;
    // The plotted series are at hand: only their names change.
    if (shownStart == toSeconds(range.first) && shownEnd == toSeconds(range.second))
        showPlot(shownSeries, shownHeld, shownStart, shownEnd);
    else
        updatePlots(range.first, range.second, false);
}

ViewQuery Dashboard::rangeQuery(const QDateTime &t0, const QDateTime &t1) const
{
    ViewQuery q;
    q.series = longEnough(t0, t1);
    q.start = toSeconds(t0);
    q.end = toSeconds(t1);
    return q;
}

void Dashboard::showPlot(const SeriesMap &series, const QHash<QByteArray, double> &held, qint64 start, qint64 end)
{
    shownSeries = series;
    shownHeld = held;
    shownStart = start;
    shownEnd = end;
    timeSeriesPlot->showSeries(series, labels, start, end, held);
}

void Dashboard::updatePlots(QDateTime t0, QDateTime t1, bool updateDateWidget)
{
    if (!longEnough(t0, t1))
        return;
    seriesTicket = log.query(rangeQuery(t0, t1));
    if (updateDateWidget)
        dateRangeWidget->showRange(t0, t1);
    range = qMakePair(t0, t1);
}

void Dashboard::dateWidgetChanged(QDateTime t0, QDateTime t1)
{
    updatePlots(t0, t1, false);
    plotFollowsNow = false;
}

void Dashboard::latestDataRequested(qint64 secOffset)
{
    const QDateTime now = QDateTime::currentDateTime();
    range.first = now.addSecs(-secOffset);
    updatePlots(range.first, now, false);
    plotFollowsNow = true;
}

void Dashboard::setLogFile(QString filename)
{
    ViewQuery q = rangeQuery(range.first, range.second);
    q.latestClients = true;
    // The latest clients of the new file must not appear under a title that
    // names an instant picked in the old one.
    pieTitle = QString();
    if (pieShowsPastTime) {
        pieTitle = tr("Active Users");
        pieShowsPastTime = false;
        pieRefreshEnabled = true;
    }
    seriesTicket = pieTicket = log.load(filename.toUtf8(), q);
}

void Dashboard::showActiveUsers()
{
    ViewQuery q;
    q.latestClients = true;
    pieTicket = log.query(q);
    pieTitle = tr("Active Users");
    pieShowsPastTime = false;
    pieRefreshEnabled = true;
}

void Dashboard::showActiveUsers(time_t t)
{
    const QString when = QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(t) * 1000)
                             .toString(QStringLiteral("yyyy-M-d H:mm:ss"));
    ViewQuery q;
    q.clientsAt = true;
    q.at = static_cast<qint64>(t);
    pieTicket = log.query(q);
    pieTitle = tr("Users at ") + when;
    pieShowsPastTime = true;
    pieRefreshEnabled = true;
}

void Dashboard::timerTimeout()
{
    if (!pieRefreshEnabled && !plotFollowsNow)
        return;
    // One parse at a time: a tick while one runs leaves it be.
    if (log.parsing())
        return;
    ViewQuery q;
    // A pie showing a chosen past instant stays until "Show latest"; the
    // latest clients under a title naming the past would be misleading.
    q.latestClients = pieRefreshEnabled && !pieShowsPastTime;
    if (plotFollowsNow) {
        followEnd = QDateTime::currentDateTime().addSecs(3600);
        const ViewQuery follow = rangeQuery(range.first, followEnd);
        q.series = follow.series;
        q.start = follow.start;
        q.end = follow.end;
    }
    log.reloadIfGrown(q);
}

bool Dashboard::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == timeSeriesPlot && event->type() == QEvent::Resize && !noLogLabel->isHidden())
        placeNoLog();
    return QWidget::eventFilter(watched, event);
}

void Dashboard::placeNoLog()
{
    // In the middle of the plot, as wide as its text (or the plot).
    const QSize hint = noLogLabel->sizeHint();
    const int width = std::min(hint.width(), timeSeriesPlot->width() - 16);
    const int height = std::min(noLogLabel->heightForWidth(width) > 0 ? noLogLabel->heightForWidth(width)
                                                                      : hint.height(),
                                timeSeriesPlot->height() - 16);
    noLogLabel->setGeometry((timeSeriesPlot->width() - width) / 2, (timeSeriesPlot->height() - height) / 3,
                            width, height);
    noLogLabel->raise();
}

void Dashboard::showNoLog()
{
    QStringList places;
    for (const QString &path : defaultLogCandidates())
        places << QDir::toNativeSeparators(path);
    noLogLabel->setText(tr("No log found. Looked for:") + QStringLiteral("\n    ")
                        + places.join(QStringLiteral("\n    ")) + QStringLiteral("\n")
                        + tr("File > Open Log File picks one."));
    noLogLabel->show();
    placeNoLog();
    const QByteArray line = "no log found; looked for " + places.join(QStringLiteral(", ")).toUtf8() + "\n";
    std::fwrite(line.constData(), 1, std::size_t(line.size()), stdout);
    std::fflush(stdout);
}

void Dashboard::showAnswer(const ViewAnswer &answer)
{
    currentPath = answer.path;
    if (!currentPath.isEmpty() && !noLogLabel->isHidden())
        noLogLabel->hide();
    if (answer.kind == ViewAnswer::Reload && !answer.changed)
        return;
    if (answer.changed)
        keys = answer.keys;

    QElapsedTimer clock;
    clock.start();
    qint64 pieMs = -1;
    qint64 plotMs = -1;
    const ViewQuery &q = answer.query;
    if ((q.latestClients || q.clientsAt) && answer.ticket >= pieTicket) {
        pieChart->setClientCounts(answer.clients);
        if (answer.ticket == pieTicket && !pieTitle.isNull())
            pieChart->chart()->setTitle(pieTitle);
        pieMs = clock.restart();
    }
    if (q.series && answer.ticket >= seriesTicket) {
        showPlot(answer.series, answer.held, q.start, q.end);
        // A growth check asked while following: the range now ends ahead.
        if (answer.kind == ViewAnswer::Reload)
            range.second = followEnd;
        plotMs = clock.elapsed();
    }
    if ((pieMs >= 0 || plotMs >= 0) && lcTiming().isDebugEnabled()) {
        qCDebug(lcTiming, "shown at %lld: ticket %llu, pie %lld ms, plot %lld ms",
                QDateTime::currentMSecsSinceEpoch(), answer.ticket, pieMs, plotMs);
        // Once the event loop is back, the new charts have been laid out
        // and painted.
        const quint64 ticket = answer.ticket;
        QTimer::singleShot(0, this, [ticket] {
            qCDebug(lcTiming, "idle at %lld: ticket %llu", QDateTime::currentMSecsSinceEpoch(),
                    ticket);
        });
    }
}

void Dashboard::rubberBandReleased(QDateTime t0, QDateTime t1)
{
    updatePlots(t0, t1, true);
}

void Dashboard::pieChartContextMenu(QPoint p)
{
    if (!pieShowsPastTime)
        return;
    QMenu menu(tr("Context menu"), this);
    QAction *latest = menu.addAction(tr("Show latest"));
    connect(latest, &QAction::triggered, this, static_cast<void (Dashboard::*)()>(&Dashboard::showActiveUsers));
    menu.exec(pieChart->mapToGlobal(p));
}
