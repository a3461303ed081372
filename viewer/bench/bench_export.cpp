// The exporter's scrape over many keys (not a test).
//
// Generates a synthetic key server log with the example log generator (or
// reads one given with --log), with --keys keys, and serves it as
// tallyexport does on a free loopback port. Prints, each on its own line:
//   parse: <s> s                  the full parse (LogData)
//   snapshot: <ms> ms             the metrics built after a parse
//   scrape: <ms> ms for <N> keys  best GET /metrics (median of --scrapes in
//                                 brackets), with the answer's size
//   scrape while parsing: <ms> ms max, median <ms> ms, over <n> scrapes,
//                                 while the follow thread parses the whole
//                                 log again
//   peak memory: <MB> MB (<x> x file size)
//
//   tallyexport_bench [--size MB] [--keys N] [--log FILE] [--scrapes N]

#include "benchsupport.h"
#include "keynames.h"
#include "logdata.h"
#include "logfollower.h"
#include "metricsnapshot.h"
#include "snapshotcollector.h"

#include <prometheus/exposer.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

using bench::Clock;
using bench::peakRssBytes;
using bench::secondsSince;

// GET /metrics from 127.0.0.1:port; the answer's bytes (-1 on failure),
// kept in `body` when given.
long long scrape(int port, std::string *body = nullptr)
{
    if (body)
        body->clear();
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0)
        return -1;
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(quint16(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    long long total = -1;
    if (connect(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr) == 0) {
        const char request[] = "GET /metrics HTTP/1.0\r\nHost: 127.0.0.1\r\n\r\n";
        if (send(fd, request, sizeof request - 1, 0) == ssize_t(sizeof request - 1)) {
            total = 0;
            char buffer[1 << 16];
            ssize_t n;
            while ((n = recv(fd, buffer, sizeof buffer, 0)) > 0) {
                total += n;
                if (body)
                    body->append(buffer, std::size_t(n));
            }
        }
    }
    close(fd);
    return total;
}

void usage()
{
    std::fprintf(stderr, "usage: tallyexport_bench [--size MB] [--keys N] [--log FILE] [--scrapes N]\n");
}

} // namespace

int main(int argc, char **argv)
{
    int sizeMB = 50;
    int keys = 2000;
    int scrapes = 50;
    QByteArray givenLog;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--size" && i + 1 < argc)
            sizeMB = std::atoi(argv[++i]);
        else if (a == "--keys" && i + 1 < argc)
            keys = std::atoi(argv[++i]);
        else if (a == "--scrapes" && i + 1 < argc)
            scrapes = std::atoi(argv[++i]);
        else if (a == "--log" && i + 1 < argc)
            givenLog = argv[++i];
        else {
            usage();
            return 2;
        }
    }
    if (sizeMB <= 0 || keys <= 0 || scrapes <= 0) {
        usage();
        return 2;
    }

    QTemporaryDir tmp;
    QByteArray logPath = givenLog;
    if (givenLog.isEmpty()) {
        logPath = QDir(tmp.path()).filePath("QuorvexServer.log").toUtf8();
        const std::string cmd = std::string("python3 '") + LOG_GENERATOR + "' --seed 7 --clients "
                + std::to_string(keys * 4) + " --keys " + std::to_string(keys) + " --size "
                + std::to_string(sizeMB) + "M --output '" + logPath.toStdString() + "'";
        std::printf("generating %d MiB log with %d keys ...\n", sizeMB, keys);
        std::fflush(stdout);
        if (std::system(cmd.c_str()) != 0) {
            std::fprintf(stderr, "log generator failed: %s\n", cmd.c_str());
            return 1;
        }
    }
    const qint64 bytes = QFileInfo(QString::fromUtf8(logPath)).size();
    if (bytes <= 0) {
        std::fprintf(stderr, "cannot read %s\n", logPath.constData());
        return 1;
    }
    std::printf("log: %.1f MB\n", double(bytes) / 1e6);

    auto start = Clock::now();
    std::unique_ptr<LogData> data(new LogData(logPath));
    std::printf("parse: %.3f s\n", secondsSince(start));
    const int keyCount = data->store().keyCount();

    KeyNames names;
    start = Clock::now();
    MetricSnapshot snapshot = MetricSnapshot::fromLog(*data, names);
    std::printf("snapshot: %.1f ms\n", secondsSince(start) * 1000);
    data.reset();   // the follower below holds its own

    auto collector = std::make_shared<SnapshotCollector>();
    collector->publish(std::move(snapshot));
    prometheus::Exposer exposer("127.0.0.1:0", 2);
    exposer.RegisterCollectable(collector);
    const int port = exposer.GetListeningPorts().at(0);

    std::vector<double> times;
    long long answer = 0;
    for (int i = 0; i < scrapes; ++i) {
        start = Clock::now();
        answer = scrape(port);
        times.push_back(secondsSince(start) * 1000);
        if (answer <= 0) {
            std::fprintf(stderr, "scrape failed\n");
            return 1;
        }
    }
    std::sort(times.begin(), times.end());
    std::printf("scrape: %.2f ms for %d keys (median %.2f ms, %lld bytes)\n", times.front(), keyCount - 1,
                times[times.size() / 2], answer);

    // Scrapes while the follow thread parses the whole log again (its head
    // changed, as when the log is replaced): they answer from the snapshot
    // published before, until the new one replaces it.
    std::printf("scrape while parsing: ");
    std::fflush(stdout);
    auto followed = std::make_shared<SnapshotCollector>();
    prometheus::Exposer followedExposer("127.0.0.1:0", 2);
    followedExposer.RegisterCollectable(followed);
    const int followedPort = followedExposer.GetListeningPorts().at(0);
    LogFollower follower(logPath, KeyNames(), std::chrono::milliseconds(100), followed);
    follower.start();
    std::string body;
    auto hasBytes = [&](qint64 n) {
        return body.find("tally_log_bytes " + std::to_string(n) + "\n") != std::string::npos;
    };
    while (scrape(followedPort, &body) > 0 && !hasBytes(bytes))
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    {
        QFile file(QString::fromUtf8(logPath));
        if (!file.open(QIODevice::ReadWrite) || !file.seek(0) || file.write("#", 1) != 1 || !file.seek(bytes)
                || file.write("\n", 1) != 1) {
            std::fprintf(stderr, "cannot change the log\n");
            return 1;
        }
    }
    std::vector<double> duringTimes;
    bool complete = true;
    for (;;) {
        start = Clock::now();
        if (scrape(followedPort, &body) <= 0)
            break;
        const double ms = secondsSince(start) * 1000;
        if (hasBytes(bytes + 1))
            break;
        complete = complete && hasBytes(bytes) && body.find("tally_sessions{") != std::string::npos;
        duringTimes.push_back(ms);
    }
    follower.stop();
    std::sort(duringTimes.begin(), duringTimes.end());
    const double worst = duringTimes.empty() ? 0.0 : duringTimes.back();
    const double median = duringTimes.empty() ? 0.0 : duringTimes[duringTimes.size() / 2];
    std::printf("%.2f ms max, median %.2f ms, over %d scrapes%s\n", worst, median, int(duringTimes.size()),
                complete ? "" : " (SOME ANSWERED WITHOUT THE LAST SNAPSHOT)");

    const double peak = peakRssBytes();
    std::printf("peak memory: %.0f MB (%.3f x file size)\n", peak / 1e6, peak / double(bytes));
    return 0;
}
