#pragma once

#include "plotseries.h"
#include "samplestore.h"
#include "usagesample.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QVector>

#include <functional>
#include <iosfwd>

class LogFile;

// The parsed key server log: per-key series of active-client samples, the
// path they came from and the byte offset the last parse reached. The series
// are kept compactly (see SampleSeries); the queries rebuild client maps.
class LogData
{
public:
    // Called after each block a parse has read; returning false abandons
    // the parse, and the model keeps what it held before it began.
    using ProgressHandler = std::function<bool(qint64 bytesDone, qint64 bytesTotal)>;

    LogData();                       // default path, then load()
    // The given path, then load(), reporting to `progress` from the start.
    explicit LogData(const QByteArray &path, ProgressHandler progress = ProgressHandler());
    LogData(const LogData &) = delete;
    LogData &operator=(const LogData &) = delete;

    void setProgressHandler(ProgressHandler handler) { progress = std::move(handler); }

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
    bool parseFile(LogFile &file, qint64 size);

    SampleStore seriesByKey;
    QByteArray logPath;
    qint64 readPosition = -1;
    mutable QHash<QByteArray, QVector<UsageSample>> expanded;
    mutable bool expandedValid = false;
    ProgressHandler progress;
};

QString windowsDirectory();
QString defaultLogPath();
// The first existing log among the candidate directories: the program's
// directory (skipped when empty), then the Windows directory's SysWOW64 and
// SysWOW subdirectories; "" when none exists.
QString defaultLogPath(const QString &programDir, const QString &windowsDir);
