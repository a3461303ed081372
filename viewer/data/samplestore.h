#pragma once

#include "clientcounts.h"
#include "sampleseries.h"
#include "usagesample.h"

#include <QByteArray>
#include <QHash>
#include <QVector>

#include <string_view>
#include <unordered_map>
#include <vector>

// Every key's series of the parsed log and the table of client texts that
// their changes refer to. Keys are numbered in the order they got their first
// sample; every key of the store has at least one sample. Each key and client
// text is stored once, however often the log repeats it.
class SampleStore
{
public:
    SampleStore() = default;
    SampleStore(const SampleStore &) = delete;
    SampleStore &operator=(const SampleStore &) = delete;

    int keyCount() const { return int(keyTexts.size()); }
    const QByteArray &keyText(int key) const { return keyTexts[std::size_t(key)]; }
    const SampleSeries &seriesAt(int key) const { return series[std::size_t(key)]; }
    SampleSeries &seriesAt(int key) { return series[std::size_t(key)]; }
    // The series of a key text; nullptr when the key has none.
    const SampleSeries *find(const QByteArray &key) const;
    // The number of a key text, added with an empty series when new.
    int keyNumber(const QByteArray &key);

    quint32 clientNumber(std::string_view client);
    quint32 clientNumber(const QByteArray &client)
    {
        return clientNumber(std::string_view(client.constData(), std::size_t(client.size())));
    }
    const QByteArray &clientText(quint32 number) const { return clientTexts[number]; }
    quint32 clientCount() const { return quint32(clientTexts.size()); }

    // The client map of a rebuilt sample state.
    ClientMap clientMap(const SampleSeries::State &state) const;
    // Every sample of a series as client maps (costly: for inspection).
    QVector<UsageSample> samples(const SampleSeries &s) const;

    // The store as it stands, to return to after samples, keys and clients
    // were only added (see SampleSeries::Mark).
    struct Mark
    {
        std::vector<SampleSeries::Mark> series;
        quint32 clients = 0;
    };
    Mark mark() const;
    void rollback(const Mark &mark);

    void clear();
    // Bytes of memory held by the series and texts (an estimate).
    std::size_t storedBytes() const;

private:
    std::vector<QByteArray> keyTexts;
    std::vector<SampleSeries> series;
    QHash<QByteArray, int> keyNumbers;
    std::vector<QByteArray> clientTexts;
    // Views into clientTexts (a QByteArray's characters stay where they are
    // when the vector moves it).
    std::unordered_map<std::string_view, quint32, TextHash> clientNumbers;
    // Client numbers last found, by hash (checked against the text, so a
    // number taken back by rollback() is never returned).
    struct ClientHit
    {
        std::size_t hash = 0;
        quint32 number = 0;
    };
    ClientHit clientHits[256];
};
