#pragma once

#include "sampleseries.h"
#include "usagesample.h"

#include <QByteArray>
#include <QHash>
#include <QVector>

// Every key's series of the parsed log and the table of client texts that
// their changes refer to.
class SampleStore
{
public:
    QHash<QByteArray, SampleSeries> series;

    quint32 clientNumber(const QByteArray &client);
    const QByteArray &clientText(quint32 number) const { return clientTexts[int(number)]; }

    // The client map of a rebuilt sample state.
    ClientMap clientMap(const SampleSeries::State &state) const;
    // Every sample of a series as client maps (costly: for inspection).
    QVector<UsageSample> samples(const SampleSeries &s) const;

    void clear();

private:
    QVector<QByteArray> clientTexts;
    QHash<QByteArray, quint32> clientNumbers;
};
