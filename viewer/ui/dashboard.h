#pragma once

#include "logdata.h"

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
class PieChart;
class TimeSeriesEventHandler;
class TimeSeriesPlot;

// The main window's central widget: pie chart of active clients, date range
// bar and time-series plot, fed from the log model and refreshed every two
// seconds while the log grows.
class Dashboard : public QWidget
{
    Q_OBJECT

public:
    explicit Dashboard(QWidget *parent = nullptr);
    ~Dashboard() override;

    void setKeyLabels(const QHash<QString, QString> &labels);
    QPair<QDateTime, QDateTime> displayedRange() const { return range; }
    QString logFileName() const;

    const LogData &logData() const { return data; }
    const QHash<QString, QString> &keyLabels() const { return labels; }
    TimeSeriesPlot *plot() const { return timeSeriesPlot; }
    PieChart *pie() const { return pieChart; }
    DateRangeSelectionWidget *dateRange() const { return dateRangeWidget; }
    bool followsNow() const { return plotFollowsNow; }
    bool showsPastTime() const { return pieShowsPastTime; }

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

private:
    DateRangeSelectionWidget *dateRangeWidget = nullptr;
    TimeSeriesPlot *timeSeriesPlot = nullptr;
    PieChart *pieChart = nullptr;
    LogData data;
    bool pieRefreshEnabled = true;
    bool plotFollowsNow = true;
    QPair<QDateTime, QDateTime> range;
    QTimer refreshTimer;
    bool pieShowsPastTime = false;
    QHash<QString, QString> labels;
    std::unique_ptr<TimeSeriesEventHandler> clickHandler;
};
