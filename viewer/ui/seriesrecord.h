#pragma once

#include <QVector>
#include <QtGlobal>

#include "chartscompat.h"

// One named line of the time-series plot: its samples with their bounds, and
// the series drawn for them. The drawn series holds the corner points of the
// steps (and, for very long series, only what the pixels can show); times
// and values are the real samples that tooltips and clicks report. They are
// shared with the query result that delivered them, not copied.
struct SeriesRecord
{
    double xMin = 0.0;   // milliseconds since the epoch
    double xMax = 0.0;
    double yMin = 0.0;   // active users
    double yMax = 0.0;
    QVector<qint64> times;   // seconds since the epoch, ascending
    QVector<double> values;  // active users at each time
    QtCharts::QLineSeries *series = nullptr;
};
