#pragma once

#include <QByteArray>
#include <QString>
#include <QVector>
#include <QtGlobal>

#include <map>

enum class ReportPeriod { Day, Week, Month };
enum class ReportFormat { Text, Csv };

// The usage report's command line, read.
struct ReportOptions
{
    QByteArray logPath;
    bool hasFrom = false;
    qint64 from = 0;              // first second of the range
    bool hasTo = false;
    qint64 to = 0;                // first second after the range
    bool hasBy = false;
    ReportPeriod by = ReportPeriod::Day;
    QVector<QByteArray> keys;     // as given, without repeats; empty: every key and "total"
    std::map<QByteArray, qint32> seats;   // key -> N of --seats (before the labels file's counts)
    ReportFormat format = ReportFormat::Text;
    bool hasLabels = false;
    QByteArray labelsPath;
    bool need = false;            // --need: seat need over the whole range, not use per period
    bool busy = false;            // --busy: peaks and time at the limit by weekday and hour
    bool help = false;
};

// Reads the arguments that follow the program name. False, with a message
// in `error`, on an unknown option, a missing or bad value, or a missing
// log, or --need or --busy with --by, or both of them. With --help nothing
// else is checked.
bool parseReportArguments(const QVector<QByteArray> &args, ReportOptions &options, QString &error);
