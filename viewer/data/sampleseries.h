#pragma once

#include "clientcounts.h"

#include <QtGlobal>

#include <cstddef>
#include <map>
#include <memory>
#include <vector>

// One key's series of active-client samples, ascending by time, at most one
// sample a second. Each sample has its time, its number of open sessions and
// the clients whose session count differs from the sample before it.
//
// Read interface (stable; the views, the queries and report tools use it):
//   size(), isEmpty(), time(i), sessions(i), lastTime(), lowerBound(t);
//   Cursor: walks the samples in order from any index, with each sample's
//           time, sessions and changes (cheap per step);
//   Reader: rebuilds the clients present after any sample (State).
// time(i) and sessions(i) decode from the start of i's block (at most
// blockSamples steps); walk with a Cursor to read many samples in a row.
//
// Storage: samples are packed into blocks of up to blockSamples samples. A
// block starts with the clients present before its first sample (the
// snapshot Reader starts from), then per sample: the time step, the change of the
// session count, the length in bytes of its changes (and whether the sample
// starts from no clients) and every change as client number and count, all
// as variable-length integers. A typical sample takes 5 to 8 bytes. Blocks
// lie one after the other in chunks of memory that grow with the series, so
// packing a sample does not reallocate; the series keeps the clients present
// after its last packed sample, which starts the next block.
//
// The last sample stays unpacked (the open sample): more events of its second
// may still change it. It is packed when a later sample begins.
class SampleSeries
{
public:
    struct Change
    {
        quint32 client;   // resetMark: every client's count drops to 0
        qint32 count;     // the client's count from here on; 0 = no session
    };
    static constexpr quint32 resetMark = 0xffffffffu;
    static constexpr int blockSamples = 128;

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

    // Walks the samples in ascending order, starting at sample `index`.
    class Cursor
    {
    public:
        explicit Cursor(const SampleSeries &series, int index = 0);
        bool atEnd() const { return i >= series->size(); }
        int index() const { return i; }
        qint64 time() const { return t; }
        qint32 sessions() const { return s; }
        // The changes of the current sample, in the order they apply.
        const std::vector<Change> &changes();
        void next()
        {
            if (i < series->sealedCount - 1 && changesEnd != blockEnd) {
                ++i;
                p = changesEnd;
                decodeHeader();
            } else {
                step();
            }
        }

    private:
        static quint64 varint(const quint8 *&p)
        {
            const quint64 v = *p++;
            return v < 0x80 ? v : varintTail(p, v);
        }
        static quint64 varintTail(const quint8 *&p, quint64 first);
        void decodeHeader()
        {
            t += qint64(varint(p));
            const quint64 z = varint(p);
            s = qint32(qint64(s) + (qint64(z >> 1) ^ -qint64(z & 1)));
            const quint64 v = varint(p);
            reset = (v & 1) != 0;
            changesEnd = p + (v >> 1);
            decoded = false;
        }
        void step();

        const SampleSeries *series;
        int i = 0;
        int block = 0;
        const quint8 *p = nullptr;           // the current sample's changes
        const quint8 *changesEnd = nullptr;  // and their end
        const quint8 *blockEnd = nullptr;
        qint64 t = 0;
        qint32 s = 0;
        bool reset = false;
        bool decoded = false;
        std::vector<Change> buffer;
    };

    // Rebuilds the state after any sample.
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

    int size() const { return sealedCount + (hasOpen ? 1 : 0); }
    bool isEmpty() const { return !hasOpen; }
    qint64 time(int i) const;
    qint32 sessions(int i) const;
    qint64 lastTime() const { return openTime; }
    // First sample whose time is not less than t (size() when none).
    int lowerBound(qint64 t) const;
    // First sample with a real instant. The samples before it are those of
    // lines whose time stamp could not be read (time -1, sorted first): they
    // keep their place, but stand for no instant. Whatever such a line
    // changed is also in the next sample of its key with a readable time,
    // and a sample that follows one written out of time order (as these
    // are) begins with a reset to its full client list, so a walk may start
    // at firstReadable() from no clients at all.
    int firstReadable() const { return lowerBound(0); }

    // Building. A sample is begun with a time later than lastTime(); its
    // changes follow. The last sample can be amended: more changes, a new
    // session count.
    void beginSample(qint64 t, qint32 sessions);
    void addChange(quint32 client, qint32 count) { openChanges.push_back(Change{client, count}); }
    void setLastSessions(qint32 sessions) { openSessions = sessions; }

    // Samples written out of time order: time -> (sessions, every client
    // present). Merged into the series in one pass; a sample of the same
    // time is replaced.
    struct Replacement
    {
        qint32 sessions = 0;
        std::vector<Change> clients;
    };
    using Replacements = std::map<qint64, Replacement>;
    void merge(const Replacements &replacements);

    // The series as it stands, to return to after samples were only added
    // or amended (not merged).
    struct Mark
    {
        std::size_t blocks = 0;
        std::size_t lastBytes = 0;
        int lastCount = 0;
        qint64 lastBlockTime = 0;
        qint32 lastBlockSessions = 0;
        std::size_t chunks = 0;
        std::size_t backUsed = 0;
        int sealedCount = 0;
        bool hasOpen = false;
        qint64 openTime = 0;
        qint32 openSessions = 0;
        std::vector<Change> openChanges;
    };
    Mark mark() const;
    void rollback(const Mark &mark);

    void clear();
    // Bytes of memory held (an estimate that counts the allocations).
    std::size_t storedBytes() const;

private:
    struct Block
    {
        quint32 chunk = 0;           // its bytes: snapshot, then the samples
        quint32 begin = 0;           // offset in the chunk
        quint32 size = 0;
        quint32 samplesAt = 0;       // offset of the first sample in its bytes
        qint64 firstTime = 0;
        qint64 lastTime = 0;         // of its last sample
        qint32 lastSessions = 0;
        int first = 0;               // index of its first sample
        int count = 0;
    };
    // A piece of memory that holds whole blocks, one after the other.
    struct Chunk
    {
        std::unique_ptr<quint8[]> data;
        std::size_t capacity = 0;
        std::size_t used = 0;
    };

    const quint8 *bytesOf(const Block &b) const { return chunks[b.chunk].data.get() + b.begin; }
    // Room for `n` more bytes at the end of the last block; where they go.
    quint8 *reserveTail(std::size_t n);
    void startBlock();

    // The block that holds sample i (i < sealedCount).
    std::size_t blockOf(int i) const;

    void seal();
    void compact();
    // The clients present after the last sample of block b, sorted.
    std::vector<Change> stateAfterBlock(std::size_t b) const;
    void readSnapshot(const Block &block, std::vector<Change> &out) const;

    std::vector<Block> blocks;   // of at most blockSamples samples each
    std::vector<Chunk> chunks;
    std::size_t chunkBytes = 0;  // held by the chunks
    std::size_t deadBytes = 0;   // of blocks that merges replaced
    // The clients present after the last packed sample (when tailKnown;
    // otherwise read back from the last block when needed).
    ClientCounts tail;
    bool tailKnown = true;
    int sealedCount = 0;
    bool hasOpen = false;
    qint64 openTime = 0;
    qint32 openSessions = 0;
    std::vector<Change> openChanges;
};
