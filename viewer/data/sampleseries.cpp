#include "sampleseries.h"

#include <algorithm>

void SampleSeries::State::set(quint32 client, qint32 count)
{
    if (client >= counts.size()) {
        if (count <= 0)
            return;
        const std::size_t n = std::max<std::size_t>(client + 1, counts.size() * 2);
        counts.resize(n, 0);
        where.resize(n, -1);
    }
    counts[client] = count > 0 ? count : 0;
    if (count > 0) {
        if (where[client] < 0) {
            where[client] = qint32(clients.size());
            clients.push_back(client);
        }
    } else if (where[client] >= 0) {
        const qint32 at = where[client];
        const quint32 moved = clients.back();
        clients[std::size_t(at)] = moved;
        where[moved] = at;
        clients.pop_back();
        where[client] = -1;
    }
}

void SampleSeries::State::clear()
{
    for (quint32 c : clients) {
        counts[c] = 0;
        where[c] = -1;
    }
    clients.clear();
}

void SampleSeries::Reader::moveTo(int index)
{
    if (index < 0) {
        st.clear();
        current = -1;
        return;
    }
    const int snapshot = std::min(index / snapshotInterval, int(series.snapshots.size()) - 1);
    const int snapshotStart = snapshot * snapshotInterval;
    // Start over from a snapshot when going back, or when it saves walking.
    if (snapshot >= 0 && (index < current || snapshotStart > current)) {
        st.clear();
        for (const Change &c : series.snapshots[std::size_t(snapshot)])
            st.set(c.client, c.count);
        current = snapshotStart - 1;
    } else if (index < current) {
        st.clear();
        current = -1;
    }
    for (int i = current + 1; i <= index; ++i) {
        for (const Change *c = series.changesBegin(i), *e = series.changesEnd(i); c != e; ++c)
            st.apply(*c);
    }
    current = index;
}

int SampleSeries::lowerBound(qint64 t) const
{
    return int(std::lower_bound(times.begin(), times.end(), t) - times.begin());
}

void SampleSeries::beginSample(qint64 t, qint32 sessions)
{
    times.push_back(t);
    sessionCounts.push_back(sessions);
    firstChange.push_back(changes.size());
}

void SampleSeries::buildIndex()
{
    snapshots.clear();
    State st;
    for (int i = 0; i < size(); ++i) {
        if (i % snapshotInterval == 0) {
            std::vector<Change> snap;
            snap.reserve(st.present().size());
            for (quint32 c : st.present())
                snap.push_back(Change{c, st.count(c)});
            snapshots.push_back(std::move(snap));
        }
        for (const Change *c = changesBegin(i), *e = changesEnd(i); c != e; ++c)
            st.apply(*c);
    }
}

void SampleSeries::clear()
{
    *this = SampleSeries();
}

void SampleSeries::shrinkToFit()
{
    times.shrink_to_fit();
    sessionCounts.shrink_to_fit();
    firstChange.shrink_to_fit();
    changes.shrink_to_fit();
}
