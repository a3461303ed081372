#pragma once

#include <QByteArray>
#include <QHash>
#include <QtGlobal>

// Client text -> number of open sessions (every stored count is >= 1).
using ClientMap = QHash<QByteArray, qint32>;

// One point of a key's series: who held sessions right after second `time`.
struct UsageSample
{
    qint64 time = 0;
    ClientMap activeClients;
};
