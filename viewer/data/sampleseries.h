#pragma once

#include <QtGlobal>

#include <cstddef>
#include <vector>

// One key's series of active-client samples, ascending by time, stored as
// changes: each sample keeps its time, its number of open sessions and the
// clients whose session count differs from the sample before it. A full
// client map is rebuilt only when asked for, from the nearest stored
// snapshot. Clients are numbers into the owning store's client table.
class SampleSeries
{
public:
    struct Change
    {
        quint32 client;   // resetMark: every client's count drops to 0
        qint32 count;     // the client's count from here on; 0 = no session
    };
    static constexpr quint32 resetMark = 0xffffffffu;

    // The clients of one sample: count per client number, and the list of
    // clients with a count of at least 1.
    class State
    {
    public:
        qint32 count(quint32 client) const
        {
            return client < counts.size() ? counts[client] : 0;
        }
        const std::vector<quint32> &present() const { return clients; }
        void set(quint32 client, qint32 count);
        void clear();
        void apply(const Change &change)
        {
            if (change.client == resetMark)
                clear();
            else
                set(change.client, change.count);
        }

    private:
        std::vector<qint32> counts;
        std::vector<qint32> where;   // index into clients, -1 when absent
        std::vector<quint32> clients;
    };

    // Walks a series, rebuilding the state after any sample.
    class Reader
    {
    public:
        explicit Reader(const SampleSeries &series) : series(series) {}
        void moveTo(int index);   // state after sample `index`
        int index() const { return current; }
        const State &state() const { return st; }

    private:
        const SampleSeries &series;
        State st;
        int current = -1;
    };

    int size() const { return int(times.size()); }
    bool isEmpty() const { return times.empty(); }
    qint64 time(int i) const { return times[std::size_t(i)]; }
    qint32 sessions(int i) const { return sessionCounts[std::size_t(i)]; }
    // First sample whose time is not less than t (size() when none).
    int lowerBound(qint64 t) const;

    // The changes of sample i.
    const Change *changesBegin(int i) const { return changes.data() + firstChange[std::size_t(i)]; }
    const Change *changesEnd(int i) const
    {
        return changes.data() + (std::size_t(i) + 1 < firstChange.size()
                                 ? firstChange[std::size_t(i) + 1] : changes.size());
    }

    // Building: a new sample, then its changes.
    void beginSample(qint64 t, qint32 sessions);
    void addChange(quint32 client, qint32 count) { changes.push_back(Change{client, count}); }
    void setLastSessions(qint32 sessions) { sessionCounts.back() = sessions; }
    qint64 lastTime() const { return times.back(); }

    // Snapshots for Reader; call once the series is complete.
    void buildIndex();
    void clear();
    void shrinkToFit();

private:
    static constexpr int snapshotInterval = 128;

    std::vector<qint64> times;
    std::vector<qint32> sessionCounts;
    std::vector<std::size_t> firstChange;
    std::vector<Change> changes;
    // snapshots[j]: the clients before sample j * snapshotInterval.
    std::vector<std::vector<Change>> snapshots;
};
