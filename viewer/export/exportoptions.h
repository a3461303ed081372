#pragma once

#include <QByteArray>
#include <QPair>
#include <QString>
#include <QVector>
#include <QtGlobal>

// The exporter's command line, read. Two modes: serving /metrics while the
// log is followed, or writing the log's history once (--backfill).
struct ExportOptions
{
    QByteArray logPath;
    QByteArray listen = "127.0.0.1:9470";   // ADDRESS:PORT
    qint64 intervalMs = 2000;               // between two looks at the log
    bool hasLabels = false;
    QByteArray labelsPath;

    bool backfill = false;
    QByteArray backfillPath;
    bool hasFrom = false;
    qint64 from = 0;              // first second of the range
    bool hasTo = false;
    qint64 to = 0;                // first second after the range
    qint64 step = 60;             // seconds between two points
    // NAME=VALUE labels put on every backfilled series (so that they match
    // the labels Prometheus adds to what it scrapes, job and instance).
    QVector<QPair<QByteArray, QByteArray>> seriesLabels;

    bool help = false;
};

// Reads the arguments that follow the program name. False, with a message
// in `error`, on an unknown option, a missing or bad value, an option of
// the other mode, or a missing log. With --help nothing else is checked.
bool parseExportArguments(const QVector<QByteArray> &args, ExportOptions &options, QString &error);
