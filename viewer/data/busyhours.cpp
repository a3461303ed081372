/*
 * Builds each key's busy-hours grid over a range. localHours cuts the range into local clock hours
 * tagged with their weekday-hour cell. busyHours then walks one key's samples with a single cursor
 * across those hours, adding to each cell its length, its peak sessions and its time at or above
 * the seat count. busyHoursOverRange clips the end with rangeStop and builds the hours once for
 * all keys.
 */
#include "busyhours.h"

#include "localcalendar.h"
#include "periodusage.h"
#include "samplestore.h"

#include <algorithm>
#include <limits>

std::vector<LocalHour> localHours(qint64 start, qint64 end)
{
    std::vector<LocalHour> out;
    for (qint64 t = start; t < end;) {
        int weekday, hour;
        qint64 next;
        if (!localHour(t, weekday, hour, next))
            break;
        out.push_back(LocalHour{t, BusyGrid::cellOf(weekday, hour)});
        // Taking at least t + 1 keeps the loop moving even if localHour returns a next that is not
        // after t.
        t = std::max(next, t + 1);
    }
    return out;
}

BusyGrid busyHours(const SampleSeries &series, const std::vector<LocalHour> &hours, qint64 end, qint32 seats)
{
    BusyGrid grid;
    grid.seats = std::max<qint32>(seats, 0);
    if (hours.empty() || hours.front().start >= end)
        return grid;
    // With no seat count, no count below the qint32 maximum reaches this threshold.
    const qint32 threshold = seats > 0 ? seats : std::numeric_limits<qint32>::max();
    const int readable = series.firstReadable();
    const int first = std::max(series.lowerBound(hours.front().start), readable);
    // The count open at the first hour's start comes from the last readable sample before it, or 0
    // if there is none.
    qint32 sessions = first > readable ? series.sessions(first - 1) : 0;
    SampleSeries::Cursor c(series, first);
    for (std::size_t h = 0; h < hours.size(); ++h) {
        BusyCell &cell = grid.cells[std::size_t(hours[h].cell)];
        const qint64 to = h + 1 < hours.size() ? std::min(hours[h + 1].start, end) : end;
        qint64 last = hours[h].start;
        if (to <= last)
            break;
        cell.seconds += to - last;
        cell.peak = std::max(cell.peak, sessions);
        for (; !c.atEnd() && c.time() < to; c.next()) {
            // The count set at `last` holds until this sample. With threshold 5 and 5 sessions
            // from 10:00 to a sample at 10:20, this adds 1200 seconds.
            cell.secondsAtLimit += sessions >= threshold ? c.time() - last : 0;
            last = c.time();
            sessions = c.sessions();
            cell.peak = std::max(cell.peak, sessions);
        }
        cell.secondsAtLimit += sessions >= threshold ? to - last : 0;
    }
    return grid;
}

BusyMap busyHoursOverRange(const SampleStore &store, qint64 start, qint64 end, qint64 now, const SeatCounts &seats)
{
    const qint64 stop = rangeStop(store, end, now);
    const std::vector<LocalHour> hours = localHours(start, stop);
    BusyMap out;
    for (int k = 0; k < store.keyCount(); ++k)
        out.insert(store.keyText(k), busyHours(store.seriesAt(k), hours, stop, seats.value(store.keyText(k))));
    return out;
}
