#include "logparser.h"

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

const QByteArray &LogParser::client(std::string_view text)
{
    auto it = clients.find(text);
    if (it != clients.end())
        return it->second;
    QByteArray stored(text.data(), int(text.size()));
    const std::string_view view(stored.constData(), std::size_t(stored.size()));
    return clients.emplace(view, std::move(stored)).first->second;
}

void LogParser::activate(int key)
{
    KeyState &k = keys[std::size_t(key)];
    if (!k.active) {
        k.active = true;
        activeKeys.push_back(key);
    }
}

void LogParser::store(int key, qint64 t, const ClientMap &clientMap)
{
    KeyState &k = keys[std::size_t(key)];
    if (!k.pending) {
        k.pending = true;
        pendingKeys.push_back(key);
    }
    if (!k.samples.empty()) {
        UsageSample &last = k.samples.back();
        if (last.time == t) {   // the last event of a second wins
            last.activeClients = clientMap;
            return;
        }
        if (last.time > t)
            k.ordered = false;
    }
    k.samples.push_back(UsageSample{t, clientMap});
}

ClientMap LogParser::combined() const
{
    if (activeKeys.empty())
        return ClientMap();
    if (activeKeys.size() == 1)
        return keys[std::size_t(activeKeys.front())].clients;
    const ClientMap *parts[64];
    std::vector<const ClientMap *> more;
    std::size_t count = 0;
    for (int key : activeKeys) {
        if (key == totalKey)
            continue;
        const ClientMap &m = keys[std::size_t(key)].clients;
        if (m.isEmpty())
            continue;
        if (count < 64)
            parts[count] = &m;
        else
            more.push_back(&m);
        ++count;
    }
    if (count == 0)
        return ClientMap();
    if (count == 1)
        return *parts[0];   // shared, no copy until someone changes it
    std::size_t largest = 0;
    for (std::size_t i = 1; i < std::min<std::size_t>(count, 64); ++i)
        if (parts[i]->size() > parts[largest]->size())
            largest = i;
    ClientMap sum = *parts[largest];
    auto add = [&sum](const ClientMap *m) {
        for (auto c = m->cbegin(); c != m->cend(); ++c)
            sum[c.key()] += c.value();
    };
    for (std::size_t i = 0; i < std::min<std::size_t>(count, 64); ++i)
        if (i != largest)
            add(parts[i]);
    for (const ClientMap *m : more)
        add(m);
    return sum;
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
        if (pendingKeys.empty()) {
            store(key, t, ClientMap());
        } else {
            for (int k : pendingKeys)
                store(k, t, ClientMap());
        }
        for (int k : activeKeys) {
            keys[std::size_t(k)].active = false;
            keys[std::size_t(k)].clients = ClientMap();
        }
        activeKeys.clear();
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
        ++keys[std::size_t(key)].clients[client(clientText)];
    } else if (event == "Client logoff/disconnect") {
        int resolved = key;
        if (key == totalKey && std::string_view(lastLogonDetail) == detail)
            resolved = lastLogonKey;
        const bool honoured = (stamp != lastLogonStamp && stamp != lastConnectStamp)
                || logonsThisSecond > 0 || resolved == totalKey;
        if (honoured) {
            activate(resolved);
            ClientMap &m = keys[std::size_t(resolved)].clients;
            const QByteArray &c = client(clientText);
            auto found = m.constFind(c);
            if (found != m.cend()) {
                if (found.value() <= 1)
                    m.remove(c);
                else
                    --m[c];
            }
            --logonsThisSecond;
        }
    } else {
        return;
    }

    if (key == totalKey) {
        store(totalKey, t, combined());
    } else {
        activate(key);
        store(key, t, keys[std::size_t(key)].clients);
        store(totalKey, t, combined());
    }
}

void LogParser::finish(QHash<QByteArray, QVector<UsageSample>> &seriesByKey)
{
    if (!partialLine.empty()) {
        parseLine(partialLine.data(), partialLine.data() + partialLine.size());
        partialLine.clear();
    }
    for (int index : pendingKeys) {
        KeyState &k = keys[std::size_t(index)];
        std::vector<UsageSample> &samples = k.samples;
        if (!k.ordered) {
            // Back to ascending order; of several samples of one second the
            // one stored last stays.
            std::stable_sort(samples.begin(), samples.end(),
                             [](const UsageSample &a, const UsageSample &b) { return a.time < b.time; });
            std::size_t out = 0;
            for (std::size_t i = 0; i < samples.size(); ++i) {
                if (i + 1 < samples.size() && samples[i + 1].time == samples[i].time)
                    continue;
                if (out != i)
                    samples[out] = std::move(samples[i]);
                ++out;
            }
            samples.resize(out);
        }
        QVector<UsageSample> &target = seriesByKey[k.text];
        target.reserve(target.size() + int(samples.size()));
        for (UsageSample &s : samples)
            target.append(std::move(s));
        std::vector<UsageSample>().swap(samples);
    }
}
