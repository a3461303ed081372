/*
 * Stores a series of session samples in packed byte form and reads it back. Sealed samples are
 * grouped into blocks of variable-length integers: each block opens with a sorted, gap-coded
 * snapshot of the clients present, then per-sample headers (time delta, zigzag session delta,
 * change byte length with a reset bit) and the changed clients, so a sample is rebuilt from its
 * block alone. The last sample stays open as a plain change list until beginSample seals it.
 * Cursor walks samples forward, Reader rebuilds client state, merge rewrites from a block on, and
 * mark/rollback return to an earlier end.
 */
#include "sampleseries.h"

#include <algorithm>
#include <iterator>
#include <unordered_map>

namespace {

// Seven bits a byte, lowest first, the high bit set on every byte but the last: 300 is written
// 0xAC 0x02, and a 64-bit value takes at most 10 bytes.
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
    // The first byte gives the lowest seven bits; each further byte fills the next seven, until a
    // byte below 0x80 ends the number.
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
    // A value below 0x80, the usual case for deltas and small counts, is returned without the
    // call.
    return v < 0x80 ? v : varintRest(p, v);
}

void skipVarint(const quint8 *&p)
{
    // Passes the bytes with the high bit set, then the last one, without decoding them.
    while (*p & 0x80)
        ++p;
    ++p;
}

std::size_t varintLength(quint64 v)
{
    // The bytes putVarint would write: 1 below 128, 2 below 16384, and so on; seal sizes its
    // output with it before writing.
    std::size_t n = 1;
    while (v >= 0x80) {
        v >>= 7;
        ++n;
    }
    return n;
}

quint64 zigzag(qint64 v)
{
    // Maps small values of either sign to small unsigned ones (0 to 0, -1 to 1, 1 to 2, -2 to 3),
    // so a falling session count still packs into one byte.
    return (quint64(v) << 1) ^ quint64(v >> 63);
}


} // namespace

// counts is indexed by client, clients lists the present ones densely and where holds each one's
// position there (-1 when absent), so listing the present clients costs nothing per absent one.
void SampleSeries::State::set(quint32 client, qint32 count)
{
    if (client >= counts.size()) {
        // A count of 0 or less past the arrays is already the stored state; only a positive one
        // grows them, doubling so that new clients stay cheap on average.
        if (count <= 0)
            return;
        const std::size_t n = std::max<std::size_t>(std::size_t(client) + 1, counts.size() * 2);
        counts.resize(n, 0);
        where.resize(n, -1);
    }
    // A negative count is stored as 0, that is, absent.
    counts[client] = count > 0 ? count : 0;
    if (count > 0) {
        if (where[client] < 0) {
            where[client] = qint32(clients.size());
            clients.push_back(client);
        }
    } else if (where[client] >= 0) {
        // Removal moves the last listed client into the freed slot and fixes its position, so the
        // list keeps no order.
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
    // Only listed clients can be nonzero, so clearing costs their number, not the array length;
    // the arrays keep their size.
    for (quint32 c : clients) {
        counts[c] = 0;
        where[c] = -1;
    }
    clients.clear();
}

SampleSeries::Cursor::Cursor(const SampleSeries &series, int index)
    : series(&series), i(std::max(index, 0))
{
    // Past the sealed samples there is at most the open sample, read from the series' fields; any
    // later index is the end.
    if (i >= series.sealedCount) {
        if (i == series.sealedCount && series.hasOpen) {
            t = series.openTime;
            s = series.openSessions;
        }
        return;
    }
    // Times and sessions are stored as deltas within a block, from its firstTime and 0 sessions,
    // so a sealed sample is reached by decoding every header from its block's start.
    block = int(series.blockOf(i));
    const Block &b = series.blocks[std::size_t(block)];
    p = series.bytesOf(b) + b.samplesAt;
    blockEnd = series.bytesOf(b) + b.size;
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
    // The open sample's changes are returned unpacked: a client may occur several times and
    // resetMark anywhere in them.
    if (i >= series->sealedCount)
        return series->openChanges;
    // Decoded once per sample into the reused buffer; a set reset bit becomes a leading resetMark
    // change, so callers meet a reset as one more change.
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
    // At a block's end the next block's deltas start over from its firstTime and 0 sessions, and
    // its snapshot is passed over by starting at samplesAt.
    if (p == blockEnd) {
        ++block;
        const Block &b = series->blocks[std::size_t(block)];
        p = series->bytesOf(b) + b.samplesAt;
        blockEnd = series->bytesOf(b) + b.size;
        t = b.firstTime;
        s = 0;
    }
    decodeHeader();
}

void SampleSeries::Reader::moveTo(int index)
{
    // Out of range leaves an empty state and forgets the position, so the next call starts from a
    // snapshot.
    if (index < 0 || index >= series.size()) {
        st.clear();
        current = -1;
        return;
    }
    // For the open sample b is blocks.size(), whose starting state is the one the last block ends
    // with.
    const std::size_t b = index < series.sealedCount ? series.blockOf(index) : series.blocks.size();
    const int blockStart = b < series.blocks.size() ? series.blocks[b].first : series.sealedCount;
    int from;
    // The state held is walked on when it is behind the target and no earlier than the sample
    // before the block's first: at 70, moving to 75 applies 71 to 75; at 10, moving to 75 in a
    // block starting at 64 reads that block's snapshot instead.
    if (current < index && current >= blockStart - 1) {
        from = current + 1;   // walking on is shorter than starting over
    } else {
        st.clear();
        std::vector<Change> start;
        if (b < series.blocks.size())
            series.readSnapshot(series.blocks[b], start);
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
    // Each call decodes from the start of the sample's block; a loop over many samples should keep
    // one Cursor.
    return Cursor(*this, i).time();
}

qint32 SampleSeries::sessions(int i) const
{
    return Cursor(*this, i).sessions();
}

std::size_t SampleSeries::blockOf(int i) const
{
    // The last block whose first index is at most i: with blocks starting at 0, 64 and 128, i = 70
    // gives upper_bound at the third, so block 1. i must be a sealed index.
    const auto it = std::upper_bound(blocks.begin(), blocks.end(), i,
                                     [](int index, const Block &b) { return index < b.first; });
    return std::size_t(it - blocks.begin()) - 1;
}

int SampleSeries::lowerBound(qint64 t) const
{
    if (!hasOpen)
        return 0;
    // A t after every sealed sample is decided by the open sample alone: its index when t is at
    // most its time, else the end.
    if (sealedCount == 0 || t > blocks.back().lastTime)
        return t <= openTime ? sealedCount : size();
    // Otherwise the first block whose last time reaches t holds the answer, found by binary search
    // on ascending block times, then walked sample by sample.
    const auto it = std::partition_point(blocks.begin(), blocks.end(),
                                         [t](const Block &b) { return b.lastTime < t; });
    Cursor c(*this, it->first);
    while (c.time() < t)
        c.next();
    return c.index();
}

void SampleSeries::beginSample(qint64 t, qint32 sessions)
{
    // Sealing here keeps every sample but the last packed; the sealed one takes no more changes.
    if (hasOpen)
        seal();
    hasOpen = true;
    openTime = t;
    openSessions = sessions;
    openChanges.clear();
}

void SampleSeries::readSnapshot(const Block &block, std::vector<Change> &out) const
{
    out.clear();
    const quint8 *p = bytesOf(block);
    // Snapshot layout: the entry count, then for each entry the client as a gap from the one
    // before and its count; clients 3, 7 and 20 are stored as 3, 4 and 13.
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
    const quint8 *p = bytesOf(block) + block.samplesAt;
    const auto byClient = [](const Change &a, quint32 client) { return a.client < client; };
    // Replays each packed sample over the snapshot kept sorted by client: time and sessions are
    // skipped, the third number carries the change bytes shifted left one plus the reset bit, a
    // reset empties the state and a count of 0 removes the client.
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
    // Whatever came before the last reset is overwritten by it, so only the changes after it are
    // packed, with the reset kept as one bit.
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
        // Up to 16 changes, a quadratic scan keeps each client's last change in arrival order;
        // beyond that a stable sort by client keeps one client's changes in arrival order, so the
        // last of each run is the latest.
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

    // A block takes at most blockSamples samples, which bounds the walk from its start done by
    // Cursor and Reader.
    if (blocks.empty() || blocks.back().count >= blockSamples)
        startBlock();
    Block &b = blocks.back();
    std::size_t changeBytes = 0;
    for (std::size_t j = start; j < end; ++j)
        changeBytes += varintLength(v[j].client) + varintLength(quint64(std::max(v[j].count, 0)));
    // The header takes at most 10 bytes a number.
    quint8 *const begin = reserveTail(30 + changeBytes);
    quint8 *out = begin;
    // Example: block lastTime 995 and the sample at 1000 with 3 sessions after 5, with 4 change
    // bytes and a reset, writes 5, zigzag(-2) = 3 and 4 * 2 + 1 = 9. A block's first sample has
    // time delta 0 (startBlock sets lastTime to openTime) and its sessions counted from 0.
    out = putVarint(out, quint64(openTime - b.lastTime));
    out = putVarint(out, zigzag(qint64(openSessions) - (b.count ? b.lastSessions : 0)));
    out = putVarint(out, (quint64(changeBytes) << 1) | (reset ? 1 : 0));
    for (std::size_t j = start; j < end; ++j) {
        out = putVarint(out, v[j].client);
        out = putVarint(out, quint64(std::max(v[j].count, 0)));
    }
    const std::size_t written = std::size_t(out - begin);
    b.size += quint32(written);
    chunks[b.chunk].used += written;
    b.lastTime = openTime;
    b.lastSessions = openSessions;
    ++b.count;
    ++sealedCount;

    // The clients present from here on.
    if (tailKnown) {
        // The tail, the clients present after the last packed sample, is kept up to date only
        // while known; startBlock rebuilds it otherwise.
        if (reset)
            tail.clear();
        for (std::size_t j = start; j < end; ++j)
            tail.set(v[j].client, v[j].count);
    }
    openChanges.clear();
}

quint8 *SampleSeries::reserveTail(std::size_t n)
{
    // The last block is contiguous and ends at its chunk's used bytes, so it can only grow at the
    // chunk's end.
    Block &b = blocks.back();
    Chunk *c = &chunks[b.chunk];
    if (c->capacity - c->used < n) {
        // A new chunk, an eighth of what the series holds (within bounds),
        // and the last block moved there.
        const std::size_t grow = std::min<std::size_t>(std::max<std::size_t>(chunkBytes / 8, 1024), 256 * 1024);
        Chunk fresh;
        // Example: chunkBytes 4096 gives 512, raised to 1024; 8 MiB would give 1 MiB, cut to 256
        // KiB. The capacity is at least twice the block plus the request, so a long block is not
        // moved again at once.
        fresh.capacity = std::max<std::size_t>(grow, 2 * (std::size_t(b.size) + n));
        fresh.data.reset(new quint8[fresh.capacity]);
        std::copy(c->data.get() + b.begin, c->data.get() + b.begin + b.size, fresh.data.get());
        fresh.used = b.size;
        // The old copy is given up by lowering used, which holds because the block was the last
        // bytes of that chunk; other blocks there stay.
        c->used -= b.size;
        if (c->used == 0) {   // the block was alone there
            // Nothing else lived in that chunk, so the fresh chunk takes its slot and the old
            // capacity is no longer counted.
            chunkBytes -= c->capacity;
            *c = std::move(fresh);
        } else {
            chunks.push_back(std::move(fresh));
            b.chunk = quint32(chunks.size() - 1);
        }
        chunkBytes += chunks[b.chunk].capacity;
        b.begin = 0;
        c = &chunks[b.chunk];
    }
    return c->data.get() + c->used;
}

// A new last block that starts from the clients present after the last
// packed sample.
void SampleSeries::startBlock()
{
    std::vector<Change> snapshot;
    // With the tail known the snapshot is its clients sorted; otherwise the snapshot is rebuilt
    // from the last block (empty when there is none) and the tail is set from it.
    if (tailKnown) {
        snapshot.reserve(tail.size());
        tail.forEach([&snapshot](quint32 client, qint32 count) { snapshot.push_back(Change{client, count}); });
        std::sort(snapshot.begin(), snapshot.end(), [](const Change &a, const Change &b) { return a.client < b.client; });
    } else {
        if (!blocks.empty())
            snapshot = stateAfterBlock(blocks.size() - 1);
        tail.clear();
        for (const Change &c : snapshot)
            tail.set(c.client, c.count);
        tailKnown = true;
    }
    // The first chunk is small; later ones grow with the series in reserveTail.
    if (chunks.empty()) {
        chunks.emplace_back();
        chunks.back().capacity = 256;
        chunks.back().data.reset(new quint8[256]);
        chunkBytes = 256;
    }
    // The block is pushed before reserving because reserveTail works on blocks.back(); its first
    // and last times are those of the sample being sealed.
    Block b;
    b.chunk = quint32(chunks.size() - 1);
    b.begin = quint32(chunks.back().used);
    b.first = sealedCount;
    b.firstTime = openTime;
    b.lastTime = openTime;
    blocks.push_back(b);
    // 10 bytes for the entry count and 10 for each entry, a client gap and a count of at most 5
    // bytes each.
    quint8 *const begin = reserveTail(10 + snapshot.size() * 10);
    quint8 *out = putVarint(begin, snapshot.size());
    quint32 previous = 0;
    for (const Change &c : snapshot) {
        out = putVarint(out, c.client - previous);
        out = putVarint(out, quint64(c.count));
        previous = c.client;
    }
    Block &last = blocks.back();
    last.size = quint32(out - begin);
    // samplesAt marks where the packed samples start, right after the snapshot.
    last.samplesAt = last.size;
    chunks[last.chunk].used += last.size;
}

// Rewrites the series from the block of the first replaced time on, up to
// the first block after the last replaced time; the blocks after that are
// kept as they are. A sample that follows its old predecessor keeps its
// changes; every other one starts from its full client list.
void SampleSeries::merge(const Replacements &replacements)
{
    if (replacements.empty())
        return;
    // Replacements iterate by ascending time, so the rewrite starts at the block holding the first
    // sample at or after the earliest replaced second, from that block's starting state.
    const int first = lowerBound(replacements.begin()->first);
    const std::size_t b = first < sealedCount ? blockOf(first) : blocks.size();
    std::vector<Change> start;
    if (b < blocks.size())
        readSnapshot(blocks[b], start);
    else if (b > 0)
        start = stateAfterBlock(b - 1);
    const int from = b < blocks.size() ? blocks[b].first : sealedCount;

    // The rewritten samples go to a series of their own, which starts where
    // block b did; the blocks before b and those kept after the rewritten
    // part stay in their chunks.
    SampleSeries out;
    out.sealedCount = from;
    for (const Change &c : start)
        out.tail.set(c.client, c.count);
    // old follows the client state of the series as it was, sample by sample, so a sample written
    // after a replacement can get its full original client list.
    State old;
    for (const Change &c : start)
        old.set(c.client, c.count);

    std::size_t keptFrom = blocks.size();   // first block kept after the rewrite
    auto r = replacements.begin();
    bool followsOld = true;
    Cursor c(*this, from);
    while (!c.atEnd() || r != replacements.end()) {
        // Replacements and existing samples are taken in time order; a replacement at the second
        // of an existing sample takes its place, and that sample's changes still go into old
        // before it is skipped.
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
        // With no replacement left and the last sample written following its old predecessor, the
        // rewrite can stop at the next block start: that block begins from its own snapshot, so it
        // reads the same wherever it sits. index > from keeps block b itself from being kept.
        if (r == replacements.end() && followsOld && c.index() < sealedCount && c.index() > from) {
            const std::size_t k = blockOf(c.index());
            if (blocks[k].first == c.index()) {
                // Nothing more to replace: the rest stays as it is.
                out.seal();
                keptFrom = k;
                break;
            }
        }
        const std::vector<Change> &changes = c.changes();
        for (const Change &change : changes)
            old.apply(change);
        out.beginSample(c.time(), c.sessions());
        // After a replacement, an existing sample's changes are relative to a replaced
        // predecessor, so it is written as a reset plus the full old state instead.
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

    // Blocks b .. keptFrom-1 are replaced by those of `out`, whose chunks
    // follow the old ones.
    for (std::size_t j = b; j < keptFrom; ++j)
        deadBytes += blocks[j].size;
    // out's chunks are appended after the existing ones, so its blocks' chunk numbers shift by the
    // old chunk count.
    const quint32 chunkShift = quint32(chunks.size());
    std::vector<Block> merged;
    merged.reserve(b + out.blocks.size() + (blocks.size() - keptFrom));
    merged.insert(merged.end(), blocks.begin(), blocks.begin() + std::ptrdiff_t(b));
    for (Block block : out.blocks) {
        block.chunk += chunkShift;
        merged.push_back(block);
    }
    if (keptFrom < blocks.size()) {
        // Kept blocks move by the samples the rewrite added: if blocks[keptFrom] started at 128
        // and out ends with 130 sealed samples, they move up by 2.
        const int shift = out.sealedCount - blocks[keptFrom].first;
        for (std::size_t j = keptFrom; j < blocks.size(); ++j) {
            merged.push_back(blocks[j]);
            merged.back().first += shift;
        }
        sealedCount += shift;   // the open sample stays as it is, and so does tail
    } else {
        // The rewrite ran to the end, so out's open sample and tail become the series'.
        sealedCount = out.sealedCount;
        hasOpen = out.hasOpen;
        openTime = out.openTime;
        openSessions = out.openSessions;
        openChanges = std::move(out.openChanges);
        tail = std::move(out.tail);
        tailKnown = out.tailKnown;
    }
    for (Chunk &chunk : out.chunks)
        chunks.push_back(std::move(chunk));
    chunkBytes += out.chunkBytes;
    blocks = std::move(merged);
    // Replaced blocks' bytes stay in their chunks as dead bytes; compaction runs once they pass 64
    // KiB and half the live bytes.
    if (deadBytes > 65536) {
        std::size_t live = 0;
        for (const Block &block : blocks)
            live += block.size;
        if (deadBytes > live / 2)
            compact();
    }
}

// Copies the blocks into fresh chunks, leaving out the bytes of blocks that
// merges replaced.
void SampleSeries::compact()
{
    std::size_t live = 0;
    for (const Block &b : blocks)
        live += b.size;
    Chunk fresh;
    // One chunk with an eighth spare, so the last block can grow a little before reserveTail moves
    // it.
    fresh.capacity = std::max<std::size_t>(live + live / 8, 256);
    fresh.data.reset(new quint8[fresh.capacity]);
    for (Block &b : blocks) {
        // Blocks are copied in order; only their chunk and offset change, so each still ends the
        // used bytes when it is last.
        std::copy(bytesOf(b), bytesOf(b) + b.size, fresh.data.get() + fresh.used);
        b.chunk = 0;
        b.begin = quint32(fresh.used);
        fresh.used += b.size;
    }
    chunks.clear();
    chunks.push_back(std::move(fresh));
    chunkBytes = chunks.back().capacity;
    deadBytes = 0;
}

SampleSeries::Mark SampleSeries::mark() const
{
    // Records the end of the series: block and chunk counts, the last block's size, count and last
    // values, the last chunk's used bytes, and the open sample with its changes.
    Mark m;
    m.blocks = blocks.size();
    if (!blocks.empty()) {
        const Block &b = blocks.back();
        m.lastBytes = b.size;
        m.lastCount = b.count;
        m.lastBlockTime = b.lastTime;
        m.lastBlockSessions = b.lastSessions;
    }
    m.chunks = chunks.size();
    m.backUsed = chunks.empty() ? 0 : chunks.back().used;
    m.sealedCount = sealedCount;
    m.hasOpen = hasOpen;
    m.openTime = openTime;
    m.openSessions = openSessions;
    m.openChanges = openChanges;
    return m;
}

// Since the mark, blocks were only added at the end and the last block
// grown, possibly moved to a chunk of its own: chunks added since then
// hold nothing else that stays.
void SampleSeries::rollback(const Mark &m)
{
    // Blocks added since the mark are dropped and the last block cut back to its recorded size,
    // count and last values.
    blocks.resize(m.blocks);
    if (blocks.empty()) {
        chunks.clear();
    } else {
        Block &b = blocks.back();
        b.size = quint32(m.lastBytes);
        b.count = m.lastCount;
        b.lastTime = m.lastBlockTime;
        b.lastSessions = m.lastBlockSessions;
        if (b.chunk >= m.chunks) {
            // The last block moved to a chunk added since the mark: that chunk takes slot m.chunks
            // and all later ones are dropped.
            std::swap(chunks[m.chunks], chunks[b.chunk]);
            b.chunk = quint32(m.chunks);
            chunks.resize(m.chunks + 1);
        } else {
            chunks.resize(m.chunks);
            chunks.back().used = m.backUsed;
        }
        // The last block's chunk ends where the last block ends.
        chunks[b.chunk].used = b.begin + b.size;
    }
    chunkBytes = 0;
    for (const Chunk &c : chunks)
        chunkBytes += c.capacity;
    // The tail is forgotten rather than restored; startBlock rebuilds it from the last block when
    // a block next starts.
    tail.clear();
    tailKnown = false;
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
    // An estimate counting chunk capacities rather than used bytes, so dead and spare bytes are
    // included.
    return sizeof(*this) + blocks.capacity() * sizeof(Block) + chunks.capacity() * sizeof(Chunk) + chunkBytes
            + tail.heapBytes() + openChanges.capacity() * sizeof(Change);
}
