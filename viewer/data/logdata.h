#pragma once

#include "plotseries.h"
#include "samplestore.h"
#include "usagesample.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QVector>

#include <iosfwd>

class LogFile;

// The parsed key server log: per-key series of active-client samples, the
// path they came from and the byte offset the last parse reached. The series
// are kept compactly (see SampleSeries); the queries rebuild client maps.
class LogData
{
public:
    LogData();                       // default path, then load()
    explicit LogData(const QByteArray &path);   // the given path, then load()
    LogData(const LogData &) = delete;
    LogData &operator=(const LogData &) = delete;

    void load(const QByteArray &path);   // UTF-8 path; failure keeps old state
    bool reloadIfGrown();                // true when the file was re-read
    void parseStream(std::istream &in);  // appends to seriesByKey, sets readPosition

    // Queries (fresh copies, the model is not changed).
    QVector<UsageSample> totalSeries() const;
    ClientMap latestActiveClients() const;
    ClientMap activeClientsAt(qint64 t) const;
    SeriesMap seriesInRange(qint64 start, qint64 end) const;
    UsageTotals usageInRange(qint64 start, qint64 end) const;
    KeyList keyList() const;

    const QByteArray &path() const { return logPath; }
    qint64 position() const { return readPosition; }
    // Every series with its samples as client maps. Built on first use after
    // each parse from the compact store: meant for inspection, not for views.
    const QHash<QByteArray, QVector<UsageSample>> &series() const;

private:
    void parseFile(LogFile &file);
    void clearSeries();

    SampleStore seriesByKey;
    QByteArray logPath;
    qint64 readPosition = -1;
    mutable QHash<QByteArray, QVector<UsageSample>> expanded;
    mutable bool expandedValid = false;
};

QString windowsDirectory();
QString defaultLogPath();
// The first existing log among the candidate directories: the program's
// directory (skipped when empty), then the Windows directory's SysWOW64 and
// SysWOW subdirectories; "" when none exists.
QString defaultLogPath(const QString &programDir, const QString &windowsDir);
