/*
 * Runs the tallyexport command line. runExport parses the arguments, answers --help on standard
 * output, reads the labels file and checks that the log opens, then hands over to one of two
 * modes. backfill loads the log into LogData and has a BackfillWriter write its history to a file.
 * serve binds a prometheus-cpp Exposer, registers a SnapshotCollector with it, and lets a
 * LogFollower fill that collector as the log grows until the caller's stop flag turns true. Every
 * error becomes one prefixed line in `err` and exit status 2.
 */
#include "exportcommand.h"

#include "backfillwriter.h"
#include "exportoptions.h"
#include "keynames.h"
#include "labelsettings.h"
#include "logdata.h"
#include "logfile.h"
#include "logfollower.h"
#include "snapshotcollector.h"

#include <prometheus/exposer.h>

#include <chrono>
#include <cstdio>
#include <exception>
#include <memory>
#include <thread>

QByteArray exportHelp()
{
    return QByteArrayLiteral(
        "Usage: tallyexport LOG [--listen ADDRESS:PORT] [--labels conf.ini] [--interval SECONDS]\n"
        "       tallyexport LOG --backfill FILE [--from DATE] [--to DATE] [--step SECONDS]\n"
        "                   [--series-label NAME=VALUE]... [--labels conf.ini]\n"
        "\n"
        "The key server's use for Prometheus, from its log.\n"
        "\n"
        "Serving: follows the log and answers GET /metrics with\n"
        "  tally_sessions{key}                  open sessions now (key \"total\": all keys)\n"
        "  tally_clients{key}                   distinct clients with an open session now\n"
        "  tally_seats{key}                     seats owned (with --labels: its [Seats]; key\n"
        "                                       \"total\" when every key's are known)\n"
        "  tally_logons_total{key}              logons in the log\n"
        "  tally_server_starts_total            key server starts in the log\n"
        "  tally_log_bytes                      bytes of the log read\n"
        "  tally_last_event_timestamp_seconds   time of the log's last event\n"
        "  --listen ADDRESS:PORT  where to serve; default 127.0.0.1:9470\n"
        "  --interval SECONDS     how often to look whether the log has grown; default 2\n"
        "\n"
        "Backfill: writes tally_sessions, tally_clients and tally_seats over the log's\n"
        "history as OpenMetrics with time stamps, for\n"
        "  promtool tsdb create-blocks-from openmetrics FILE DIR\n"
        "  --backfill FILE  the file to write\n"
        "  --from DATE      YYYY-MM-DD or YYYY-MM-DD HH:MM, local time; default: the\n"
        "                   log's first event\n"
        "  --to DATE        the end, not included (a date alone: the end of that day);\n"
        "                   default: now, or the log's last event if that is later\n"
        "  --step SECONDS   between two points; default 60\n"
        "  --series-label NAME=VALUE  put this label on every series (repeatable):\n"
        "                   give the job and instance labels that Prometheus puts on\n"
        "                   the scrapes of this exporter, so the history joins them\n"
        "\n"
        "Both:\n"
        "  --labels FILE    add a label from the viewer's conf.ini ([SerialMap]) and\n"
        "                   the seats of its [Seats]; read again when it changes\n"
        "                   while serving\n"
        "  -h, --help       this text\n"
        "\n"
        "Key texts are read as UTF-8 (an invalid byte becomes U+FFFD) and cut to 64\n"
        "characters, as the viewer shows them. The log's times are local time: run\n"
        "the exporter in the key server's time zone.\n"
        "\n"
        "Exit status: 0, or 2 on an error (message on standard error).\n");
}

namespace {

// Without --from the range starts at the first readable sample; without --to it ends one second
// after the later of now and the last sample, since the end is excluded. A log without readable
// samples gives a file with only family headers and "# EOF".
int backfill(const ExportOptions &options, KeyNames &names, QByteArray &err, qint64 now)
{
    auto fail = [&](const QString &message) {
        err += "tallyexport: " + message.toUtf8() + "\n";
        return 2;
    };
    LogData data(options.logPath);
    // A negative position means LogData could not read the log, even though runExport found that
    // it opens.
    if (data.position() < 0)
        return fail(QStringLiteral("cannot read the log %1").arg(QString::fromUtf8(options.logPath)));
    BackfillWriter writer(data, names);
    std::vector<std::pair<std::string, std::string>> extra;
    for (const auto &label : options.seriesLabels)
        extra.emplace_back(label.first.toStdString(), label.second.toStdString());
    writer.setSeriesLabels(std::move(extra));
    const qint64 from = options.hasFrom ? options.from : writer.firstTime();
    const qint64 to = options.hasTo ? options.to : std::max(now, writer.lastTime()) + 1;

    const QString path = QString::fromUtf8(options.backfillPath);
    std::FILE *out = std::fopen(options.backfillPath.constData(), "wb");
    if (!out)
        return fail(QStringLiteral("cannot write %1").arg(path));
    bool ok = writer.write(out, from, to, options.step);
    // fclose is called before `ok` is tested, so the file is closed even after a failed write; a
    // failure while closing, which flushes the last buffered bytes, also fails the backfill.
    ok = std::fclose(out) == 0 && ok;
    if (!ok)
        return fail(QStringLiteral("cannot write %1").arg(path));
    return 0;
}

// The Exposer constructor throws when it cannot bind the address, which becomes exit status 2; the
// second argument asks prometheus-cpp for two worker threads.
int serve(const ExportOptions &options, const KeyNames &names, QByteArray &err, const std::atomic<bool> &stop)
{
    auto collector = std::make_shared<SnapshotCollector>();
    std::unique_ptr<prometheus::Exposer> exposer;
    try {
        exposer.reset(new prometheus::Exposer(options.listen.toStdString(), 2));
    } catch (const std::exception &) {
        err += "tallyexport: cannot listen on " + options.listen + " (in use, or not an address of this machine)\n";
        return 2;
    }
    exposer->RegisterCollectable(collector);
    // The follower gets the same collector that the exposer serves, so what the follower puts into
    // it is what /metrics answers with.
    LogFollower follower(options.logPath, names, std::chrono::milliseconds(options.intervalMs), collector);
    if (options.hasLabels)
        follower.setLabelsFile(options.labelsPath);
    follower.start();
    // Polls the stop flag every 100 ms; the follower is stopped here, and the exposer is destroyed
    // only when the function returns.
    while (!stop.load())
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    follower.stop();
    return 0;
}

} // namespace

int runExport(const QVector<QByteArray> &args, QByteArray &err, const std::atomic<bool> &stop, qint64 now)
{
    // err is cleared first, so after the call it holds only this run's message.
    err.clear();
    ExportOptions options;
    QString error;
    if (!parseExportArguments(args, options, error)) {
        err += "tallyexport: " + error.toUtf8() + " (see tallyexport --help)\n";
        return 2;
    }
    // Help goes to standard output with status 0, even when no log was given.
    if (options.help) {
        const QByteArray help = exportHelp();
        std::fwrite(help.constData(), 1, std::size_t(help.size()), stdout);
        return 0;
    }

    LabelSettings labels;
    // The labels file is read here for the key names; while serving, the follower also gets its
    // path and reads it again.
    if (options.hasLabels && !readLabelsFile(QString::fromUtf8(options.labelsPath), labels)) {
        err += "tallyexport: cannot read the labels file " + options.labelsPath + "\n";
        return 2;
    }
    KeyNames names(labels);

    // LogData says nothing useful when it cannot open the file: look first.
    if (!LogFile(options.logPath).isOpen()) {
        err += "tallyexport: cannot read the log " + options.logPath + "\n";
        return 2;
    }
    return options.backfill ? backfill(options, names, err, now) : serve(options, names, err, stop);
}
