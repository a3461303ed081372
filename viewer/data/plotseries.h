#pragma once

#include <QByteArray>
#include <QHash>
#include <QVector>
#include <QtGlobal>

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
