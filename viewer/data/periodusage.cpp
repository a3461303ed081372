#include "periodusage.h"

#include <algorithm>

std::vector<PeriodUsage> usageByPeriod(const SampleSeries &series, const std::vector<qint64> &edges,
                                       qint32 seats)
{
    std::vector<PeriodUsage> result;
    if (edges.size() < 2)
        return result;
    result.resize(edges.size() - 1);

    // What is open at the first edge: the state after the last sample before it.
    const int first = series.lowerBound(edges.front());
    SampleSeries::State state;
    qint32 sessions = 0;
    if (first > 0) {
        SampleSeries::Reader reader(series);
        reader.moveTo(first - 1);
        state = reader.state();
        sessions = series.sessions(first - 1);
    }

    // Per client number: the last stretch it was counted in (+1; 0 = none).
    std::vector<std::size_t> countedIn;
    auto count = [&](quint32 client, std::size_t period, PeriodUsage &u) {
        if (client >= countedIn.size())
            countedIn.resize(std::max<std::size_t>(std::size_t(client) + 1, countedIn.size() * 2), 0);
        if (countedIn[client] != period + 1) {
            countedIn[client] = period + 1;
            ++u.clients;
        }
    };

    SampleSeries::Cursor c(series, first);
    for (std::size_t k = 0; k + 1 < edges.size(); ++k) {
        PeriodUsage &u = result[k];
        const qint64 end = edges[k + 1];
        qint64 last = edges[k];
        u.peak = sessions;
        u.peakAt = last;
        for (quint32 client : state.present())
            count(client, k, u);
        for (; !c.atEnd() && c.time() < end; c.next()) {
            const qint64 t = c.time();
            u.sessionSeconds += qint64(sessions) * (t - last);
            if (seats > 0 && sessions >= seats)
                u.secondsAtSeats += t - last;
            last = t;
            // The changes of one sample may touch a client more than once:
            // what counts is its count after all of them.
            const std::vector<SampleSeries::Change> &changes = c.changes();
            for (const SampleSeries::Change &change : changes)
                state.apply(change);
            for (const SampleSeries::Change &change : changes) {
                if (change.client != SampleSeries::resetMark && state.count(change.client) > 0)
                    count(change.client, k, u);
            }
            sessions = c.sessions();
            if (sessions > u.peak) {
                u.peak = sessions;
                u.peakAt = t;
            }
        }
        u.sessionSeconds += qint64(sessions) * (end - last);
        if (seats > 0 && sessions >= seats)
            u.secondsAtSeats += end - last;
    }
    return result;
}
