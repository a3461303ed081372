/*
 * Turns key server log lines into per-key step series of client session counts in a SampleStore.
 * feed() passes bytes to the line reader, which cuts them into lines; each line is decoded into
 * fields with a cached time stamp. apply() then updates the key's client counts and a combined
 * count per client, and writes a sample for the line's key and for "total", which is fed from the
 * combined counts. Server start lines end every session and write empty samples. Samples dated
 * before a series' last one are held per key; finish() must follow the last feed() to parse an
 * unfinished last line and merge them.
 */
#include "logparser.h"

#include "samplestore.h"

#include <algorithm>
#include <cstring>

namespace {

// Month, day and year, then a 24-hour time; decode() joins the date and the trimmed time with one
// blank to match this format.
const char stampFormat[] = "%m/%d/%Y %H:%M:%S";

// Strips spaces and tabs from both ends without copying; the view points into the line's own
// bytes.
std::string_view trimmedView(const char *b, const char *e)
{
    while (b < e && (*b == ' ' || *b == '\t'))
        ++b;
    while (e > b && (e[-1] == ' ' || e[-1] == '\t'))
        --e;
    return std::string_view(b, std::size_t(e - b));
}

using Event = LogParser::Event;

// The first comma in [p, end), or end. Fields are short, so eight bytes are
// looked at a time rather than calling memchr per field.
const char *findComma(const char *p, const char *end)
{
#if (defined(__GNUC__) || defined(__clang__)) && Q_BYTE_ORDER == Q_LITTLE_ENDIAN
    constexpr quint64 ones = 0x0101010101010101ull;
    while (end - p >= 8) {
        quint64 w;
        std::memcpy(&w, p, 8);
        // x has a zero byte exactly where w holds a comma.
        const quint64 x = w ^ (ones * ',');
        // The lowest byte that is zero in x has its top bit set here.
        const quint64 zero = (x - ones) & ~x & (ones << 7);
        if (zero)
            return p + (__builtin_ctzll(zero) >> 3);
        p += 8;
    }
#endif
    // The last bytes, fewer than eight, are checked one by one; on other compilers and byte orders
    // every byte is checked this way.
    while (p < end && *p != ',')
        ++p;
    return p;
}

// The detail of a line without a sixth piece points here, an empty text rather than null; for the
// key, null means the line has none.
const char noText[] = "";

Event classify(std::string_view event)
{
    // Switching on the length first means each event text needs at most one full comparison.
    switch (event.size()) {
    case 12:
        return event == "Client logon" ? Event::Logon : Event::Other;
    case 14:
        return event == "Client connect" ? Event::Connect : Event::Other;
    case 20:
        return event == "Start Quorvex server" ? Event::Start : Event::Other;
    case 24:
        return event == "Client logoff/disconnect" ? Event::Logoff : Event::Other;
    default:
        return Event::Other;
    }
}

// Samples waiting out of order, counted in clients, before they are merged:
// this many, plus a quarter of the samples already stored.
constexpr std::size_t outOfOrderBudget = 1 << 16;

} // namespace

void LogParser::StampText::assign(std::string_view date, std::string_view time)
{
    // This path is taken only while no heap text is held; otherwise the general path below writes
    // the same bytes inline and frees the heap text.
    if (date.size() == 10 && time.size() == 8 && heapText.empty()) {
        // "MM/DD/YYYY HH:MM:SS", copied in fixed sizes.
        length = 19;
        std::memcpy(inlineText, date.data(), 10);
        inlineText[10] = ' ';
        std::memcpy(inlineText + 11, time.data(), 8);
        return;
    }
    length = date.size() + 1 + time.size();
    char *out;
    // Texts that fit stay inline, while longer ones go to heapText, sized to the exact length.
    if (length <= sizeof inlineText) {
        out = inlineText;
        if (!heapText.empty())
            std::string().swap(heapText);
    } else {
        heapText.resize(length);
        out = &heapText[0];
    }
    std::memcpy(out, date.data(), date.size());
    out[date.size()] = ' ';
    std::memcpy(out + date.size() + 1, time.data(), time.size());
}

bool LogParser::StampText::equalsSlow(std::string_view date, std::string_view time) const
{
    const char *d = data();
    // Compares as if the stored text were the date, a blank and the time: the lengths must add up
    // (10 + 1 + 8 = 19 for the usual shape). The time is checked before the date because it
    // changes more often.
    return length == date.size() + 1 + time.size()
            && std::memcmp(d + date.size() + 1, time.data(), time.size()) == 0
            && d[date.size()] == ' ' && std::memcmp(d, date.data(), date.size()) == 0;
}

LogParser::LineReader::LineReader()
    : times(stampFormat)
{
}

bool LogParser::LineReader::decode(const char *begin, const char *end, Line &out)
{
    // Split at every comma; empty pieces do not count. Only fields 0..6 are
    // used, so the split stops there.
    const char *fb[7];
    const char *fe[7];
    int n = 0;
    const char *p = begin;
    // The test p <= end lets the piece after the last comma be seen; c + 1 can pass end, which
    // ends the loop.
    while (p <= end && n < 7) {
        const char *c = findComma(p, end);
        if (c > p) {
            fb[n] = p;
            fe[n] = c;
            ++n;
        }
        p = c + 1;
    }
    // Because empty pieces are dropped, a missing field moves the later ones down one place. Lines
    // with fewer than five pieces are skipped before the stamp is touched.
    if (n < 5)
        return false;

    // Time stamp: the date exactly as written, one blank, the trimmed time.
    // Consecutive lines mostly share it.
    const std::string_view timeOfDay = trimmedView(fb[1], fe[1]);
    const std::string_view date(fb[0], std::size_t(fe[0] - fb[0]));
    // The seconds are worked out again only when the stamp text changes, so a run of lines in one
    // second costs one conversion.
    if (!(haveStamp && stamp.equals(date, timeOfDay))) {
        stamp.assign(date, timeOfDay);
        stampSeconds = times.seconds(stamp.data(), stamp.size());
        haveStamp = true;
    }
    // The Line points into [begin, end), so it is valid only while those bytes are.
    out.date = date.data();
    out.dateLength = quint32(date.size());
    out.time = timeOfDay.data();
    out.timeLength = quint32(timeOfDay.size());
    out.seconds = stampSeconds;
    out.event = classify(trimmedView(fb[2], fe[2]));
    const std::string_view client = trimmedView(fb[3], fe[3]);
    out.client = client.data();
    out.clientLength = quint32(client.size());
    if (n > 5) {
        const std::string_view detail = trimmedView(fb[5], fe[5]);
        out.detail = detail.data();
        out.detailLength = quint32(detail.size());
    } else {
        out.detail = noText;
        out.detailLength = 0;
    }
    if (n > 6) {
        const std::string_view key = trimmedView(fb[6], fe[6]);
        out.key = key.data();
        out.keyLength = quint32(key.size());
    } else {
        out.key = nullptr;
        out.keyLength = 0;
    }
    return true;
}

std::string LogParser::LineReader::takePartialLine()
{
    std::string line;
    // Swapping hands the unfinished line over and leaves partialLine empty, so the same text is
    // not returned twice.
    line.swap(partialLine);
    return line;
}

std::size_t LogParser::LineReader::heapBytes() const
{
    return stamp.heapBytes() + partialLine.capacity();
}

LogParser::LogParser(SampleStore &store)
    : samples(&store)
{
    keys.reserve(16);
    totalKey = keyIndex("total");
    lastLogonKey = keyIndex("");   // before any logon the remembered key is empty
}

int LogParser::keyIndex(std::string_view text)
{
    const std::size_t hash = TextHash()(text);
    // A 64-slot cache, indexed by hash, keeps the last index seen per slot. A hit is confirmed by
    // comparing the text; a miss falls back to the map and refreshes the slot.
    KeyHit &hit = keyHits[hash % 64];
    if (hit.hash == hash && hit.index >= 0) {
        const QByteArray &k = keys[std::size_t(hit.index)].text;
        if (std::size_t(k.size()) == text.size() && std::memcmp(k.constData(), text.data(), text.size()) == 0)
            return hit.index;
    }
    auto it = keyIndexes.find(text);
    if (it != keyIndexes.end()) {
        hit = KeyHit{hash, it->second};
        return it->second;
    }
    // A new key gets the next index; keys are never removed, so an index stays valid for the
    // parser's life.
    KeyState k;
    k.text = QByteArray(text.data(), int(text.size()));
    keys.push_back(std::move(k));
    const QByteArray &stored = keys.back().text;
    // The view points into the byte array's characters, which stay put when
    // the vector of keys reallocates and are shared by copies of the parser.
    const int index = int(keys.size() - 1);
    keyIndexes.emplace(std::string_view(stored.constData(), std::size_t(stored.size())), index);
    return index;
}

quint32 LogParser::clientNumber(std::string_view text)
{
    const quint32 number = samples->clientNumber(text);
    // combined grows so that every client number the store hands out can index it, with new
    // clients starting at 0.
    if (number >= combined.size())
        combined.resize(std::size_t(number) + 1, 0);
    return number;
}

inline SampleSeries &LogParser::seriesOf(int key)
{
    KeyState &k = keys[std::size_t(key)];
    // A key gets its series in the store only when it first writes a sample; pendingKeys lists the
    // keys that have one, in that order.
    if (k.series < 0) {
        k.series = samples->keyNumber(k.text);
        pendingKeys.push_back(key);
    }
    return samples->seriesAt(k.series);
}

// With two or more keys in activeByKey the key "total" is left out of the
// combined clients; with one key that key counts whatever its name.
bool LogParser::countsInTotal(int key) const
{
    return activeKeys.size() <= 1 || key != totalKey;
}

inline void LogParser::activate(int key)
{
    if (!keys[std::size_t(key)].active)
        activateNew(key);
}

void LogParser::activateNew(int key)
{
    KeyState &k = keys[std::size_t(key)];
    // Example: if only "total" is active and holds 2 sessions for client 5, then when key A
    // activates, combined[5] and combinedSessions each drop by 2, and combined sums only the real
    // keys from then on.
    if (activeKeys.size() == 1 && activeKeys.front() == totalKey) {
        // "total" stops counting once a second key appears.
        keys[std::size_t(totalKey)].clients.forEach([this](quint32 client, qint32 count) {
            combined[client] -= count;
            combinedSessions -= count;
            combinedChanged.push_back(client);
        });
    }
    k.active = true;
    activeKeys.push_back(key);
}

// The key's map already holds `count` for the client (or nothing for 0).
void LogParser::changeCount(int key, quint32 client, qint32 old, qint32 count)
{
    KeyState &k = keys[std::size_t(key)];
    const qint32 delta = count - old;
    k.sessions += delta;
    if (key != totalKey)   // the "total" series is fed from the combined clients
        k.changed.push_back(client);
    // Changes under "total" reach combined only while "total" is the only active key.
    if (countsInTotal(key)) {
        combined[client] += delta;
        combinedSessions += delta;
        combinedChanged.push_back(client);
    }
}

void LogParser::fullState(int key, std::vector<SampleSeries::Change> &out) const
{
    // For "total" the full state is every positive combined count; for other keys it is every
    // entry of the key's client map.
    if (key == totalKey) {
        for (std::size_t c = 0; c < combined.size(); ++c)
            if (combined[c] > 0)
                out.push_back(SampleSeries::Change{quint32(c), combined[c]});
    } else {
        keys[std::size_t(key)].clients.forEach([&out](quint32 client, qint32 count) {
            out.push_back(SampleSeries::Change{client, count});
        });
    }
}

void LogParser::storeOutOfOrder(int key, qint64 t, qint32 sessions, bool empty)
{
    KeyState &k = keys[std::size_t(key)];
    const auto inserted = k.outOfOrder.try_emplace(t);
    SampleSeries::Replacement &r = inserted.first->second;
    // A later write for the same second replaces the held one. outOfOrderEntries counts one per
    // held sample plus its clients, so the old clients are taken off before the new ones are
    // added.
    outOfOrderEntries -= r.clients.size();
    if (inserted.second)
        ++outOfOrderEntries;
    r.sessions = sessions;
    r.clients.clear();
    if (!empty)
        fullState(key, r.clients);
    outOfOrderEntries += r.clients.size();
    // The next in-order store() for this key must then write a reset mark and the full client
    // list.
    k.tailIsLastWrite = false;

    if (outOfOrderEntries <= outOfOrderBudget)
        return;
    // Past the fixed budget, the allowance grows by a quarter of the samples stored in every
    // series that has one. For example, 400000 stored samples allow 65536 + 100000 held entries.
    std::size_t stored = 0;
    for (int p : pendingKeys)
        stored += std::size_t(samples->seriesAt(keys[std::size_t(p)].series).size());
    if (outOfOrderEntries <= outOfOrderBudget + stored / 4)
        return;
    // With earlyMerge set, the held samples are merged now; otherwise the parse stops and every
    // later line is ignored.
    if (earlyMerge)
        mergeOutOfOrder();
    else
        stopped = true;
}

void LogParser::store(int key, qint64 t)
{
    KeyState &k = keys[std::size_t(key)];
    const bool isTotal = key == totalKey;
    // For "total", the sessions and changed clients come from the combined counts; for other keys
    // they come from the key's own state.
    const qint32 sessions = isTotal ? combinedSessions : k.sessions;
    std::vector<quint32> &changed = isTotal ? combinedChanged : k.changed;
    SampleSeries &s = seriesOf(key);
    // A time before the series' last sample is held aside with the key's full state and merged
    // later.
    if (!s.isEmpty() && t < s.lastTime()) {
        storeOutOfOrder(key, t, sessions, false);
        changed.clear();
        return;
    }
    // A new second starts a sample; a repeated second overwrites the session count and adds
    // changes to the same sample.
    if (s.isEmpty() || t > s.lastTime())
        s.beginSample(t, sessions);
    else
        s.setLastSessions(sessions);   // the last event of a second wins
    if (k.tailIsLastWrite) {
        // Only clients changed since the key's last write are written, each with its current
        // count, so a client that left is written with its count of 0.
        for (quint32 c : changed) {
            qint32 count;
            if (isTotal) {
                count = combined[c];
            } else {
                count = k.clients.get(c);
            }
            s.addChange(c, count);
        }
    } else {
        // The series' last sample is not this key's last state: start over
        // from the full client list.
        s.addChange(SampleSeries::resetMark, 0);
        if (isTotal) {
            for (std::size_t c = 0; c < combined.size(); ++c)
                if (combined[c] > 0)
                    s.addChange(quint32(c), combined[c]);
        } else {
            k.clients.forEach([&s](quint32 client, qint32 count) { s.addChange(client, count); });
        }
        k.tailIsLastWrite = true;
    }
    changed.clear();
}

void LogParser::restart(int lineKey, qint64 t)
{
    // Every open session ends.
    for (int key : activeKeys) {
        KeyState &k = keys[std::size_t(key)];
        if (countsInTotal(key)) {
            // Only keys counted in the combined map zero their clients there; combinedSessions and
            // the change list are reset after the loop.
            k.clients.forEach([this](quint32 client, qint32) { combined[client] = 0; });
        }
        k.clients.clear();
        k.sessions = 0;
        k.changed.clear();
        k.active = false;
    }
    activeKeys.clear();
    combinedSessions = 0;
    combinedChanged.clear();

    // An empty sample for every series so far, or for the line's key when
    // there is none yet.
    auto empty = [this, t](int key) {
        SampleSeries &s = seriesOf(key);
        // This follows the same time rules as store(): an earlier time is held aside, the same
        // second is overwritten, and a later one starts a sample; a reset mark with no clients
        // makes the sample empty.
        if (!s.isEmpty() && t < s.lastTime()) {
            storeOutOfOrder(key, t, 0, true);
            return;
        }
        if (s.isEmpty() || t > s.lastTime())
            s.beginSample(t, 0);
        else
            s.setLastSessions(0);
        s.addChange(SampleSeries::resetMark, 0);
        keys[std::size_t(key)].tailIsLastWrite = true;
    };
    // When pendingKeys is empty no series exists yet, so only the line's key gets its empty sample
    // ("total" when the line has no key).
    if (pendingKeys.empty()) {
        empty(lineKey);
    } else {
        // empty() may not add keys here: every pending key has its series.
        for (std::size_t i = 0; i < pendingKeys.size(); ++i)
            empty(pendingKeys[i]);
    }
}

void LogParser::feed(const char *data, std::size_t length)
{
    // Lines are parsed in the order the reader cuts them; once stopped is set they are still cut
    // but ignored.
    reader.cut(data, length, [this](const char *b, const char *e, bool) {
        if (!stopped)
            parseLine(b, e);
    });
}

void LogParser::parseLine(const char *begin, const char *end)
{
    Line line;
    if (reader.decode(begin, end, line))
        apply(line);
}

void LogParser::apply(const Line &line)
{
    if (stopped)
        return;
    // events counts every recognised event line, including ones dropped below for their client
    // text.
    if (line.event != Event::Other)
        ++events;
    const qint64 t = line.seconds;
    const std::string_view date(line.date, line.dateLength);
    const std::string_view timeOfDay(line.time, line.timeLength);
    // The key is looked up only where it is used, so a connect line or an unrecognised line never
    // creates a key.
    auto lineKey = [&]() {
        return line.key ? keyIndex(std::string_view(line.key, line.keyLength)) : totalKey;
    };
    if (line.event == Event::Start) {
        ++starts;
        restart(lineKey(), t);
        return;
    }
    const std::string_view clientText(line.client, line.clientLength);
    // Lines for this client text change nothing beyond the event count; start lines were handled
    // above.
    if (clientText == "0.0.0.0")
        return;
    // logonsThisSecond counts logons at the stamp of the last logon and starts over at the first
    // line with another stamp.
    const bool atLastLogon = lastLogonStamp.equals(date, timeOfDay);
    if (!atLastLogon)
        logonsThisSecond = 0;
    if (line.event == Event::Connect) {
        // A connect only records its stamp; that stamp decides below whether a logoff in the same
        // second is honoured.
        lastConnectStamp.assign(date, timeOfDay);
        return;
    }
    if (line.event == Event::Other)
        return;

    const std::string_view detail(line.detail, line.detailLength);
    const int key = lineKey();
    if (line.event == Event::Logon) {
        // The key, detail and stamp are remembered so that a later logoff without a key but with
        // the same detail is credited to this key.
        lastLogonKey = key;
        lastLogonDetail.assign(detail.data(), detail.size());
        lastLogonStamp.assign(date, timeOfDay);
        ++logonsThisSecond;
        ++keys[std::size_t(key)].logons;
        activate(key);
        const quint32 c = clientNumber(clientText);
        auto &clients = keys[std::size_t(key)].clients;
        const qint32 old = clients.get(c);
        clients.set(c, old + 1);
        changeCount(key, c, old, old + 1);
    } else {
        int resolved = key;
        if (key == totalKey && std::string_view(lastLogonDetail) == detail)
            resolved = lastLogonKey;
        // A logoff counts when its second has neither the last logon nor a connect, when logons
        // are still unmatched in this second, or when it falls on "total". Example: after a keyed
        // logon and logoff at one stamp, logonsThisSecond drops from 1 to 0; a second keyed logoff
        // at that stamp is then not honoured.
        const bool honoured = (!atLastLogon && !lastConnectStamp.equals(date, timeOfDay))
                || logonsThisSecond > 0 || resolved == totalKey;
        if (honoured) {
            activate(resolved);
            const quint32 c = clientNumber(clientText);
            auto &clients = keys[std::size_t(resolved)].clients;
            const qint32 old = clients.get(c);
            // A client with no sessions under that key is left as it is, so the count never goes
            // below 0.
            if (old > 0) {
                const qint32 count = old <= 1 ? 0 : old - 1;
                clients.set(c, count);
                changeCount(resolved, c, old, count);
            }
            --logonsThisSecond;
        }
    }

    // A keyed logoff for a key that was never active also activates it here. The key's sample is
    // written before "total", so the "total" sample reflects the state after this line.
    if (key != totalKey) {
        activate(key);
        store(key, t);
    }
    store(totalKey, t);
}

void LogParser::parsePartialLine()
{
    if (!reader.hasPartialLine())
        return;
    const std::string line = reader.takePartialLine();
    // An unfinished last line is parsed as it stands; it is taken first, so a second call finds
    // nothing.
    if (!stopped)
        parseLine(line.data(), line.data() + line.size());
}

void LogParser::mergeOutOfOrder()
{
    if (outOfOrderEntries == 0)
        return;
    for (int key : pendingKeys) {
        KeyState &k = keys[std::size_t(key)];
        if (k.outOfOrder.empty())
            continue;
        // Each key's held samples go into its series in one merge; the count then starts over.
        samples->seriesAt(k.series).merge(k.outOfOrder);
        k.outOfOrder.clear();
    }
    outOfOrderEntries = 0;
}

void LogParser::finish()
{
    // The last line may itself add held samples, so it is parsed before the merge.
    parsePartialLine();
    mergeOutOfOrder();
}

std::size_t LogParser::storedBytes() const
{
    // This is an estimate: map nodes count a flat 32 bytes, and vectors count by capacity rather
    // than size.
    constexpr std::size_t nodeOverhead = 32;
    std::size_t n = sizeof(*this) + keys.capacity() * sizeof(KeyState)
            + keyIndexes.size() * nodeOverhead
            + (activeKeys.capacity() + pendingKeys.capacity()) * sizeof(int)
            + combined.capacity() * sizeof(qint32) + combinedChanged.capacity() * sizeof(quint32)
            + lastLogonDetail.capacity() + lastLogonStamp.heapBytes() + lastConnectStamp.heapBytes()
            + reader.heapBytes();
    for (const KeyState &k : keys) {
        n += k.clients.heapBytes() + k.changed.capacity() * sizeof(quint32);
        for (const auto &r : k.outOfOrder)
            n += nodeOverhead + r.second.clients.capacity() * sizeof(SampleSeries::Change);
    }
    return n;
}
