#pragma once

#include "plotseries.h"
#include "sampleseries.h"

#include <QtGlobal>

#include <vector>

class SampleStore;

// Use of one key in one stretch of time [start, end): the series read as a
// step function, each sample's session count holding from its second until
// the next sample (the last one until the end of the stretch), and the count
// of the last sample before the stretch holding at its start.
struct PeriodUsage
{
    qint32 peak = 0;              // most open sessions at any instant
    qint64 peakAt = 0;            // first instant with `peak` sessions
    qint64 sessionSeconds = 0;    // integral of the session count, in seconds
    qint32 clients = 0;           // distinct clients with a session open at some instant
    qint64 secondsAtSeats = 0;    // seconds with at least `seats` sessions (0 when seats is 0)
    qint64 secondsInUse = 0;      // seconds with at least one session
};

// The use in every stretch [edges[k], edges[k + 1]) of ascending `edges`, in
// one walk over the samples from the last one before edges.front(). The
// count carried in at a stretch's start counts for its peak and its clients
// even when a sample falls on that very second (the events of a second
// happen during it). A client that opened and closed its session within one
// second is in no sample and is not counted. Samples whose time stamp could
// not be read count for nothing. `seats` 0 leaves secondsAtSeats at 0.
std::vector<PeriodUsage> usageByPeriod(const SampleSeries &series, const std::vector<qint64> &edges,
                                       qint32 seats = 0);

// Time spent at or above each session count in [start, end), read as
// usageByPeriod reads the series (what is open at `start` counts from
// there, the last sample holds to `end`, unreadable samples count for
// nothing). Element n is the seconds with n or more open sessions; element
// 0 is the length of the stretch. The vector ends at the highest count held
// for at least one second, so every element after the first is positive.
std::vector<qint64> secondsAtOrAbove(const SampleSeries &series, qint64 start, qint64 end);

// From secondsAtOrAbove's result: the fewest seats N that leave at most
// `percent` % of the time in use (element 1) with more than N sessions open;
// 0 when there was no session at all.
qint32 seatsCovering(const std::vector<qint64> &secondsAtOrAbove, int percent);

// The seconds at the limit of `seats` from secondsAtOrAbove's result: those
// with `seats` or more sessions open (0 when `seats` is 0 or was never
// reached).
qint64 secondsAtLimit(const std::vector<qint64> &secondsAtOrAbove, qint32 seats);

// Where a range that ends at `end` stops when asked at `now`: at `end`, but
// not past the present (nor before the end of the log's last second, when
// the log runs ahead of the clock).
qint64 rangeStop(const SampleStore &store, qint64 end, qint64 now);

// secondsAtOrAbove for every key with samples ("total" included) over
// [start, rangeStop(end, now)): the range of the usage report.
SeatNeedMap seatNeedOverRange(const SampleStore &store, qint64 start, qint64 end, qint64 now);
