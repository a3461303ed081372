#include "sampleseries.h"

#include <algorithm>
#include <iterator>
#include <unordered_map>

namespace {

void putVarint(std::vector<quint8> &out, quint64 v)
{
    while (v >= 0x80) {
        out.push_back(quint8(v | 0x80));
        v >>= 7;
    }
    out.push_back(quint8(v));
}

quint8 *putVarint(quint8 *out, quint64 v)
{
    while (v >= 0x80) {
        *out++ = quint8(v | 0x80);
        v >>= 7;
    }
    *out++ = quint8(v);
    return out;
}

// The rest of a variable-length integer whose first byte, `first`, said
// that more bytes follow.
quint64 varintRest(const quint8 *&p, quint64 first)
{
    quint64 v = first & 0x7f;
    int shift = 7;
    for (;;) {
        const quint64 b = *p++;
        v |= (b & 0x7f) << shift;
        if (b < 0x80)
            return v;
        shift += 7;
    }
}

quint64 getVarint(const quint8 *&p)
{
    const quint64 v = *p++;
    return v < 0x80 ? v : varintRest(p, v);
}

void skipVarint(const quint8 *&p)
{
    while (*p & 0x80)
        ++p;
    ++p;
}

std::size_t varintLength(quint64 v)
{
    std::size_t n = 1;
    while (v >= 0x80) {
        v >>= 7;
        ++n;
    }
    return n;
}

quint64 zigzag(qint64 v)
{
    return (quint64(v) << 1) ^ quint64(v >> 63);
}


} // namespace

void SampleSeries::State::set(quint32 client, qint32 count)
{
    if (client >= counts.size()) {
        if (count <= 0)
            return;
        const std::size_t n = std::max<std::size_t>(std::size_t(client) + 1, counts.size() * 2);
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

SampleSeries::Cursor::Cursor(const SampleSeries &series, int index)
    : series(&series), i(std::max(index, 0))
{
    if (i >= series.sealedCount) {
        if (i == series.sealedCount && series.hasOpen) {
            t = series.openTime;
            s = series.openSessions;
        }
        return;
    }
    block = int(series.blockOf(i));
    const Block &b = series.blocks[std::size_t(block)];
    p = b.bytes.data() + b.samplesAt;
    blockEnd = b.bytes.data() + b.bytes.size();
    t = b.firstTime;
    s = 0;
    decodeHeader();
    for (int k = i - b.first; k > 0; --k) {
        p = changesEnd;
        decodeHeader();
    }
}

quint64 SampleSeries::Cursor::varintTail(const quint8 *&p, quint64 first)
{
    return varintRest(p, first);
}

const std::vector<SampleSeries::Change> &SampleSeries::Cursor::changes()
{
    if (i >= series->sealedCount)
        return series->openChanges;
    if (!decoded) {
        buffer.clear();
        if (reset)
            buffer.push_back(Change{resetMark, 0});
        const quint8 *q = p;
        while (q < changesEnd) {
            const quint32 client = quint32(varint(q));
            const qint32 count = qint32(varint(q));
            buffer.push_back(Change{client, count});
        }
        decoded = true;
    }
    return buffer;
}

// The next sample when it is the open one or starts a block.
void SampleSeries::Cursor::step()
{
    if (i >= series->sealedCount) {
        ++i;
        return;
    }
    ++i;
    if (i == series->sealedCount) {
        t = series->openTime;
        s = series->openSessions;
        return;
    }
    p = changesEnd;
    if (p == blockEnd) {
        ++block;
        const Block &b = series->blocks[std::size_t(block)];
        p = b.bytes.data() + b.samplesAt;
        blockEnd = b.bytes.data() + b.bytes.size();
        t = b.firstTime;
        s = 0;
    }
    decodeHeader();
}

void SampleSeries::Reader::moveTo(int index)
{
    if (index < 0 || index >= series.size()) {
        st.clear();
        current = -1;
        return;
    }
    const std::size_t b = index < series.sealedCount ? series.blockOf(index) : series.blocks.size();
    const int blockStart = b < series.blocks.size() ? series.blocks[b].first : series.sealedCount;
    int from;
    if (current < index && current >= blockStart - 1) {
        from = current + 1;   // walking on is shorter than starting over
    } else {
        st.clear();
        std::vector<Change> start;
        if (b < series.blocks.size())
            readSnapshot(series.blocks[b], start);
        else if (b > 0)
            start = series.stateAfterBlock(b - 1);
        for (const Change &c : start)
            st.set(c.client, c.count);
        from = blockStart;
    }
    for (Cursor c(series, from); c.index() <= index; c.next()) {
        for (const Change &change : c.changes())
            st.apply(change);
    }
    current = index;
}

qint64 SampleSeries::time(int i) const
{
    return Cursor(*this, i).time();
}

qint32 SampleSeries::sessions(int i) const
{
    return Cursor(*this, i).sessions();
}

std::size_t SampleSeries::blockOf(int i) const
{
    const auto it = std::upper_bound(blocks.begin(), blocks.end(), i,
                                     [](int index, const Block &b) { return index < b.first; });
    return std::size_t(it - blocks.begin()) - 1;
}

int SampleSeries::lowerBound(qint64 t) const
{
    if (!hasOpen)
        return 0;
    if (sealedCount == 0 || t > blocks.back().lastTime)
        return t <= openTime ? sealedCount : size();
    const auto it = std::partition_point(blocks.begin(), blocks.end(),
                                         [t](const Block &b) { return b.lastTime < t; });
    Cursor c(*this, it->first);
    while (c.time() < t)
        c.next();
    return c.index();
}

void SampleSeries::beginSample(qint64 t, qint32 sessions)
{
    if (hasOpen)
        seal();
    hasOpen = true;
    openTime = t;
    openSessions = sessions;
    openChanges.clear();
}

void SampleSeries::readSnapshot(const Block &block, std::vector<Change> &out)
{
    out.clear();
    const quint8 *p = block.bytes.data();
    const quint64 n = getVarint(p);
    out.reserve(std::size_t(n));
    quint32 client = 0;
    for (quint64 k = 0; k < n; ++k) {
        client += quint32(getVarint(p));
        out.push_back(Change{client, qint32(getVarint(p))});
    }
}

std::vector<SampleSeries::Change> SampleSeries::stateAfterBlock(std::size_t b) const
{
    const Block &block = blocks[b];
    std::vector<Change> state;   // sorted by client
    readSnapshot(block, state);
    const quint8 *p = block.bytes.data() + block.samplesAt;
    const auto byClient = [](const Change &a, quint32 client) { return a.client < client; };
    for (int k = 0; k < block.count; ++k) {
        skipVarint(p);
        skipVarint(p);
        const quint64 v = getVarint(p);
        if (v & 1)
            state.clear();
        for (const quint8 *end = p + (v >> 1); p < end;) {
            const quint32 client = quint32(getVarint(p));
            const qint32 count = qint32(getVarint(p));
            const auto it = std::lower_bound(state.begin(), state.end(), client, byClient);
            if (it != state.end() && it->client == client) {
                if (count > 0)
                    it->count = count;
                else
                    state.erase(it);
            } else if (count > 0) {
                state.insert(it, Change{client, count});
            }
        }
    }
    return state;
}

// Packs the open sample. Of its changes only those after the last reset
// matter, and of several changes of one client the last.
void SampleSeries::seal()
{
    std::vector<Change> &v = openChanges;
    std::size_t start = 0;
    bool reset = false;
    for (std::size_t j = v.size(); j-- > 0;) {
        if (v[j].client == resetMark) {
            start = j + 1;
            reset = true;
            break;
        }
    }
    std::size_t end = v.size();
    if (end - start > 1) {
        std::size_t w = start;
        if (end - start <= 16) {
            for (std::size_t j = start; j < end; ++j) {
                bool later = false;
                for (std::size_t k = j + 1; k < end && !later; ++k)
                    later = v[k].client == v[j].client;
                if (!later)
                    v[w++] = v[j];
            }
        } else {
            std::stable_sort(v.begin() + std::ptrdiff_t(start), v.end(),
                             [](const Change &a, const Change &b) { return a.client < b.client; });
            for (std::size_t j = start; j < end; ++j) {
                if (j + 1 < end && v[j + 1].client == v[j].client)
                    continue;
                v[w++] = v[j];
            }
        }
        end = w;
    }

    if (blocks.empty() || blocks.back().count >= blockSamples) {
        std::vector<Change> snapshot;
        if (!blocks.empty()) {
            snapshot = stateAfterBlock(blocks.size() - 1);
            blocks.back().bytes.shrink_to_fit();
        }
        blocks.emplace_back();
        Block &b = blocks.back();
        b.bytes.reserve(snapshot.size() * 3 + 16);
        putVarint(b.bytes, snapshot.size());
        quint32 previous = 0;
        for (const Change &c : snapshot) {
            putVarint(b.bytes, c.client - previous);
            putVarint(b.bytes, quint64(c.count));
            previous = c.client;
        }
        b.samplesAt = quint32(b.bytes.size());
        b.first = sealedCount;
        b.firstTime = openTime;
        b.lastTime = openTime;
        b.lastSessions = 0;
    }
    Block &b = blocks.back();
    std::size_t changeBytes = 0;
    for (std::size_t j = start; j < end; ++j)
        changeBytes += varintLength(v[j].client) + varintLength(quint64(std::max(v[j].count, 0)));
    // The header (at most 10 bytes a number) and the changes, through a
    // buffer on the stack when small.
    quint8 small[96];
    std::vector<quint8> large;
    if (30 + changeBytes > sizeof small)
        large.resize(30 + changeBytes);
    quint8 *const begin = large.empty() ? small : large.data();
    quint8 *out = begin;
    out = putVarint(out, quint64(openTime - b.lastTime));
    out = putVarint(out, zigzag(qint64(openSessions) - (b.count ? b.lastSessions : 0)));
    out = putVarint(out, (quint64(changeBytes) << 1) | (reset ? 1 : 0));
    for (std::size_t j = start; j < end; ++j) {
        out = putVarint(out, v[j].client);
        out = putVarint(out, quint64(std::max(v[j].count, 0)));
    }
    b.bytes.insert(b.bytes.end(), begin, out);
    b.lastTime = openTime;
    b.lastSessions = openSessions;
    ++b.count;
    ++sealedCount;
    openChanges.clear();
}

// Rewrites the series from the block of the first replaced time on, up to
// the first block after the last replaced time; the blocks after that are
// kept as they are. A sample that follows its old predecessor keeps its
// changes; every other one starts from its full client list.
void SampleSeries::merge(const Replacements &replacements)
{
    if (replacements.empty())
        return;
    const int first = lowerBound(replacements.begin()->first);
    const std::size_t b = first < sealedCount ? blockOf(first) : blocks.size();
    std::vector<Change> start;
    if (b < blocks.size())
        readSnapshot(blocks[b], start);
    else if (b > 0)
        start = stateAfterBlock(b - 1);
    const int from = b < blocks.size() ? blocks[b].first : sealedCount;

    SampleSeries out;
    out.blocks.assign(std::make_move_iterator(blocks.begin()),
                      std::make_move_iterator(blocks.begin() + std::ptrdiff_t(b)));
    out.sealedCount = from;
    State old;
    for (const Change &c : start)
        old.set(c.client, c.count);

    auto r = replacements.begin();
    bool followsOld = true;
    Cursor c(*this, from);
    while (!c.atEnd() || r != replacements.end()) {
        if (r != replacements.end() && (c.atEnd() || r->first <= c.time())) {
            out.beginSample(r->first, r->second.sessions);
            out.addChange(resetMark, 0);
            for (const Change &change : r->second.clients)
                out.addChange(change.client, change.count);
            if (!c.atEnd() && r->first == c.time()) {
                for (const Change &change : c.changes())
                    old.apply(change);
                c.next();
            }
            ++r;
            followsOld = false;
            continue;
        }
        if (r == replacements.end() && followsOld && c.index() < sealedCount && c.index() > from) {
            const std::size_t k = blockOf(c.index());
            if (blocks[k].first == c.index()) {
                // Nothing more to replace: the rest stays as it is.
                out.seal();
                const int shift = out.sealedCount - blocks[k].first;
                for (std::size_t j = k; j < blocks.size(); ++j) {
                    blocks[j].first += shift;
                    out.blocks.push_back(std::move(blocks[j]));
                }
                out.sealedCount = sealedCount + shift;
                out.hasOpen = hasOpen;
                out.openTime = openTime;
                out.openSessions = openSessions;
                out.openChanges = std::move(openChanges);
                break;
            }
        }
        const std::vector<Change> &changes = c.changes();
        for (const Change &change : changes)
            old.apply(change);
        out.beginSample(c.time(), c.sessions());
        if (followsOld) {
            for (const Change &change : changes)
                out.addChange(change.client, change.count);
        } else {
            out.addChange(resetMark, 0);
            for (quint32 client : old.present())
                out.addChange(client, old.count(client));
        }
        followsOld = true;
        c.next();
    }
    *this = std::move(out);
}

SampleSeries::Mark SampleSeries::mark() const
{
    Mark m;
    m.blocks = blocks.size();
    if (!blocks.empty()) {
        const Block &b = blocks.back();
        m.lastBytes = b.bytes.size();
        m.lastCount = b.count;
        m.lastBlockTime = b.lastTime;
        m.lastBlockSessions = b.lastSessions;
    }
    m.sealedCount = sealedCount;
    m.hasOpen = hasOpen;
    m.openTime = openTime;
    m.openSessions = openSessions;
    m.openChanges = openChanges;
    return m;
}

void SampleSeries::rollback(const Mark &m)
{
    blocks.resize(m.blocks);
    if (!blocks.empty()) {
        Block &b = blocks.back();
        b.bytes.resize(m.lastBytes);
        b.count = m.lastCount;
        b.lastTime = m.lastBlockTime;
        b.lastSessions = m.lastBlockSessions;
    }
    sealedCount = m.sealedCount;
    hasOpen = m.hasOpen;
    openTime = m.openTime;
    openSessions = m.openSessions;
    openChanges = m.openChanges;
}

void SampleSeries::clear()
{
    *this = SampleSeries();
}

std::size_t SampleSeries::storedBytes() const
{
    std::size_t n = sizeof(*this) + blocks.capacity() * sizeof(Block)
            + openChanges.capacity() * sizeof(Change);
    for (const Block &b : blocks)
        n += b.bytes.capacity();
    return n;
}
