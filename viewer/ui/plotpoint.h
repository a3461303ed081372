#pragma once

#include <QString>

// The data point closest to a position on the time-series plot.
struct PlotPoint
{
    QString text;   // "yyyy-M-d H:mm:ss\n<series>: <value>", empty when there is no point
    double x = 0.0; // milliseconds since the epoch
    double y = 0.0; // active users
    QString name;   // the line the point belongs to
};
