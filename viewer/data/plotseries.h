#pragma once

#include <QByteArray>
#include <QHash>
#include <QVector>
#include <QtGlobal>

#include <vector>

// Parallel vectors: sample times (seconds since the epoch) and the number of
// open sessions at each of them.
struct PlotSeries
{
    QVector<qint64> times;
    QVector<double> values;
};

using SeriesMap = QHash<QByteArray, PlotSeries>;

// Client text -> seconds of use.
using UsageTotals = QHash<QByteArray, double>;

using KeyList = QVector<QByteArray>;

// Key text -> seconds with N or more open sessions, for N from 0 (the
// length of the range) up (see secondsAtOrAbove).
using SeatNeedMap = QHash<QByteArray, std::vector<qint64>>;
