#include "dashboard.h"

#include "daterangeselectionwidget.h"
#include "piechart.h"
#include "timeserieseventhandler.h"
#include "timeseriesplot.h"

#include <QAction>
#include <QChart>
#include <QMenu>
#include <QPalette>
#include <QSplitter>
#include <QVBoxLayout>

namespace {

qint64 toSeconds(const QDateTime &t)
{
    return t.toMSecsSinceEpoch() / 1000;
}

} // namespace

Dashboard::Dashboard(QWidget *parent)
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
    pieChart->setMinimumHeight(80);   // room for its title and a small pie
    upperLayout->addWidget(pieChart, 1);

    dateRangeWidget = new DateRangeSelectionWidget(QDateTime(), QDateTime(), nullptr);
    upperLayout->addWidget(dateRangeWidget);
    splitter->addWidget(upper);

    timeSeriesPlot = new TimeSeriesPlot();
    timeSeriesPlot->setMinimumHeight(200);
    splitter->addWidget(timeSeriesPlot);
    splitter->setStretchFactor(0, 2);
    splitter->setStretchFactor(1, 3);
    splitter->setSizes({200, 300});
    layout->addWidget(splitter);

    pieRefreshEnabled = true;
    plotFollowsNow = true;
    const QDateTime now = QDateTime::currentDateTime();
    range = qMakePair(now.addDays(-7), now);

    updatePlots(now.addDays(-7), now, false);
    pieChart->setClientCounts(data.latestActiveClients());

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
}

Dashboard::~Dashboard()
{
    timeSeriesPlot->viewport()->removeEventFilter(clickHandler.get());
}

QString Dashboard::logFileName() const
{
    return QString::fromUtf8(data.path());
}

void Dashboard::setKeyLabels(const QHash<QString, QString> &newLabels)
{
    labels = newLabels;
    updatePlots(range.first, range.second, false);
}

void Dashboard::updatePlots(QDateTime t0, QDateTime t1, bool updateDateWidget)
{
    const double s0 = t0.toMSecsSinceEpoch() / 1000.0;
    const double s1 = t1.toMSecsSinceEpoch() / 1000.0;
    if (qAbs(s1 - s0) < 30.0)
        return;

    const SeriesMap series = data.seriesInRange(toSeconds(t0), toSeconds(t1));
    timeSeriesPlot->showSeries(series, labels, toSeconds(t0), toSeconds(t1));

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
    data.load(filename.toUtf8());
    updatePlots(range.first, range.second, false);
    // The latest clients of the new file must not appear under a title that
    // names an instant picked in the old one.
    if (pieShowsPastTime)
        showActiveUsers();
    else
        pieChart->setClientCounts(data.latestActiveClients());
}

void Dashboard::showActiveUsers()
{
    pieChart->setClientCounts(data.latestActiveClients());
    pieChart->chart()->setTitle(tr("Active Users"));
    pieShowsPastTime = false;
    pieRefreshEnabled = true;
}

void Dashboard::showActiveUsers(time_t t)
{
    const QString when = QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(t) * 1000)
                             .toString(QStringLiteral("yyyy-M-d H:mm:ss"));
    pieChart->setClientCounts(data.activeClientsAt(static_cast<qint64>(t)));
    pieChart->chart()->setTitle(tr("Users at ") + when);
    pieShowsPastTime = true;
    pieRefreshEnabled = true;
}

void Dashboard::timerTimeout()
{
    if (!pieRefreshEnabled && !plotFollowsNow)
        return;
    if (!data.reloadIfGrown())
        return;
    // A pie showing a chosen past instant stays until "Show latest"; the
    // latest clients under a title naming the past would be misleading.
    if (pieRefreshEnabled && !pieShowsPastTime)
        pieChart->setClientCounts(data.latestActiveClients());
    if (plotFollowsNow)
        updatePlots(range.first, QDateTime::currentDateTime().addSecs(3600), false);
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
