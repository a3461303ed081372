// Parse throughput, growth cost and memory of the log data layer.
//
// Generates a large synthetic key server log with the example log generator
// (or copies one given with --log), and prints, each on its own line:
//   full parse: <MB/s> MB/s                 best of --runs full parses (two
//                                           stages: a second thread cuts and
//                                           decodes the lines)
//   full parse (1 thread): <MB/s> MB/s      the same on the calling thread only
//   append: <ms> ms for <bytes> bytes after <MB> MB
//                                           one line appended, then
//                                           reloadIfGrown(), on a prefix of
//                                           --small MB and on the whole log
//   peak memory: <ratio> x file size        peak resident memory of a fresh
//                                           process that loads the log
// and a few more figures (plain read speed, the model's size, queries).

#include "benchsupport.h"
#include "logdata.h"

#include <QByteArray>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

using bench::Clock;
using bench::peakRssBytes;
using bench::secondsSince;

// Reads the file once in blocks: line count, and the plain read speed to
// compare the parse with.
struct ReadFigures
{
    qint64 bytes = 0;
    qint64 lines = 0;
    double seconds = 0;
};

// CPU time of the process so far (every thread), user and system.
double cpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
            + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

ReadFigures readOnly(const QByteArray &path)
{
    ReadFigures r;
    std::FILE *f = std::fopen(path.constData(), "rb");
    if (!f)
        return r;
    std::unique_ptr<char[]> buf(new char[1 << 20]);
    const auto start = Clock::now();
    std::size_t n;
    while ((n = std::fread(buf.get(), 1, 1 << 20, f)) > 0) {
        r.bytes += qint64(n);
        for (const char *p = buf.get(), *end = buf.get() + n;
             (p = static_cast<const char *>(std::memchr(p, '\n', std::size_t(end - p)))); ++p)
            ++r.lines;
    }
    r.seconds = secondsSince(start);
    std::fclose(f);
    return r;
}

// Copies the first `bytes` of a file, up to the end of a line.
bool copyPrefix(const QByteArray &from, const QByteArray &to, qint64 bytes)
{
    QFile in(QString::fromUtf8(from));
    QFile out(QString::fromUtf8(to));
    if (!in.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly))
        return false;
    qint64 copied = 0;
    while (copied < bytes) {
        const QByteArray block = in.read(qMin<qint64>(1 << 20, bytes - copied));
        if (block.isEmpty())
            break;
        out.write(block);
        copied += block.size();
    }
    out.write(in.readLine());
    return true;
}

// The day after the date of the file's last line ("MM/dd/yyyy").
QByteArray dayAfterLastLine(const QByteArray &path)
{
    QFile f(QString::fromUtf8(path));
    if (!f.open(QIODevice::ReadOnly) || !f.seek(qMax<qint64>(0, f.size() - 4096)))
        return "01/02/2100";
    const QList<QByteArray> lines = f.readAll().trimmed().split('\n');
    const QDate day = QDate::fromString(QString::fromLatin1(lines.last().left(10)), "MM/dd/yyyy");
    return day.isValid() ? day.addDays(1).toString("MM/dd/yyyy").toLatin1() : QByteArray("01/02/2100");
}

// Appends `count` lines of about 80 bytes one at a time, each followed by
// reloadIfGrown(); returns the times in ms, sorted. The lines come after the
// log's last one in time, as a server writes them (line `first` at 09:00 plus
// `first` seconds of the day after its last line).
std::vector<double> appendLines(LogData &data, const QByteArray &path, int first, int count, qint64 &lineBytes)
{
    std::vector<double> ms;
    const QByteArray day = dayAfterLastLine(path);
    for (int i = first; i < first + count; ++i) {
        char text[160];
        const int second = i % 60;
        const int minute = (i / 60) % 60;
        const int n = std::snprintf(text, sizeof text,
                                    "%s,09:%02d:%02d,Client %s,10.20.4.%d,%d,LAB-PC%02d.example,20417731\r\n",
                                    day.constData(), minute, second, i % 2 ? "logoff/disconnect" : "logon",
                                    17 + i % 2, 5412 + i, i % 40);
        lineBytes = n;
        std::FILE *f = std::fopen(path.constData(), "ab");
        if (!f)
            break;
        std::fwrite(text, 1, std::size_t(n), f);
        std::fclose(f);
        const auto start = Clock::now();
        const bool reloaded = data.reloadIfGrown();
        ms.push_back(secondsSince(start) * 1e3);
        if (!reloaded)
            std::fprintf(stderr, "reloadIfGrown did not read the appended line\n");
    }
    std::sort(ms.begin(), ms.end());
    return ms;
}

void usage()
{
    std::fprintf(stderr, "usage: tallydata_bench [--size MB] [--small MB] [--log FILE] [--runs N]\n"
                         "       tallydata_bench --peak FILE [--threads N]   (loads FILE, prints peak memory)\n");
}

int peakOnly(const char *path, int threads)
{
    const ReadFigures read = readOnly(path);
    if (read.bytes == 0)
        return 1;
    LogData::ParseOptions options;
    options.threads = threads;
    LogData data(path, options);
    std::printf("%.4f %lld\n", peakRssBytes() / double(read.bytes), (long long)data.position());
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    int sizeMB = 500;
    int smallMB = 50;
    int runs = 3;
    QByteArray givenLog;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--peak" && i + 1 < argc)
            return peakOnly(argv[i + 1], i + 3 < argc && std::string(argv[i + 2]) == "--threads" ? std::atoi(argv[i + 3]) : 2);
        if (a == "--size" && i + 1 < argc)
            sizeMB = std::atoi(argv[++i]);
        else if (a == "--small" && i + 1 < argc)
            smallMB = std::atoi(argv[++i]);
        else if (a == "--log" && i + 1 < argc)
            givenLog = argv[++i];
        else if (a == "--runs" && i + 1 < argc)
            runs = std::atoi(argv[++i]);
        else {
            usage();
            return 2;
        }
    }
    if (sizeMB <= 0 || smallMB <= 0 || runs <= 0) {
        usage();
        return 2;
    }

    QTemporaryDir tmp;
    if (!tmp.isValid()) {
        std::fprintf(stderr, "no temporary directory\n");
        return 1;
    }
    const QByteArray logPath = QDir(tmp.path()).filePath("QuorvexServer.log").toUtf8();
    if (givenLog.isEmpty()) {
        if (!bench::generateLog(logPath, sizeMB))
            return 1;
    } else if (!copyPrefix(givenLog, logPath, std::numeric_limits<qint64>::max())) {
        std::fprintf(stderr, "cannot copy %s\n", givenLog.constData());
        return 1;
    }

    const ReadFigures read = readOnly(logPath);
    if (read.bytes == 0) {
        std::fprintf(stderr, "cannot read %s\n", logPath.constData());
        return 1;
    }
    const double mb = double(read.bytes) / 1e6;
    std::printf("log: %.1f MB, %lld lines\n", mb, (long long)read.lines);
    std::printf("plain block read: %.0f MB/s\n", mb / read.seconds);

    // Peak memory first, in a fresh process, so nothing here inflates it.
    {
        const std::string cmd = std::string("'") + argv[0] + "' --peak '" + logPath.toStdString() + "'";
        double ratio = -1;
        if (std::FILE *child = popen(cmd.c_str(), "r")) {
            if (std::fscanf(child, "%lf", &ratio) != 1)
                ratio = -1;
            pclose(child);
        }
        std::printf("peak memory: %.3f x file size\n", ratio);
    }

    // Full parses, in two stages and on one thread, taking turns; the model
    // of the last one stays for the figures below.
    std::unique_ptr<LogData> data;
    LogData::ParseOptions twoStages;
    LogData::ParseOptions oneThread;
    oneThread.threads = 1;
    std::vector<double> times[2];
    std::vector<double> cpu[2];
    for (int r = 0; r < runs; ++r) {
        for (int mode = 0; mode < 2; ++mode) {
            data.reset();
            const double cpuStart = cpuSeconds();
            const auto start = Clock::now();
            data.reset(new LogData(logPath, mode == 0 ? twoStages : oneThread));
            times[mode].push_back(secondsSince(start));
            cpu[mode].push_back(cpuSeconds() - cpuStart);
        }
    }
    for (int mode = 0; mode < 2; ++mode) {
        std::vector<double> &t = times[mode];
        std::sort(t.begin(), t.end());
        std::sort(cpu[mode].begin(), cpu[mode].end());
        std::printf(mode == 0 ? "full parse: %.0f MB/s\n" : "full parse (1 thread): %.0f MB/s\n", mb / t.front());
        std::printf("  best of %d: %.3f s (%.2f M lines/s), slowest %.3f s (%.0f MB/s); CPU %.3f..%.3f s\n",
                    runs, t.front(), double(read.lines) / t.front() / 1e6, t.back(), mb / t.back(),
                    cpu[mode].front(), cpu[mode].back());
    }

    qint64 samples = 0;
    const SeriesMap all = data->seriesInRange(std::numeric_limits<qint64>::min(),
                                              std::numeric_limits<qint64>::max());
    for (const PlotSeries &p : all)
        samples += p.times.size();
    const double stored = double(data->storedBytes());
    std::printf("model: %d keys, %lld samples, %.1f MB held (%.1f bytes a sample, %.3f x file size)\n",
                int(all.size()), (long long)samples, stored / 1e6, stored / double(samples),
                stored / double(read.bytes));

    // Queries over the whole log.
    auto start = Clock::now();
    const SeriesMap whole = data->seriesInRange(std::numeric_limits<qint64>::min(),
                                                std::numeric_limits<qint64>::max());
    std::printf("seriesInRange over the whole log: %.3f s\n", secondsSince(start));
    start = Clock::now();
    const UsageTotals usage = data->usageInRange(std::numeric_limits<qint64>::min(),
                                                 std::numeric_limits<qint64>::max());
    std::printf("usageInRange over the whole log: %.3f s (%d clients)\n", secondsSince(start), int(usage.size()));
    start = Clock::now();
    const qint64 lastTime = whole.value("total").times.isEmpty() ? 0 : whole.value("total").times.last();
    const SeriesMap lastDay = data->seriesInRange(lastTime - 86400, lastTime);
    std::printf("seriesInRange over the last day: %.2f ms\n", secondsSince(start) * 1e3);
    start = Clock::now();
    const ClientMap latest = data->latestActiveClients();
    std::printf("latestActiveClients: %.1f us (%d clients)\n", secondsSince(start) * 1e6, int(latest.size()));
    start = Clock::now();
    const ClientMap at = data->activeClientsAt(lastTime);
    std::printf("activeClientsAt: %.1f us\n", secondsSince(start) * 1e6);

    // Growth check on the unchanged file: must not read it.
    const int checks = 2000;
    start = Clock::now();
    int reloaded = 0;
    for (int i = 0; i < checks; ++i)
        reloaded += data->reloadIfGrown() ? 1 : 0;
    std::printf("reloadIfGrown on the unchanged file: %.2f us per call (%d re-reads)\n",
                secondsSince(start) / checks * 1e6, reloaded);

    // One line appended at a time, on a prefix of the log and on all of it.
    const QByteArray smallPath = QDir(tmp.path()).filePath("small.log").toUtf8();
    if (!copyPrefix(logPath, smallPath, qint64(smallMB) * 1000000)) {
        std::fprintf(stderr, "cannot write %s\n", smallPath.constData());
        return 1;
    }
    data.reset();
    for (const QByteArray &path : {smallPath, logPath}) {
        LogData grown(path);
        const double before = double(grown.position()) / 1e6;
        qint64 lineBytes = 0;
        const std::vector<double> ms = appendLines(grown, path, 0, 41, lineBytes);
        if (ms.empty())
            continue;
        std::printf("append: %.3f ms for %lld bytes after %.0f MB\n", ms[ms.size() / 2],
                    (long long)lineBytes, before);
        std::printf("  of %d appends: best %.3f ms, slowest %.3f ms\n", int(ms.size()), ms.front(), ms.back());
        // With a progress handler the state before each growth is kept so it
        // can be abandoned.
        grown.setProgressHandler([](qint64, qint64) { return true; });
        const std::vector<double> withHandler = appendLines(grown, path, 41, 41, lineBytes);
        std::printf("  with a progress handler: %.3f ms (best %.3f ms)\n", withHandler[withHandler.size() / 2],
                    withHandler.front());
    }
    return 0;
}
