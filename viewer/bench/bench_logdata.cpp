// Parse throughput, growth check cost and memory of the log data layer.
//
// Generates a large synthetic key server log with the example log generator
// (or takes one given with --log), parses it with LogData and prints MB/s,
// lines/s, the cost of reloadIfGrown on the unchanged file, the samples kept
// and the peak resident memory.

#include "logdata.h"

#include <QByteArray>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <string>

#include <sys/resource.h>

namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Peak resident set size of this process so far, in MiB.
double peakRssMiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

double currentRssMiB()
{
    std::FILE *f = std::fopen("/proc/self/statm", "r");
    if (!f)
        return -1;
    long pages = 0, resident = 0;
    const int n = std::fscanf(f, "%ld %ld", &pages, &resident);
    std::fclose(f);
    return n == 2 ? double(resident) * 4096.0 / (1024.0 * 1024.0) : -1;
}

// Reads the file once in blocks: line count, and the plain read speed to
// compare the parse with.
struct ReadFigures
{
    qint64 bytes = 0;
    qint64 lines = 0;
    double seconds = 0;
};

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

void usage()
{
    std::fprintf(stderr, "usage: tallydata_bench [--size MB] [--log FILE] [--runs N] [--checks N]\n");
}

} // namespace

int main(int argc, char **argv)
{
    int sizeMiB = 220;
    int runs = 3;
    int checks = 20000;
    QByteArray logPath;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--size" && i + 1 < argc)
            sizeMiB = std::atoi(argv[++i]);
        else if (a == "--log" && i + 1 < argc)
            logPath = argv[++i];
        else if (a == "--runs" && i + 1 < argc)
            runs = std::atoi(argv[++i]);
        else if (a == "--checks" && i + 1 < argc)
            checks = std::atoi(argv[++i]);
        else {
            usage();
            return 2;
        }
    }
    if (sizeMiB <= 0 || runs <= 0 || checks <= 0) {
        usage();
        return 2;
    }

    QTemporaryDir tmp;
    if (logPath.isEmpty()) {
        if (!tmp.isValid()) {
            std::fprintf(stderr, "no temporary directory\n");
            return 1;
        }
        logPath = QDir(tmp.path()).filePath("QuorvexServer.log").toUtf8();
        const std::string cmd = std::string("python3 '") + LOG_GENERATOR + "' --seed 7 --clients 60 --keys 6"
                + " --size " + std::to_string(sizeMiB) + "M --output '" + logPath.toStdString() + "'";
        std::printf("generating %d MiB log ...\n", sizeMiB);
        std::fflush(stdout);
        if (std::system(cmd.c_str()) != 0) {
            std::fprintf(stderr, "log generator failed: %s\n", cmd.c_str());
            return 1;
        }
    }

    const ReadFigures read = readOnly(logPath);
    if (read.bytes == 0) {
        std::fprintf(stderr, "cannot read %s\n", logPath.constData());
        return 1;
    }
    const double mb = double(read.bytes) / 1e6;
    std::printf("log: %s\n  %.1f MB, %lld lines\n", logPath.constData(), mb, (long long)read.lines);
    std::printf("plain block read: %.0f MB/s\n", mb / read.seconds);
    const double rssBefore = currentRssMiB();

    // Full parses; the model of the last one stays for the figures below.
    double best = 1e300;
    std::unique_ptr<LogData> data;
    for (int r = 0; r < runs; ++r) {
        data.reset();
        const auto start = Clock::now();
        data.reset(new LogData(logPath));
        const double s = secondsSince(start);
        best = std::min(best, s);
        std::printf("parse run %d: %.3f s (%.0f MB/s)\n", r + 1, s, mb / s);
    }
    std::printf("full parse (best of %d): %.3f s, %.0f MB/s, %.2f M lines/s\n",
                runs, best, mb / best, double(read.lines) / best / 1e6);

    // Samples kept (read through the line chart query, which does not
    // rebuild client maps).
    const double rssModel = currentRssMiB() - rssBefore;
    qint64 samples = 0;
    const SeriesMap all = data->seriesInRange(std::numeric_limits<qint64>::min(),
                                              std::numeric_limits<qint64>::max());
    for (const PlotSeries &p : all)
        samples += p.times.size();
    std::printf("model: %d keys, %lld samples; resident %.1f MiB "
                "(%.0f bytes per sample, %.3f x file size)\n",
                int(all.size()), (long long)samples, rssModel,
                rssModel * 1048576.0 / double(samples), rssModel * 1048576.0 / double(read.bytes));
    const double peakAfterParse = peakRssMiB();

    // Queries over the whole log.
    auto qstart = Clock::now();
    const UsageTotals usage = data->usageInRange(std::numeric_limits<qint64>::min(),
                                                 std::numeric_limits<qint64>::max());
    std::printf("usageInRange over the whole log: %.3f s (%d clients)\n", secondsSince(qstart), int(usage.size()));
    qstart = Clock::now();
    const ClientMap latest = data->latestActiveClients();
    std::printf("latestActiveClients: %.1f us (%d clients)\n", secondsSince(qstart) * 1e6, int(latest.size()));

    // Growth check on the unchanged file: must not read it.
    auto start = Clock::now();
    int reloaded = 0;
    for (int i = 0; i < checks; ++i)
        reloaded += data->reloadIfGrown() ? 1 : 0;
    const double perCheck = secondsSince(start) / checks;
    std::printf("reloadIfGrown on the unchanged file: %.2f us per call (%d re-reads)\n",
                perCheck * 1e6, reloaded);

    // The same on a tiny file, to show the cost does not depend on the size.
    QTemporaryDir small;
    const QByteArray smallPath = QDir(small.path()).filePath("small.log").toUtf8();
    if (std::FILE *f = std::fopen(smallPath.constData(), "wb")) {
        std::fputs("03/14/2022,09:30:00,Client logon,10.0.0.5,1,PC1,111\n", f);
        std::fclose(f);
    }
    LogData tiny(smallPath);
    start = Clock::now();
    for (int i = 0; i < checks; ++i)
        reloaded += tiny.reloadIfGrown() ? 1 : 0;
    std::printf("reloadIfGrown on a one-line file:    %.2f us per call\n",
                secondsSince(start) / checks * 1e6);

    std::printf("peak resident memory: %.0f MiB after parsing, %.0f MiB at the end\n",
                peakAfterParse, peakRssMiB());
    return 0;
}
