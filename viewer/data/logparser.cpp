#include "logparser.h"

#include "samplestore.h"

#include <algorithm>
#include <cstring>

namespace {

const char stampFormat[] = "%m/%d/%Y %H:%M:%S";

std::string_view trimmedView(const char *b, const char *e)
{
    while (b < e && (*b == ' ' || *b == '\t'))
        ++b;
    while (e > b && (e[-1] == ' ' || e[-1] == '\t'))
        --e;
    return std::string_view(b, std::size_t(e - b));
}

enum class Event { Other, Start, Logon, Logoff, Connect };

Event classify(std::string_view event)
{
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
    length = date.size() + 1 + time.size();
    char *out;
    if (length <= sizeof inlineText) {
        out = inlineText;
        if (heapText.capacity() > 0)
            std::string().swap(heapText);
    } else {
        heapText.resize(length);
        out = &heapText[0];
    }
    std::memcpy(out, date.data(), date.size());
    out[date.size()] = ' ';
    std::memcpy(out + date.size() + 1, time.data(), time.size());
}

bool LogParser::StampText::equals(std::string_view date, std::string_view time) const
{
    const char *d = data();
    return length == date.size() + 1 + time.size()
            && std::memcmp(d + date.size() + 1, time.data(), time.size()) == 0
            && d[date.size()] == ' ' && std::memcmp(d, date.data(), date.size()) == 0;
}

LogParser::LogParser(SampleStore &store)
    : samples(&store), times(stampFormat)
{
    keys.reserve(16);
    totalKey = keyIndex("total");
    lastLogonKey = keyIndex("");   // before any logon the remembered key is empty
}

int LogParser::keyIndex(std::string_view text)
{
    auto it = keyIndexes.find(text);
    if (it != keyIndexes.end())
        return it->second;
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
    if (number >= combined.size())
        combined.resize(std::size_t(number) + 1, 0);
    return number;
}

SampleSeries &LogParser::seriesOf(int key)
{
    KeyState &k = keys[std::size_t(key)];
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

void LogParser::activate(int key)
{
    KeyState &k = keys[std::size_t(key)];
    if (k.active)
        return;
    if (activeKeys.size() == 1 && activeKeys.front() == totalKey) {
        // "total" stops counting once a second key appears.
        for (const auto &c : keys[std::size_t(totalKey)].clients) {
            combined[c.first] -= c.second;
            combinedSessions -= c.second;
            combinedChanged.push_back(c.first);
        }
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
    if (countsInTotal(key)) {
        combined[client] += delta;
        combinedSessions += delta;
        combinedChanged.push_back(client);
    }
}

void LogParser::fullState(int key, std::vector<SampleSeries::Change> &out) const
{
    if (key == totalKey) {
        for (std::size_t c = 0; c < combined.size(); ++c)
            if (combined[c] > 0)
                out.push_back(SampleSeries::Change{quint32(c), combined[c]});
    } else {
        for (const auto &c : keys[std::size_t(key)].clients)
            out.push_back(SampleSeries::Change{c.first, c.second});
    }
}

void LogParser::storeOutOfOrder(int key, qint64 t, qint32 sessions, bool empty)
{
    KeyState &k = keys[std::size_t(key)];
    const auto inserted = k.outOfOrder.try_emplace(t);
    SampleSeries::Replacement &r = inserted.first->second;
    outOfOrderEntries -= r.clients.size();
    if (inserted.second)
        ++outOfOrderEntries;
    r.sessions = sessions;
    r.clients.clear();
    if (!empty)
        fullState(key, r.clients);
    outOfOrderEntries += r.clients.size();
    k.tailIsLastWrite = false;

    if (outOfOrderEntries <= outOfOrderBudget)
        return;
    std::size_t stored = 0;
    for (int p : pendingKeys)
        stored += std::size_t(samples->seriesAt(keys[std::size_t(p)].series).size());
    if (outOfOrderEntries <= outOfOrderBudget + stored / 4)
        return;
    if (earlyMerge)
        mergeOutOfOrder();
    else
        stopped = true;
}

void LogParser::store(int key, qint64 t)
{
    KeyState &k = keys[std::size_t(key)];
    const bool isTotal = key == totalKey;
    const qint32 sessions = isTotal ? combinedSessions : k.sessions;
    std::vector<quint32> &changed = isTotal ? combinedChanged : k.changed;
    SampleSeries &s = seriesOf(key);
    if (!s.isEmpty() && t < s.lastTime()) {
        storeOutOfOrder(key, t, sessions, false);
        changed.clear();
        return;
    }
    if (s.isEmpty() || t > s.lastTime())
        s.beginSample(t, sessions);
    else
        s.setLastSessions(sessions);   // the last event of a second wins
    if (k.tailIsLastWrite) {
        for (quint32 c : changed) {
            qint32 count;
            if (isTotal) {
                count = combined[c];
            } else {
                const auto it = k.clients.find(c);
                count = it == k.clients.end() ? 0 : it->second;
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
            for (const auto &c : k.clients)
                s.addChange(c.first, c.second);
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
            for (const auto &c : k.clients)
                combined[c.first] = 0;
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
    const char *p = data;
    const char *end = data + length;
    if (!partialLine.empty()) {
        const char *nl = static_cast<const char *>(std::memchr(p, '\n', length));
        if (!nl) {
            partialLine.append(p, length);
            return;
        }
        partialLine.append(p, std::size_t(nl - p));
        const char *b = partialLine.data();
        const char *e = b + partialLine.size();
        if (e > b && e[-1] == '\r')
            --e;
        if (!stopped)
            parseLine(b, e);
        partialLine.clear();
        if (partialLine.capacity() > (1u << 16))
            partialLine.shrink_to_fit();
        p = nl + 1;
    }
    while (p < end) {
        const char *nl = static_cast<const char *>(std::memchr(p, '\n', std::size_t(end - p)));
        if (!nl) {
            partialLine.assign(p, std::size_t(end - p));
            return;
        }
        const char *e = nl;
        if (e > p && e[-1] == '\r')
            --e;
        if (!stopped)
            parseLine(p, e);
        p = nl + 1;
    }
}

void LogParser::parseLine(const char *begin, const char *end)
{
    // Split at every comma; empty pieces do not count. Only fields 0..6 are
    // used, so the split stops there.
    const char *fb[7];
    const char *fe[7];
    int n = 0;
    const char *p = begin;
    while (p <= end && n < 7) {
        const char *c = static_cast<const char *>(std::memchr(p, ',', std::size_t(end - p)));
        if (!c)
            c = end;
        if (c > p) {
            fb[n] = p;
            fe[n] = c;
            ++n;
        }
        p = c + 1;
    }
    if (n < 5)
        return;

    // Time stamp: the date exactly as written, one blank, the trimmed time.
    // Consecutive lines mostly share it.
    const std::string_view timeOfDay = trimmedView(fb[1], fe[1]);
    const std::string_view date(fb[0], std::size_t(fe[0] - fb[0]));
    if (!(haveStamp && stamp.equals(date, timeOfDay))) {
        stamp.assign(date, timeOfDay);
        stampSeconds = times.seconds(stamp.data(), stamp.size());
        haveStamp = true;
    }
    const qint64 t = stampSeconds;

    const Event event = classify(trimmedView(fb[2], fe[2]));
    auto lineKey = [&]() { return n > 6 ? keyIndex(trimmedView(fb[6], fe[6])) : totalKey; };
    if (event == Event::Start) {
        ++starts;
        restart(lineKey(), t);
        return;
    }
    const std::string_view clientText = trimmedView(fb[3], fe[3]);
    if (clientText == "0.0.0.0")
        return;
    if (stamp != lastLogonStamp)
        logonsThisSecond = 0;
    if (event == Event::Connect) {
        lastConnectStamp = stamp;
        return;
    }
    if (event == Event::Other)
        return;

    const std::string_view detail = n > 5 ? trimmedView(fb[5], fe[5]) : std::string_view();
    const int key = lineKey();
    if (event == Event::Logon) {
        lastLogonKey = key;
        lastLogonDetail.assign(detail.data(), detail.size());
        lastLogonStamp = stamp;
        ++logonsThisSecond;
        ++keys[std::size_t(key)].logons;
        activate(key);
        const quint32 c = clientNumber(clientText);
        auto &clients = keys[std::size_t(key)].clients;
        const auto it = clients.try_emplace(c, 0).first;
        const qint32 old = it->second;
        it->second = old + 1;
        if (it->second <= 0)
            clients.erase(it);
        changeCount(key, c, old, old + 1);
    } else {
        int resolved = key;
        if (key == totalKey && std::string_view(lastLogonDetail) == detail)
            resolved = lastLogonKey;
        const bool honoured = (stamp != lastLogonStamp && stamp != lastConnectStamp)
                || logonsThisSecond > 0 || resolved == totalKey;
        if (honoured) {
            activate(resolved);
            const quint32 c = clientNumber(clientText);
            auto &clients = keys[std::size_t(resolved)].clients;
            const auto it = clients.find(c);
            if (it != clients.end()) {
                const qint32 old = it->second;
                const qint32 count = old <= 1 ? 0 : old - 1;
                if (count > 0)
                    it->second = count;
                else
                    clients.erase(it);
                changeCount(resolved, c, old, count);
            }
            --logonsThisSecond;
        }
    }

    if (key != totalKey) {
        activate(key);
        store(key, t);
    }
    store(totalKey, t);
}

void LogParser::parsePartialLine()
{
    if (partialLine.empty())
        return;
    if (!stopped)
        parseLine(partialLine.data(), partialLine.data() + partialLine.size());
    partialLine.clear();
}

void LogParser::mergeOutOfOrder()
{
    if (outOfOrderEntries == 0)
        return;
    for (int key : pendingKeys) {
        KeyState &k = keys[std::size_t(key)];
        if (k.outOfOrder.empty())
            continue;
        samples->seriesAt(k.series).merge(k.outOfOrder);
        k.outOfOrder.clear();
    }
    outOfOrderEntries = 0;
}

void LogParser::finish()
{
    parsePartialLine();
    mergeOutOfOrder();
}

std::size_t LogParser::storedBytes() const
{
    constexpr std::size_t nodeOverhead = 32;
    std::size_t n = sizeof(*this) + keys.capacity() * sizeof(KeyState)
            + keyIndexes.size() * nodeOverhead
            + (activeKeys.capacity() + pendingKeys.capacity()) * sizeof(int)
            + combined.capacity() * sizeof(qint32) + combinedChanged.capacity() * sizeof(quint32)
            + lastLogonDetail.capacity() + lastLogonStamp.heapBytes() + lastConnectStamp.heapBytes()
            + stamp.heapBytes() + partialLine.capacity();
    for (const KeyState &k : keys) {
        n += k.clients.size() * nodeOverhead + k.changed.capacity() * sizeof(quint32);
        for (const auto &r : k.outOfOrder)
            n += nodeOverhead + r.second.clients.capacity() * sizeof(SampleSeries::Change);
    }
    return n;
}
