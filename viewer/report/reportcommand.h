#pragma once

#include <QByteArray>
#include <QVector>
#include <QtGlobal>

// The text of --help.
QByteArray reportHelp();

// Runs tallyreport with the arguments that follow the program name: the
// report (or the help) goes to `out`, messages to `err`. Returns the exit
// status: 0, or 2 on an error, when `out` stays empty. `now` is the present
// in seconds since the epoch.
int runReport(const QVector<QByteArray> &args, QByteArray &out, QByteArray &err, qint64 now);
