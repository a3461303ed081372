#pragma once

#include <vector>

namespace QtCharts {
class QLineSeries;
}

// One named line of the time-series plot: its samples (x in milliseconds since
// the epoch, ascending) with their bounds, and the series drawn for them. The
// drawn series holds the corner points of the steps (and, for very long
// series, only what the pixels can show); xs and ys are the real samples that
// tooltips and clicks report.
struct SeriesRecord
{
    double xMin = 0.0;
    double xMax = 0.0;
    double yMin = 0.0;
    double yMax = 0.0;
    std::vector<double> xs;
    std::vector<double> ys;
    QtCharts::QLineSeries *series = nullptr;
};
