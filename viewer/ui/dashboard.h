#pragma once

#include "logservice.h"

#include <QDateTime>
#include <QHash>
#include <QPair>
#include <QPoint>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <ctime>
#include <memory>

class DateRangeSelectionWidget;
class QLabel;
class PieChart;
class TimeSeriesEventHandler;
class TimeSeriesPlot;

// The main window's central widget: pie chart of active clients, date range
// bar and time-series plot, fed from the log model and refreshed every two
// seconds while the log grows. The model is parsed and queried on a thread
// of its own; the views keep what they show until the answer is there.
class Dashboard : public QWidget
{
    Q_OBJECT

public:
    // Reads `logPath`, or the default log when it is empty.
    explicit Dashboard(QWidget *parent = nullptr, const QString &logPath = QString());
    ~Dashboard() override;

    void setKeyLabels(const QHash<QString, QString> &labels);
    QPair<QDateTime, QDateTime> displayedRange() const { return range; }
    QString logFileName() const;

    LogService *logService() { return &log; }
    // Every key serial of the log as last parsed.
    const KeyList &keyList() const { return keys; }
    // True while a request to the log model is unanswered.
    bool busy() const { return log.busy(); }
    const QHash<QString, QString> &keyLabels() const { return labels; }
    TimeSeriesPlot *plot() const { return timeSeriesPlot; }
    PieChart *pie() const { return pieChart; }
    DateRangeSelectionWidget *dateRange() const { return dateRangeWidget; }
    bool followsNow() const { return plotFollowsNow; }
    bool showsPastTime() const { return pieShowsPastTime; }
    // Shown while no log is open because none was found where one is looked for.
    QLabel *noLogNotice() const { return noLogLabel; }

public slots:
    void updatePlots(QDateTime t0, QDateTime t1, bool updateDateWidget = true);
    void setLogFile(QString filename);
    void showActiveUsers(time_t t);
    void showActiveUsers();

private slots:
    void dateWidgetChanged(QDateTime t0, QDateTime t1);
    void latestDataRequested(qint64 secOffset);
    void timerTimeout();
    void rubberBandReleased(QDateTime t0, QDateTime t1);
    void pieChartContextMenu(QPoint p);
    void showAnswer(const ViewAnswer &answer);

private:
    ViewQuery rangeQuery(const QDateTime &t0, const QDateTime &t1) const;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showNoLog();
    void placeNoLog();
    void showPlot(const SeriesMap &series, const QHash<QByteArray, double> &held, qint64 start, qint64 end);

    DateRangeSelectionWidget *dateRangeWidget = nullptr;
    TimeSeriesPlot *timeSeriesPlot = nullptr;
    PieChart *pieChart = nullptr;
    QLabel *noLogLabel = nullptr;
    LogService log;
    bool pieRefreshEnabled = true;
    bool plotFollowsNow = true;
    QPair<QDateTime, QDateTime> range;
    QTimer refreshTimer;
    bool pieShowsPastTime = false;
    QHash<QString, QString> labels;
    std::unique_ptr<TimeSeriesEventHandler> clickHandler;

    QByteArray currentPath;       // the model's path as last answered
    KeyList keys;
    // The series the plot shows, for relabelling without a query.
    SeriesMap shownSeries;
    QHash<QByteArray, double> shownHeld;
    qint64 shownStart = 0;
    qint64 shownEnd = 0;
    // Tickets of the last request that must redraw the pie or the plot;
    // answers to earlier ones are out of date for that view.
    quint64 pieTicket = 0;
    quint64 seriesTicket = 0;
    QString pieTitle;             // title with the pie answer; null: kept
    QDateTime followEnd;          // end of the range a growth check asked for
};
