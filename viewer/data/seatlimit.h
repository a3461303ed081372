#pragma once

#include <QByteArray>
#include <QHash>
#include <QtGlobal>

#include <vector>

class SampleSeries;
class SampleStore;
struct LabelSettings;

// Key text -> seats owned, for the keys whose count is known (at least 1).
using SeatCounts = QHash<QByteArray, qint32>;

// The counts of conf.ini's [Seats], by key text (the serial as UTF-8).
SeatCounts seatCounts(const LabelSettings &settings);

// `seats` with a count for "total": the sum of the keys' counts when every
// key of the store (but "total") has one. A count given for "total" itself
// is kept as it is.
SeatCounts withTotalSeats(const SampleStore &store, SeatCounts seats);

// A stretch of time [start, end), in seconds since the epoch.
struct Stretch
{
    qint64 start = 0;
    qint64 end = 0;
    bool operator==(const Stretch &other) const { return start == other.start && end == other.end; }
};

// The stretches of [start, end) in which the key had `seats` or more open
// sessions (at the limit), in order, none touching the next. The series is
// read as usageByPeriod reads it: what is open at `start` counts from
// there, each count holds until the next sample, the last one until `end`,
// and samples whose time stamp could not be read count for nothing. None
// when `seats` is below 1.
std::vector<Stretch> atLimitStretches(const SampleSeries &series, qint64 start, qint64 end, qint32 seats);

// One key against its seats over a range.
struct KeyLimit
{
    qint32 seats = 0;
    qint64 secondsAtLimit = 0;          // with `seats` or more sessions open
    qint64 secondsInUse = 0;            // with at least one session open
    std::vector<Stretch> stretches;     // those at the limit
};
using LimitMap = QHash<QByteArray, KeyLimit>;

// For every key of the store with a count in `seats` ("total" included when
// it has one; see withTotalSeats), over [start, rangeStop(end, now)).
LimitMap limitsOverRange(const SampleStore &store, qint64 start, qint64 end, qint64 now, const SeatCounts &seats);
