#pragma once

#include "busyhours.h"
#include "reportoptions.h"
#include "usagereport.h"

#include <QByteArray>
#include <QString>
#include <QVector>
#include <QtGlobal>

#include <vector>

class SampleStore;
struct LabelSettings;

// One key's busy hours: its 7 x 24 grid over the whole range, with the time
// at the limit when its seats are known (grid.seats).
struct BusyReportKey
{
    QByteArray key;
    QString label;                      // "" when it has none
    BusyGrid grid;
};

// Peaks and time at the limit by weekday and local hour over a range of the
// parsed log: the range and keys of the usage report (UsageReport), the
// seats of reportSeats.
struct BusyReport : WholeRangeReport
{
    std::vector<BusyReportKey> keys;    // key serials in byte order, "total" last
};

// `labels` may be null; `now` is the present in seconds since the epoch.
BusyReport buildBusyReport(const SampleStore &store, const ReportOptions &options, const LabelSettings *labels,
                           qint64 now);
