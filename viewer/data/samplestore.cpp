#include "samplestore.h"

quint32 SampleStore::clientNumber(const QByteArray &client)
{
    auto it = clientNumbers.constFind(client);
    if (it != clientNumbers.cend())
        return it.value();
    const quint32 number = quint32(clientTexts.size());
    clientTexts.append(client);
    clientNumbers.insert(client, number);
    return number;
}

ClientMap SampleStore::clientMap(const SampleSeries::State &state) const
{
    ClientMap map;
    map.reserve(int(state.present().size()));
    for (quint32 c : state.present())
        map.insert(clientTexts[int(c)], state.count(c));
    return map;
}

QVector<UsageSample> SampleStore::samples(const SampleSeries &s) const
{
    QVector<UsageSample> out;
    out.reserve(s.size());
    SampleSeries::State state;
    for (int i = 0; i < s.size(); ++i) {
        for (const SampleSeries::Change *c = s.changesBegin(i), *e = s.changesEnd(i); c != e; ++c)
            state.apply(*c);
        out.append(UsageSample{s.time(i), clientMap(state)});
    }
    return out;
}

void SampleStore::clear()
{
    series.clear();
    clientTexts.clear();
    clientNumbers.clear();
}
