/*
 * Derives per-key seat counts from label settings, adds a summed total key when every key has
 * seats, and measures how long each key's session count stood at or above its seats within a
 * range. walkCounts cuts a series into consecutive constant-count pieces; addStretch joins
 * touching at-limit pieces.
 */
#include "seatlimit.h"

#include "labelsettings.h"
#include "periodusage.h"
#include "samplestore.h"

#include <algorithm>
#include <limits>

namespace {

const QByteArray totalKey("total");

// Calls `piece(sessions, from, to)` for every stretch [from, to) of
// [start, end) over which the count holds, in order.
template <typename Piece>
void walkCounts(const SampleSeries &series, qint64 start, qint64 end, Piece piece)
{
    if (end <= start)
        return;
    const int readable = series.firstReadable();
    // Samples before firstReadable() have no instant and are never walked. Example: samples at 10
    // with 2 sessions and 20 with 5, range [15, 30): the walk starts at 20 with 2 sessions from
    // the sample at 10, giving (2, 15, 20) then (5, 20, 30). With no readable sample before the
    // range, the count starts at 0.
    const int first = std::max(series.lowerBound(start), readable);
    qint32 sessions = first > readable ? series.sessions(first - 1) : 0;
    qint64 since = start;
    for (SampleSeries::Cursor c(series, first); !c.atEnd() && c.time() < end; c.next()) {
        // A sample exactly at since would make an empty piece, so none is made.
        if (c.time() > since)
            piece(sessions, since, c.time());
        since = c.time();
        sessions = c.sessions();
    }
    piece(sessions, since, end);
}

// Adds [from, to) to ascending stretches, joined to the last one it touches.
void addStretch(std::vector<Stretch> &stretches, qint64 from, qint64 to)
{
    // Pieces end where the next begins, so [15, 20) and [20, 30) become [15, 30).
    if (!stretches.empty() && stretches.back().end == from)
        stretches.back().end = to;
    else
        stretches.push_back(Stretch{from, to});
}

} // namespace

SeatCounts seatCounts(const LabelSettings &settings)
{
    SeatCounts out;
    for (auto it = settings.seats.cbegin(); it != settings.seats.cend(); ++it) {
        // Counts of zero or less are left out, so such a key gets no limit.
        if (it.value() > 0)
            out.insert(it.key().toUtf8(), qint32(it.value()));
    }
    return out;
}

SeatCounts withTotalSeats(const SampleStore &store, SeatCounts seats)
{
    if (seats.contains(totalKey))
        return seats;
    qint64 sum = 0;
    bool everyKey = false;
    for (int k = 0; k < store.keyCount(); ++k) {
        const QByteArray &key = store.keyText(k);
        if (key == totalKey)
            continue;
        // value() gives 0 for a key without seats, which leaves the total out.
        const qint32 n = seats.value(key);
        if (n < 1)
            return seats;
        sum += n;
        everyKey = true;
    }
    // everyKey stays false when total is the only key, so no total of 0 is added. Example: a = 3
    // and b = 4 give total 7.
    if (everyKey && sum <= std::numeric_limits<qint32>::max())
        seats.insert(totalKey, qint32(sum));
    return seats;
}

std::vector<Stretch> atLimitStretches(const SampleSeries &series, qint64 start, qint64 end, qint32 seats)
{
    std::vector<Stretch> out;
    if (seats < 1)
        return out;
    walkCounts(series, start, end, [&](qint32 sessions, qint64 from, qint64 to) {
        if (sessions >= seats)
            addStretch(out, from, to);
    });
    return out;
}

LimitMap limitsOverRange(const SampleStore &store, qint64 start, qint64 end, qint64 now, const SeatCounts &seats)
{
    const qint64 stop = rangeStop(store, end, now);
    LimitMap out;
    for (int k = 0; k < store.keyCount(); ++k) {
        const qint32 n = seats.value(store.keyText(k));
        if (n < 1)
            continue;
        KeyLimit limit;
        limit.seats = n;
        walkCounts(store.seriesAt(k), start, stop, [&](qint32 sessions, qint64 from, qint64 to) {
            limit.secondsInUse += sessions > 0 ? to - from : 0;
            if (sessions >= n) {
                limit.secondsAtLimit += to - from;
                addStretch(limit.stretches, from, to);
            }
        });
        out.insert(store.keyText(k), std::move(limit));
    }
    return out;
}
