#pragma once

#include "seatlimit.h"

#include <QByteArray>
#include <QHash>
#include <QtGlobal>

#include <array>
#include <vector>

class SampleSeries;
class SampleStore;

// One hour of the week (a weekday and a local hour) summed over every such
// hour of a range.
struct BusyCell
{
    qint32 peak = 0;              // most open sessions at any instant of those hours
    qint64 secondsAtLimit = 0;    // of those with the seats' count or more (0 when unknown)
    qint64 seconds = 0;           // length of those hours inside the range
};

// The week as 7 x 24 cells: weekday 1 (Monday) to 7 (Sunday) by local hour
// 0 to 23, each hour read on the clock of the log's time zone.
struct BusyGrid
{
    static constexpr int cellCount = 7 * 24;
    static int cellOf(int weekday, int hour) { return (weekday - 1) * 24 + hour; }

    qint32 seats = 0;             // the count secondsAtLimit is of; 0 unknown
    std::array<BusyCell, cellCount> cells{};

    const BusyCell &at(int weekday, int hour) const { return cells[std::size_t(cellOf(weekday, hour))]; }
};

// The local hours of [start, end): where each begins (the first at `start`)
// and its cell. A day the clocks go back holds its repeated hour twice, one
// they go forward skips one, so every hour counts as long as it really was.
struct LocalHour
{
    qint64 start = 0;
    int cell = 0;
};
std::vector<LocalHour> localHours(qint64 start, qint64 end);

// The key's grid over the hours of `hours` (from localHours(start, end)),
// the series read as usageByPeriod reads it: what is open at the first
// hour's start counts from there, each count holds until the next sample,
// the last one until `end`; samples whose time stamp could not be read
// count for nothing. `seats` 0: no time at the limit.
BusyGrid busyHours(const SampleSeries &series, const std::vector<LocalHour> &hours, qint64 end, qint32 seats);

using BusyMap = QHash<QByteArray, BusyGrid>;

// busyHours for every key of the store ("total" included) over
// [start, rangeStop(end, now)), with the counts of `seats` (see
// withTotalSeats for "total").
BusyMap busyHoursOverRange(const SampleStore &store, qint64 start, qint64 end, qint64 now, const SeatCounts &seats);
