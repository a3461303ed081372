// Time of the usage report beside the parse it needs (not a test).
//
// Generates a synthetic key server log with the example log generator (or
// reads one given with --log), then, --runs times, parses it whole and
// builds the CSV report of every key and "total" by day over it, and the
// CSV seat need (--need) of the same keys over the same range. Prints, each
// on its own line:
//   parse: <s> s       best full parse (LogData), and the spread of the runs
//   report: <s> s      best report over the parsed log (periods, keys, CSV),
//                      and the part of it before the CSV is written
//   ratio: <r>         (parse + report) / parse, of the best times
//   need: <s> s        best seat need over the parsed log (keys, CSV)
//   period report: <s> s   parse + report, as tallyreport LOG --format csv
//   seat need: <s> s       parse + need, as tallyreport LOG --need --format csv
//   need ratio: <r>    seat need / period report
//   peak memory: <MB> MB (<x> x file size)
//
//   tallyreport_bench [--size MB] [--log FILE] [--runs N] [--by day|week|month]
//                     [--threads N]   (walk threads; default one per core)

#include "benchsupport.h"
#include "logdata.h"
#include "reportwriter.h"
#include "seatneedreport.h"
#include "usagereport.h"

#include <QByteArray>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

namespace {

using bench::Clock;
using bench::peakRssBytes;
using bench::secondsSince;

void usage()
{
    std::fprintf(stderr, "usage: tallyreport_bench [--size MB] [--log FILE] [--runs N] [--by day|week|month]"
                 " [--threads N]\n");
}

} // namespace

int main(int argc, char **argv)
{
    int sizeMB = 500;
    int runs = 3;
    QByteArray givenLog;
    ReportPeriod by = ReportPeriod::Day;
    int threads = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--size" && i + 1 < argc) {
            sizeMB = std::atoi(argv[++i]);
        } else if (a == "--log" && i + 1 < argc) {
            givenLog = argv[++i];
        } else if (a == "--runs" && i + 1 < argc) {
            runs = std::atoi(argv[++i]);
        } else if (a == "--threads" && i + 1 < argc) {
            threads = std::atoi(argv[++i]);
        } else if (a == "--by" && i + 1 < argc) {
            const std::string v = argv[++i];
            by = v == "week" ? ReportPeriod::Week : v == "month" ? ReportPeriod::Month : ReportPeriod::Day;
        } else {
            usage();
            return 2;
        }
    }
    if (sizeMB <= 0 || runs <= 0) {
        usage();
        return 2;
    }

    QTemporaryDir tmp;
    QByteArray logPath = givenLog;
    if (givenLog.isEmpty()) {
        if (!tmp.isValid()) {
            std::fprintf(stderr, "no temporary directory\n");
            return 1;
        }
        logPath = QDir(tmp.path()).filePath("QuorvexServer.log").toUtf8();
        if (!bench::generateLog(logPath, sizeMB))
            return 1;
    }
    const qint64 bytes = QFileInfo(QString::fromUtf8(logPath)).size();
    if (bytes <= 0) {
        std::fprintf(stderr, "cannot read %s\n", logPath.constData());
        return 1;
    }
    std::printf("log: %.1f MB\n", double(bytes) / 1e6);

    ReportOptions options;
    options.logPath = logPath;
    options.by = by;
    std::vector<double> parse, report, walk, need;
    qint64 outBytes = 0;
    qint64 samples = 0;
    std::size_t rows = 0;
    for (int r = 0; r < runs; ++r) {
        auto start = Clock::now();
        LogData data(logPath);
        parse.push_back(secondsSince(start));

        start = Clock::now();
        const UsageReport built = buildUsageReport(data.store(), options, nullptr, qint64(std::time(nullptr)), threads);
        walk.push_back(secondsSince(start));
        const QByteArray csv = csvReport(built);
        report.push_back(secondsSince(start));
        outBytes = csv.size();

        start = Clock::now();
        const SeatNeedReport needs = buildSeatNeedReport(data.store(), options, nullptr, qint64(std::time(nullptr)));
        const QByteArray needCsv = csvSeatNeed(needs);
        need.push_back(secondsSince(start));
        if (needCsv.isEmpty() || needs.start != built.start || needs.end != built.end) {
            std::fprintf(stderr, "seat need over another range than the report\n");
            return 1;
        }
        samples = 0;
        for (int k = 0; k < data.store().keyCount(); ++k)
            samples += data.store().seriesAt(k).size();
        rows = built.periods.size() * built.keys.size();
    }
    std::sort(parse.begin(), parse.end());
    std::sort(report.begin(), report.end());
    std::sort(walk.begin(), walk.end());
    std::sort(need.begin(), need.end());
    std::printf("report rows: %zu (%lld bytes of CSV), samples: %lld\n", rows, (long long)outBytes,
                (long long)samples);
    std::printf("parse: %.3f s\n", parse.front());
    std::printf("report: %.3f s\n", report.front());
    std::printf("of which the walk over the series: %.3f s\n", walk.front());
    std::printf("ratio: %.3f\n", (parse.front() + report.front()) / parse.front());
    std::printf("need: %.3f s\n", need.front());
    std::printf("period report: %.3f s\n", parse.front() + report.front());
    std::printf("seat need: %.3f s\n", parse.front() + need.front());
    std::printf("need ratio: %.3f\n", (parse.front() + need.front()) / (parse.front() + report.front()));
    std::printf("spread of %d runs: parse %.3f-%.3f s, report %.3f-%.3f s, need %.3f-%.3f s\n", runs, parse.front(),
                parse.back(), report.front(), report.back(), need.front(), need.back());
    const double peak = peakRssBytes();
    std::printf("peak memory: %.0f MB (%.3f x file size)\n", peak / 1e6, peak / double(bytes));
    return 0;
}
