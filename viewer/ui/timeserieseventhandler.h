#pragma once

#include <QObject>

class Dashboard;

// Watches the plot for plain clicks (press and release at the same pixel)
// and asks the dashboard to show the clients of the nearest point's instant.
class TimeSeriesEventHandler : public QObject
{
    Q_OBJECT

public:
    explicit TimeSeriesEventHandler(Dashboard *dashboard);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    Dashboard *dashboard;
    int pressX = 0;
    int pressY = 0;
};
