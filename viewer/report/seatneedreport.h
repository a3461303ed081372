#pragma once

#include "reportoptions.h"
#include "usagereport.h"

#include <QByteArray>
#include <QString>
#include <QVector>
#include <QtGlobal>

#include <vector>

class SampleStore;
struct LabelSettings;

// One key's seat need: for every seat count N from 1 to the most sessions
// the key held for a second or more, the time with N or more open sessions.
struct SeatNeedKey
{
    QByteArray key;
    QString label;                      // "" when it has none
    qint32 seats = 0;                   // seats owned, 0 when not known (see reportSeats)
    std::vector<qint64> secondsAtOrAbove;   // [N]; [0] is the range's length

    qint32 peak() const { return qint32(secondsAtOrAbove.size()) - 1; }
    // Seconds with at least one session open.
    qint64 inUse() const { return secondsAtOrAbove.size() > 1 ? secondsAtOrAbove[1] : 0; }
    // The fewest seats that leave at most `percent` % of the time in use
    // with more sessions than seats; 0 when the key was never in use.
    qint32 seatsCovering(int percent) const;
};

// How many seats would have served each key over a range of the parsed log:
// the range and keys of the usage report (UsageReport), taken whole.
struct SeatNeedReport : WholeRangeReport
{
    std::vector<SeatNeedKey> keys;      // key serials in byte order, "total" last
};

// `labels` may be null; `now` is the present in seconds since the epoch.
SeatNeedReport buildSeatNeedReport(const SampleStore &store, const ReportOptions &options,
                                   const LabelSettings *labels, qint64 now);
