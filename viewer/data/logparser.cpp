#include "logparser.h"

#include "samplestore.h"

#include <algorithm>
#include <cstring>
#include <numeric>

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

} // namespace

LogParser::LogParser()
    : times(stampFormat)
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
    // The view points into the byte array's heap block, which stays put when
    // the vector of keys reallocates.
    const int index = int(keys.size() - 1);
    keyIndexes.emplace(std::string_view(stored.constData(), std::size_t(stored.size())), index);
    return index;
}

quint32 LogParser::clientNumber(std::string_view text)
{
    auto it = clientNumbers.find(text);
    if (it != clientNumbers.end())
        return it->second;
    const quint32 number = quint32(clientTexts.size());
    clientTexts.emplace_back(text.data(), int(text.size()));
    const QByteArray &stored = clientTexts.back();
    clientNumbers.emplace(std::string_view(stored.constData(), std::size_t(stored.size())), number);
    combined.push_back(0);
    return number;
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

void LogParser::setCount(int key, quint32 client, qint32 count)
{
    KeyState &k = keys[std::size_t(key)];
    qint32 old = 0;
    auto it = k.clients.find(client);
    if (it != k.clients.end()) {
        old = it->second;
        if (count > 0)
            it->second = count;
        else
            k.clients.erase(it);
    } else if (count > 0) {
        k.clients.emplace(client, count);
    }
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

void LogParser::store(int key, qint64 t)
{
    KeyState &k = keys[std::size_t(key)];
    const bool isTotal = key == totalKey;
    const qint32 sessions = isTotal ? combinedSessions : k.sessions;
    std::vector<quint32> &changed = isTotal ? combinedChanged : k.changed;
    SampleSeries &s = k.samples;
    if (!k.pending) {
        k.pending = true;
        pendingKeys.push_back(key);
    }
    if (!s.isEmpty() && s.lastTime() == t) {
        s.setLastSessions(sessions);   // the last event of a second wins
    } else {
        if (!s.isEmpty() && s.lastTime() > t)
            k.ordered = false;
        const bool first = s.isEmpty();
        s.beginSample(t, sessions);
        if (first)
            s.addChange(SampleSeries::resetMark, 0);
    }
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
        KeyState &k = keys[std::size_t(key)];
        SampleSeries &s = k.samples;
        if (!k.pending) {
            k.pending = true;
            pendingKeys.push_back(key);
        }
        if (s.isEmpty() || s.lastTime() != t) {
            if (!s.isEmpty() && s.lastTime() > t)
                k.ordered = false;
            s.beginSample(t, 0);
        } else {
            s.setLastSessions(0);
        }
        s.addChange(SampleSeries::resetMark, 0);
    };
    if (pendingKeys.empty()) {
        empty(lineKey);
    } else {
        for (int key : pendingKeys)
            empty(key);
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
        parseLine(b, e);
        partialLine.clear();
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
    const std::string_view timeOfDay = trimmedView(fb[1], fe[1]);
    stamp.assign(fb[0], std::size_t(fe[0] - fb[0]));
    stamp.push_back(' ');
    stamp.append(timeOfDay.data(), timeOfDay.size());
    qint64 t;
    if (havePrevStamp && stamp == prevStamp) {
        t = prevSeconds;
    } else {
        t = times.seconds(stamp.data(), stamp.size());
        prevStamp = stamp;
        prevSeconds = t;
        havePrevStamp = true;
    }

    const std::string_view event = trimmedView(fb[2], fe[2]);
    const std::string_view clientText = trimmedView(fb[3], fe[3]);
    const std::string_view detail = n > 5 ? trimmedView(fb[5], fe[5]) : std::string_view();
    const int key = n > 6 ? keyIndex(trimmedView(fb[6], fe[6])) : totalKey;

    if (event == "Start Quorvex server") {
        restart(key, t);
        return;
    }
    if (clientText == "0.0.0.0")
        return;
    if (stamp != lastLogonStamp)
        logonsThisSecond = 0;

    if (event == "Client connect") {
        lastConnectStamp = stamp;
        return;
    }
    if (event == "Client logon") {
        lastLogonKey = key;
        lastLogonDetail.assign(detail.data(), detail.size());
        lastLogonStamp = stamp;
        ++logonsThisSecond;
        activate(key);
        const quint32 c = clientNumber(clientText);
        const auto &clients = keys[std::size_t(key)].clients;
        const auto it = clients.find(c);
        setCount(key, c, (it == clients.end() ? 0 : it->second) + 1);
    } else if (event == "Client logoff/disconnect") {
        int resolved = key;
        if (key == totalKey && std::string_view(lastLogonDetail) == detail)
            resolved = lastLogonKey;
        const bool honoured = (stamp != lastLogonStamp && stamp != lastConnectStamp)
                || logonsThisSecond > 0 || resolved == totalKey;
        if (honoured) {
            activate(resolved);
            const quint32 c = clientNumber(clientText);
            const auto &clients = keys[std::size_t(resolved)].clients;
            const auto it = clients.find(c);
            if (it != clients.end())
                setCount(resolved, c, it->second <= 1 ? 0 : it->second - 1);
            --logonsThisSecond;
        }
    } else {
        return;
    }

    if (key != totalKey) {
        activate(key);
        store(key, t);
    }
    store(totalKey, t);
}

// The series in ascending time order, of several samples of one second the
// one stored last. Samples that follow their predecessor in write order keep
// their changes; the others start from a full client list.
SampleSeries LogParser::sorted(SampleSeries &series)
{
    series.buildIndex();
    std::vector<int> order(std::size_t(series.size()));
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&series](int a, int b) { return series.time(a) < series.time(b); });
    SampleSeries out;
    SampleSeries::Reader reader(series);
    int previous = -1;
    for (std::size_t j = 0; j < order.size(); ++j) {
        const int w = order[j];
        if (j + 1 < order.size() && series.time(order[j + 1]) == series.time(w))
            continue;
        out.beginSample(series.time(w), series.sessions(w));
        if (previous >= 0 && w > previous && w - previous <= 64) {
            for (int i = previous + 1; i <= w; ++i)
                for (auto c = series.changesBegin(i), e = series.changesEnd(i); c != e; ++c)
                    out.addChange(c->client, c->count);
        } else {
            reader.moveTo(w);
            out.addChange(SampleSeries::resetMark, 0);
            for (quint32 c : reader.state().present())
                out.addChange(c, reader.state().count(c));
        }
        previous = w;
    }
    return out;
}

void LogParser::finish(SampleStore &store)
{
    if (!partialLine.empty()) {
        parseLine(partialLine.data(), partialLine.data() + partialLine.size());
        partialLine.clear();
    }
    std::vector<quint32> numbers(clientTexts.size());
    for (std::size_t i = 0; i < clientTexts.size(); ++i)
        numbers[i] = store.clientNumber(clientTexts[i]);
    bool identity = true;
    for (std::size_t i = 0; i < numbers.size() && identity; ++i)
        identity = numbers[i] == quint32(i);

    for (int index : pendingKeys) {
        KeyState &k = keys[std::size_t(index)];
        SampleSeries samples = k.ordered ? std::move(k.samples) : sorted(k.samples);
        k.samples.clear();
        SampleSeries &target = store.series[k.text];
        if (target.isEmpty() && identity) {
            target = std::move(samples);
            target.shrinkToFit();
            target.buildIndex();
            continue;
        }
        // Every series starts with a reset, so it can follow what the store
        // already holds.
        for (int i = 0; i < samples.size(); ++i) {
            target.beginSample(samples.time(i), samples.sessions(i));
            for (auto c = samples.changesBegin(i), e = samples.changesEnd(i); c != e; ++c)
                target.addChange(c->client == SampleSeries::resetMark ? c->client : numbers[c->client],
                                 c->count);
        }
        target.shrinkToFit();
        target.buildIndex();
    }
}
