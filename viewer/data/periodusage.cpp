#include "periodusage.h"

#include "samplestore.h"

#include <algorithm>
#include <limits>
#include <unordered_map>

namespace {

// Which stretches each client has a session in, worked out lazily: a client
// is credited with the stretches it spent present only when its count
// changes (or at the end), so the walk does nothing per stretch for the
// clients that stay. A reset (every client's count to 0) starts a new epoch;
// a client's count from an older epoch was cut at that epoch's reset.
class ClientCredit
{
public:
    explicit ClientCredit(std::vector<PeriodUsage> &usage) : usage(usage) {}

    // Present at the first stretch's start.
    void carriedIn(quint32 client, qint32 count) { at(client).count = count; }

    void reset(std::size_t period)
    {
        resetPeriod.push_back(qint32(period));
        ++epoch;
    }

    // The client's count after a sample in `period`. Whether a client was
    // or is present follows no pattern, so this is written without branches
    // on it: a client present before is counted in every stretch since the
    // last one it is counted in, one that appears in this one. Returns what
    // to add to the clients of `period` (the caller sums that up).
    qint32 change(quint32 client, qint32 count, std::size_t period)
    {
        Track &c = current(at(client));
        const qint32 now = qint32(period);
        const qint32 last = c.lastCounted;
        const bool was = c.count > 0;
        const qint32 from = was ? last + 1 : std::max(last + 1, now);
        const qint32 to = was || count > 0 ? now : last;
        if (to > from)
            creditRange(from, to - 1);
        c.lastCounted = std::max(last, to);
        c.count = count;
        return to >= from ? 1 : 0;
    }

    // Every client still present is present to the end.
    void finish()
    {
        const qint32 last = qint32(usage.size()) - 1;
        for (Track &track : tracks) {
            Track &c = current(track);
            if (c.count > 0)
                credit(c, last);
        }
    }

private:
    // A client never seen is a track of count 0, which fits any epoch.
    struct Track
    {
        qint32 count = 0;
        quint32 epoch = 0;
        qint32 lastCounted = -1;   // the last stretch it is counted in
    };

    // The common paths stay small enough to be inlined in the walk; the
    // rare ones are calls.
    Track &at(quint32 client)
    {
        if (client >= tracks.size())
            grow(client);
        return tracks[client];
    }

    // The track brought to the present epoch.
    Track &current(Track &c)
    {
        if (c.epoch != epoch)
            catchUp(c);
        return c;
    }

    Q_NEVER_INLINE void grow(quint32 client)
    {
        tracks.resize(std::max<std::size_t>(std::size_t(client) + 1, tracks.size() * 2));
    }

    Q_NEVER_INLINE void catchUp(Track &c)
    {
        if (c.count > 0)
            credit(c, resetPeriod[c.epoch]);
        c.count = 0;
        c.epoch = epoch;
    }

    // Present without a break from its last counted stretch to `period`.
    void credit(Track &c, qint32 period)
    {
        creditRange(c.lastCounted + 1, period);
        c.lastCounted = std::max(c.lastCounted, period);
    }

    Q_NEVER_INLINE void creditRange(qint32 from, qint32 to)
    {
        for (qint32 p = from; p <= to; ++p)
            ++usage[std::size_t(p)].clients;
    }

    std::vector<PeriodUsage> &usage;
    std::vector<Track> tracks;
    std::vector<qint32> resetPeriod;   // [e]: stretch of the reset that ended epoch e
    quint32 epoch = 0;
};

// The changes that matter of the open last sample, which is not compacted
// yet: those after its last reset (and whether there was one), and of
// several changes of one client the last.
std::vector<SampleSeries::Change> finalChanges(const std::vector<SampleSeries::Change> &changes, bool &reset)
{
    std::size_t start = 0;
    reset = false;
    for (std::size_t j = changes.size(); j-- > 0;) {
        if (changes[j].client == SampleSeries::resetMark) {
            start = j + 1;
            reset = true;
            break;
        }
    }
    std::unordered_map<quint32, std::size_t> lastOf;
    for (std::size_t j = start; j < changes.size(); ++j)
        lastOf[changes[j].client] = j;
    std::vector<SampleSeries::Change> out;
    for (std::size_t j = start; j < changes.size(); ++j) {
        if (lastOf[changes[j].client] == j)
            out.push_back(changes[j]);
    }
    return out;
}

} // namespace

std::vector<PeriodUsage> usageByPeriod(const SampleSeries &series, const std::vector<qint64> &edges,
                                       qint32 seats)
{
    std::vector<PeriodUsage> result;
    if (edges.size() < 2)
        return result;
    result.resize(edges.size() - 1);
    ClientCredit clients(result);

    // What is open at the first edge: the state after the last readable
    // sample before it (nothing before the first readable one).
    const int readable = series.firstReadable();
    const int first = std::max(series.lowerBound(edges.front()), readable);
    qint32 sessions = 0;
    if (first > readable) {
        SampleSeries::Reader reader(series);
        reader.moveTo(first - 1);
        for (quint32 client : reader.state().present())
            clients.carriedIn(client, reader.state().count(client));
        sessions = series.sessions(first - 1);
    }

    const int lastSample = series.size() - 1;
    const qint32 threshold = seats > 0 ? seats : std::numeric_limits<qint32>::max();
    SampleSeries::Cursor c(series, first);
    for (std::size_t k = 0; k + 1 < edges.size(); ++k) {
        PeriodUsage &u = result[k];
        const qint64 end = edges[k + 1];
        qint64 last = edges[k];
        qint32 appeared = 0;
        u.peak = sessions;
        u.peakAt = last;
        for (; !c.atEnd() && c.time() < end; c.next()) {
            const qint64 t = c.time();
            u.sessionSeconds += qint64(sessions) * (t - last);
            u.secondsAtSeats += sessions >= threshold ? t - last : 0;
            u.secondsInUse += sessions > 0 ? t - last : 0;
            last = t;
            if (c.index() < lastSample) {
                // Packed: each client once, after the sample's reset.
                for (const SampleSeries::Change &change : c.changes()) {
                    if (change.client == SampleSeries::resetMark)
                        clients.reset(k);
                    else
                        appeared += clients.change(change.client, change.count, k);
                }
            } else {
                bool reset;
                const std::vector<SampleSeries::Change> changes = finalChanges(c.changes(), reset);
                if (reset)
                    clients.reset(k);
                for (const SampleSeries::Change &change : changes)
                    appeared += clients.change(change.client, change.count, k);
            }
            sessions = c.sessions();
            if (sessions > u.peak) {
                u.peak = sessions;
                u.peakAt = t;
            }
        }
        u.clients += appeared;
        u.sessionSeconds += qint64(sessions) * (end - last);
        u.secondsAtSeats += sessions >= threshold ? end - last : 0;
        u.secondsInUse += sessions > 0 ? end - last : 0;
    }
    clients.finish();
    return result;
}

std::vector<qint64> secondsAtOrAbove(const SampleSeries &series, qint64 start, qint64 end)
{
    // First the seconds at each exact count, then summed from the top.
    std::vector<qint64> result(1, 0);
    if (end <= start)
        return result;
    auto add = [&result](qint32 sessions, qint64 seconds) {
        if (seconds <= 0)
            return;
        const std::size_t n = std::size_t(std::max<qint32>(sessions, 0));
        if (n >= result.size())
            result.resize(n + 1, 0);
        result[n] += seconds;
    };

    const int readable = series.firstReadable();
    const int first = std::max(series.lowerBound(start), readable);
    qint32 sessions = first > readable ? series.sessions(first - 1) : 0;
    qint64 last = start;
    for (SampleSeries::Cursor c(series, first); !c.atEnd() && c.time() < end; c.next()) {
        add(sessions, c.time() - last);
        last = c.time();
        sessions = c.sessions();
    }
    add(sessions, end - last);

    for (std::size_t n = result.size() - 1; n-- > 0;)
        result[n] += result[n + 1];
    return result;
}

qint32 seatsCovering(const std::vector<qint64> &secondsAtOrAbove, int percent)
{
    const qint32 peak = qint32(secondsAtOrAbove.size()) - 1;
    if (peak < 1)
        return 0;
    const qint64 inUse = secondsAtOrAbove[1];
    for (qint32 n = 1; n < peak; ++n) {
        if (secondsAtOrAbove[std::size_t(n) + 1] * 100 <= qint64(percent) * inUse)
            return n;
    }
    return peak;
}

qint64 secondsAtLimit(const std::vector<qint64> &secondsAtOrAbove, qint32 seats)
{
    return seats > 0 && std::size_t(seats) < secondsAtOrAbove.size() ? secondsAtOrAbove[std::size_t(seats)] : 0;
}

qint64 rangeStop(const SampleStore &store, qint64 end, qint64 now)
{
    qint64 last = std::numeric_limits<qint64>::min();
    for (int k = 0; k < store.keyCount(); ++k) {
        const SampleSeries &s = store.seriesAt(k);
        if (s.firstReadable() < s.size())
            last = std::max(last, s.lastTime());
    }
    return last == std::numeric_limits<qint64>::min() ? std::min(end, now) : std::min(end, std::max(now, last + 1));
}

SeatNeedMap seatNeedOverRange(const SampleStore &store, qint64 start, qint64 end, qint64 now)
{
    const qint64 stop = rangeStop(store, end, now);
    SeatNeedMap result;
    for (int k = 0; k < store.keyCount(); ++k) {
        const SampleSeries &s = store.seriesAt(k);
        if (!s.isEmpty())
            result.insert(store.keyText(k), secondsAtOrAbove(s, start, stop));
    }
    return result;
}
