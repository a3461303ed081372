/*
 * Numbers key texts and client texts densely, keeps one sample series per key number, and turns a
 * series' packed changes back into client maps by text. Client lookups try a small hash-indexed
 * cache before the table. rollback() drops the keys and client texts added since mark(), newest
 * first, and returns each remaining series to its own mark.
 */
#include "samplestore.h"

#include <cstring>

const SampleSeries *SampleStore::find(const QByteArray &key) const
{
    const auto it = keyNumbers.constFind(key);
    // The pointer points into the series vector, so adding a key with keyNumber() may move the
    // series and leave it dangling.
    return it == keyNumbers.cend() ? nullptr : &series[std::size_t(it.value())];
}

int SampleStore::keyNumber(const QByteArray &key)
{
    const auto it = keyNumbers.constFind(key);
    if (it != keyNumbers.cend())
        return it.value();
    const int number = int(keyTexts.size());
    keyTexts.push_back(key);
    series.emplace_back();
    keyNumbers.insert(key, number);
    return number;
}

quint32 SampleStore::clientNumber(std::string_view client)
{
    const std::size_t hash = TextHash()(client);
    ClientHit &hit = clientHits[hash % 256];
    // The bound check skips a slot whose number was dropped by rollback() or clear(), which leave
    // the cache as it is; the text comparison sends a hash collision on to the table.
    if (hit.hash == hash && hit.number < clientTexts.size()) {
        const QByteArray &text = clientTexts[hit.number];
        if (std::size_t(text.size()) == client.size()
                && std::memcmp(text.constData(), client.data(), client.size()) == 0)
            return hit.number;
    }
    const auto it = clientNumbers.find(client);
    if (it != clientNumbers.end()) {
        hit = ClientHit{hash, it->second};
        return it->second;
    }
    const quint32 number = quint32(clientTexts.size());
    clientTexts.emplace_back(client.data(), int(client.size()));
    const QByteArray &stored = clientTexts.back();
    // The table's key views the stored copy, not the caller's text, which may not outlive the
    // call.
    clientNumbers.emplace(std::string_view(stored.constData(), std::size_t(stored.size())), number);
    return number;
}

ClientMap SampleStore::clientMap(const SampleSeries::State &state) const
{
    ClientMap map;
    map.reserve(int(state.present().size()));
    for (quint32 c : state.present())
        map.insert(clientTexts[c], state.count(c));
    return map;
}

QVector<UsageSample> SampleStore::samples(const SampleSeries &s) const
{
    QVector<UsageSample> out;
    out.reserve(s.size());
    SampleSeries::State state;
    // The state carries over from sample to sample, so each map holds every change up to and
    // including that sample.
    for (SampleSeries::Cursor c(s); !c.atEnd(); c.next()) {
        for (const SampleSeries::Change &change : c.changes())
            state.apply(change);
        out.append(UsageSample{c.time(), clientMap(state)});
    }
    return out;
}

SampleStore::Mark SampleStore::mark() const
{
    Mark m;
    m.series.reserve(series.size());
    for (const SampleSeries &s : series)
        m.series.push_back(s.mark());
    m.clients = clientCount();
    return m;
}

void SampleStore::rollback(const Mark &m)
{
    // Keys added after the mark go first, so the remaining indices line up with m.series.
    while (series.size() > m.series.size()) {
        keyNumbers.remove(keyTexts.back());
        keyTexts.pop_back();
        series.pop_back();
    }
    for (std::size_t i = 0; i < series.size(); ++i)
        series[i].rollback(m.series[i]);
    while (clientTexts.size() > m.clients) {
        const QByteArray &text = clientTexts.back();
        // Erased before pop_back(), because the table's key views this text's characters.
        clientNumbers.erase(std::string_view(text.constData(), std::size_t(text.size())));
        clientTexts.pop_back();
    }
}

void SampleStore::clear()
{
    keyTexts.clear();
    series.clear();
    keyNumbers.clear();
    clientNumbers.clear();
    clientTexts.clear();
}

std::size_t SampleStore::storedBytes() const
{
    // Per text: its characters and the array's header; per table entry a
    // hash node.
    constexpr std::size_t textOverhead = 32;
    constexpr std::size_t nodeOverhead = 32;
    std::size_t n = sizeof(*this) + series.capacity() * sizeof(SampleSeries);
    for (const SampleSeries &s : series)
        n += s.storedBytes() - sizeof(SampleSeries);
    for (const QByteArray &k : keyTexts)
        n += std::size_t(k.capacity()) + textOverhead + nodeOverhead;
    for (const QByteArray &c : clientTexts)
        n += std::size_t(c.capacity()) + textOverhead + nodeOverhead;
    return n;
}
