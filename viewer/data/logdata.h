#pragma once

#include "plotseries.h"
#include "samplestore.h"
#include "usagesample.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>
#include <iosfwd>
#include <memory>

class LogFile;

// The parsed key server log: per-key series of active-client samples, the
// path they came from and the byte offset the last parse reached.
//
// Growth: when the file has only grown since the last parse, reloadIfGrown()
// parses just the new bytes, continuing from the parser state at the old end
// (an unfinished last line, parsed as it stood, is taken back and read again
// whole), so the series are the same as a parse of the whole file would
// give. The first 4 KiB of the file and the 4 KiB before the old end are
// compared first; when they differ (the file was replaced by a larger one)
// the whole file is parsed again. A file that shrank is not re-read until it
// grows past the old end.
//
// Progress: a handler set with setProgressHandler() is called after every
// block read (1 MiB) with the bytes read so far and the file's size;
// returning false abandons the parse and leaves the model as it was.
//
// Two stages: a read of many bytes (a load, or a large growth) runs on two
// threads by default: a second one reads the file, cuts and decodes the
// lines (see LogParser::LineReader) while the calling thread applies them in
// order. The model is the one a parse on the calling thread alone gives
// (ParseOptions::threads = 1).
//
// Threads: a LogData belongs to one thread at a time. It may be moved to or
// used from another thread (a worker), but its operations, queries included,
// must not run on two threads at once; the progress handler runs on the
// thread that parses. Instances share no mutable state (the C library's time
// zone settings are read, never changed).
class LogData
{
public:
    // Bytes read so far and the file's size; false abandons the parse.
    using ProgressHandler = std::function<bool(qint64 bytesDone, qint64 bytesTotal)>;

    struct ParseOptions
    {
        int threads = 2;                      // 1: everything on the calling thread
        std::size_t blockBytes = 1 << 20;     // read at a time
        qint64 twoStagesFrom = 4 << 20;       // bytes to read for two threads
    };

    LogData();                       // default path, then load()
    // The given path, then load(), reporting to `progress` from the start.
    explicit LogData(const QByteArray &path, ProgressHandler progress = ProgressHandler());
    LogData(const QByteArray &path, const ParseOptions &options, ProgressHandler progress = ProgressHandler());
    ~LogData();
    LogData(const LogData &) = delete;
    LogData &operator=(const LogData &) = delete;
    // Moving hands over the parsed model; the moved-from object is empty.
    LogData(LogData &&other) noexcept;
    LogData &operator=(LogData &&other) noexcept;

    void load(const QByteArray &path);   // UTF-8 path; failure keeps old state
    bool reloadIfGrown();                // true when new data was read
    // Parses the stream from its position to its end with a new parser state
    // and appends the samples to the series; sets position() to the stream's.
    // The next reloadIfGrown() parses the file at path() from its start.
    void parseStream(std::istream &in);

    void setProgressHandler(ProgressHandler handler);
    void setParseOptions(const ParseOptions &options);
    const ParseOptions &parseOptions() const { return options; }

    // Queries (fresh copies, the model is not changed).
    QVector<UsageSample> totalSeries() const;
    ClientMap latestActiveClients() const;
    ClientMap activeClientsAt(qint64 t) const;
    SeriesMap seriesInRange(qint64 start, qint64 end) const;
    UsageTotals usageInRange(qint64 start, qint64 end) const;
    KeyList keyList() const;

    // What the views build on. The queries above keep their plain rules (a
    // range shows only the samples inside it); these read the series as the
    // step lines the views draw, each count holding from its sample until
    // the next one. Samples whose time stamp could not be read stand for no
    // instant here (see SampleSeries::firstReadable).
    //
    // Per key, the sessions held at the start of second t: those of the
    // last readable sample before t. Keys without one are left out.
    QHash<QByteArray, double> sessionsHeldBefore(qint64 t) const;
    // The clients of the last readable "total" sample (none when there is
    // no such sample).
    ClientMap latestReadableClients() const;
    // Seconds each client held a session within [start, stop], where stop
    // is `end`, but not past the present `now` (nor before the log's last
    // sample, when the log runs ahead of the clock). Sessions open at
    // `start` count from `start`; a client whose session opens at stop is
    // listed with 0. A client counts once however many sessions it holds.
    UsageTotals usageOverRange(qint64 start, qint64 end, qint64 now) const;

    // Events read from the whole log: "Client logon" lines per key (lines
    // without a key count under "total"; keys without logons are left out)
    // and server starts.
    QHash<QByteArray, qint64> logonsByKey() const;
    qint64 serverStarts() const;
    // Lines read with an event of the key server (start, logon, logoff,
    // connect); 0 for a file of other text or of binary data.
    qint64 eventLines() const;

    const QByteArray &path() const { return logPath; }
    qint64 position() const { return readPosition; }
    // Every series with its samples as client maps. Built on first use after
    // each parse from the compact store: meant for inspection, not for views.
    const QHash<QByteArray, QVector<UsageSample>> &series() const;
    // The compact series and their client table (see SampleSeries for the
    // read interface).
    const SampleStore &store() const;
    // Bytes of memory the model and the parser state hold (an estimate).
    qint64 storedBytes() const;

private:
    struct Model;
    bool twoStages(qint64 bytes) const;
    bool parseWhole(LogFile &file, qint64 size);
    int parseAppended(LogFile &file, qint64 size);
    void modelChanged();

    std::unique_ptr<Model> model;
    QByteArray logPath;
    qint64 readPosition = -1;
    ProgressHandler progress;
    ParseOptions options;
    mutable QHash<QByteArray, QVector<UsageSample>> expanded;
    mutable bool expandedValid = false;
};

QString windowsDirectory();
QString defaultLogPath();
// Where defaultLogPath looks, in its order of preference.
QStringList defaultLogCandidates();
QStringList defaultLogCandidates(const QString &programDir, const QString &windowsDir);
// The first existing log among the candidate directories: the program's
// directory (skipped when empty), then the Windows directory's SysWOW64 and
// SysWOW subdirectories; "" when none exists.
QString defaultLogPath(const QString &programDir, const QString &windowsDir);
