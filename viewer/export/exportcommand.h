#pragma once

#include <QByteArray>
#include <QVector>

#include <atomic>

// The text of --help.
QByteArray exportHelp();

// Runs tallyexport with the arguments that follow the program name; messages
// go to `err`. Serving runs until `stop` turns true. Returns the exit
// status: 0, or 2 on an error (one line in `err`). `now` is the present in
// seconds since the epoch (the default end of a backfill).
int runExport(const QVector<QByteArray> &args, QByteArray &err, const std::atomic<bool> &stop, qint64 now);
