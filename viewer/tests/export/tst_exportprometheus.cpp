// The exporter with a real Prometheus server: live scrapes of a growing log,
// and a backfill turned into blocks by promtool and queried over the log's
// history. Each test starts its own server on a free loopback port with a
// configuration and a data directory of its own, and stops it at the end.

#include "exporttestsupport.h"
#include "logdata.h"
#include "samplestore.h"
#include "testsupport.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QTemporaryDir>
#include <QTest>
#include <QUrlQuery>

#include <ctime>
#include <limits>

namespace {

bool installed(const char *program)
{
    const QByteArray p(program);
    return !p.isEmpty() && !p.endsWith("NOTFOUND");
}

// A Prometheus server of its own, stopped when the object goes.
class PrometheusServer
{
public:
    // `scrapeTarget` 0: nothing to scrape (a server over backfilled blocks).
    bool start(const QString &dir, const QString &dataDir, quint16 scrapeTarget)
    {
        port = freePort();
        QByteArray config = "global:\n  scrape_interval: 1s\n  evaluation_interval: 1s\n";
        if (scrapeTarget) {
            config += "scrape_configs:\n  - job_name: tally\n    scrape_interval: 1s\n"
                      "    static_configs:\n      - targets: ['127.0.0.1:"
                    + QByteArray::number(scrapeTarget) + "']\n";
        }
        const QString configPath = QDir(dir).filePath("prometheus.yml");
        if (!appendTo(configPath, config, QIODevice::WriteOnly))
            return false;
        if (!process.start(PROMETHEUS_PROGRAM,
                           {"--config.file=" + configPath, "--storage.tsdb.path=" + dataDir,
                            QString("--web.listen-address=127.0.0.1:%1").arg(port),
                            "--storage.tsdb.retention.time=100y", "--log.level=warn"}))
            return false;
        return waitUntil([this] { return httpGet(port, "/-/ready").status == 200 || !process.running(); }, 30000)
                && process.running();
    }

    // The result array of an API query, empty on any failure.
    QJsonArray query(const QByteArray &path, const QList<QPair<QString, QString>> &items)
    {
        QUrlQuery q;
        q.setQueryItems(items);
        const HttpReply reply = httpGet(port, path + "?" + q.toString(QUrl::FullyEncoded).toLatin1());
        const QJsonObject answer = QJsonDocument::fromJson(reply.body).object();
        if (answer.value("status").toString() != "success")
            return QJsonArray();
        return answer.value("data").toObject().value("result").toArray();
    }

    QByteArray standardError() { return process.standardError(); }

private:
    ChildProcess process;
    quint16 port = 0;
};

// Per key: the sessions of its last sample with a readable time.
QMap<QString, double> latestSessions(const LogData &data)
{
    QMap<QString, double> out;
    const SampleStore &store = data.store();
    for (int k = 0; k < store.keyCount(); ++k) {
        const SampleSeries &s = store.seriesAt(k);
        if (s.firstReadable() < s.size())
            out.insert(QString::fromUtf8(store.keyText(k)), double(s.sessions(s.size() - 1)));
    }
    return out;
}

QMap<QString, double> instantValues(const QJsonArray &result)
{
    QMap<QString, double> out;
    for (const QJsonValue &v : result) {
        const QJsonObject o = v.toObject();
        out.insert(o.value("metric").toObject().value("key").toString(),
                   o.value("value").toArray().at(1).toString().toDouble());
    }
    return out;
}

} // namespace

class TestExportPrometheus : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void scrapesTheGrowingLog();
    void backfillOverTheHistory();
};

void TestExportPrometheus::initTestCase()
{
    pinTimeZone();
    if (!installed(PROMETHEUS_PROGRAM) || !installed(PROMTOOL_PROGRAM))
        QSKIP("prometheus and promtool are not installed (Debian package prometheus)");
}

// Prometheus scrapes the exporter while the log grows; what it stores for
// tally_sessions is, per key, the sessions of the log's last sample.
void TestExportPrometheus::scrapesTheGrowingLog()
{
    QTemporaryDir dir;
    const QString log = dir.filePath("QuorvexServer.log");
    QVERIFY(appendTo(log,
                     logLine(base, "Client logon", "10.0.0.1", "111") + logLine(base + 1, "Client logon", "10.0.0.2", "111")
                             + logLine(base + 2, "Client logon", "10.0.0.3", "222"),
                     QIODevice::WriteOnly));

    const quint16 exporterPort = freePort();
    ChildProcess exporter;
    QVERIFY(exporter.start(TALLYEXPORT_PROGRAM,
                           {log, "--listen", QString("127.0.0.1:%1").arg(exporterPort), "--interval", "0.2"}));
    PrometheusServer prometheus;
    QVERIFY2(prometheus.start(dir.path(), dir.filePath("data"), exporterPort), prometheus.standardError().constData());

    auto agrees = [&](QMap<QString, double> &seen, QMap<QString, double> &want) {
        seen = instantValues(prometheus.query("/api/v1/query", {{"query", "tally_sessions"}}));
        want = latestSessions(LogData(log.toUtf8()));
        return seen == want;
    };
    QMap<QString, double> seen, want;
    QVERIFY(waitUntil([&] { return agrees(seen, want); }, 30000));
    QCOMPARE(want, (QMap<QString, double>{{"111", 2}, {"222", 1}, {"total", 3}}));

    // More lines: a logoff, a new key and a line without a key.
    QVERIFY(appendTo(log, logLine(base + 60, "Client logoff/disconnect", "10.0.0.1", "111")
                             + logLine(base + 61, "Client logon", "10.0.0.4", "333")
                             + logLine(base + 62, "Client logon", "10.0.0.5", "333")
                             + "03/14/2022,09:31:03,Client logon,10.0.0.6,1\n"));
    const bool grown = waitUntil([&] { return agrees(seen, want); }, 30000);
    QCOMPARE(seen, want);
    QVERIFY(grown);
    // The session without a key is left out of "total" once keys exist.
    QCOMPARE(want, (QMap<QString, double>{{"111", 1}, {"222", 1}, {"333", 2}, {"total", 4}}));
}

// The backfill of a log dated in the last days, made into blocks by
// promtool and opened by Prometheus: a query_range over the log's history
// gives, at every step, the value of the key's last sample at or before it,
// and nothing before the key's first sample.
void TestExportPrometheus::backfillOverTheHistory()
{
    QTemporaryDir dir;
    const QString log = dir.filePath("QuorvexServer.log");
    const qint64 start = (qint64(std::time(nullptr)) - 3 * 86400) / 60 * 60;
    QByteArray text = logLine(start, "Start Quorvex server", "0.0.0.0", "111");
    quint32 state = 99;
    auto next = [&state](int n) { state = state * 1664525u + 1013904223u; return int((state >> 8) % quint32(n)); };
    qint64 t = start;
    for (int i = 0; i < 300; ++i) {
        t += 1 + next(90);
        const QByteArray key = i < 100 ? "111" : QByteArray::number(111 * (1 + next(3)));
        const char *event = next(3) ? "Client logon" : "Client logoff/disconnect";
        text += logLine(t, event, "10.0.0." + QByteArray::number(next(6)), key);
        if (i == 150)
            text += "13/45/2022,99:00:00,Client logon,10.0.0.9,1,PC,333\n";   // no readable time
    }
    QVERIFY(appendTo(log, text, QIODevice::WriteOnly));

    const QString openMetrics = dir.filePath("history.txt");
    ChildProcess backfill;
    QVERIFY(backfill.start(TALLYEXPORT_PROGRAM, {log, "--backfill", openMetrics, "--series-label", "job=keys",
                                                    "--series-label", "instance=keys-north:9470"}));
    QCOMPARE(backfill.waitForExit(30000), 0);

    const QString blocks = dir.filePath("blocks");
    ChildProcess promtool;
    QVERIFY(promtool.start(PROMTOOL_PROGRAM, {"tsdb", "create-blocks-from", "openmetrics", openMetrics, blocks}));
    const int status = promtool.waitForExit(60000);
    QVERIFY2(status == 0, promtool.standardError().constData());

    PrometheusServer prometheus;
    QVERIFY2(prometheus.start(dir.path(), blocks, 0), prometheus.standardError().constData());
    const QJsonArray result = prometheus.query(
            "/api/v1/query_range", {{"query", "tally_sessions{job=\"keys\",instance=\"keys-north:9470\"}"}, {"start", QString::number(start)},
                                    {"end", QString::number(t + 1800)}, {"step", "60"}});

    LogData data(log.toUtf8());
    const SeriesMap plots = data.seriesInRange(0, std::numeric_limits<qint64>::max());
    QStringList keysSeen;
    for (const QJsonValue &v : result) {
        const QJsonObject series = v.toObject();
        const QString key = series.value("metric").toObject().value("key").toString();
        keysSeen << key;
        const PlotSeries plot = plots.value(key.toUtf8());
        QVERIFY2(!plot.times.isEmpty(), qPrintable(key));
        const QJsonArray values = series.value("values").toArray();
        QVERIFY(!values.isEmpty());
        // The first point: the first step at or after the key's first sample.
        const qint64 first = qint64(values.at(0).toArray().at(0).toDouble());
        QVERIFY2(first >= plot.times.first() && first < plot.times.first() + 60, qPrintable(key));
        int i = 0;
        qint64 expectedAt = first;
        for (const QJsonValue &p : values) {
            const qint64 at = qint64(p.toArray().at(0).toDouble());
            QCOMPARE(at, expectedAt);   // no gap while the key has samples
            expectedAt += 60;
            while (i + 1 < plot.times.size() && plot.times[i + 1] <= at)
                ++i;
            QCOMPARE(p.toArray().at(1).toString().toDouble(), plot.values[i]);
        }
        QVERIFY(expectedAt > t);   // up to the end of the log
    }
    keysSeen.sort();
    QCOMPARE(keysSeen, (QStringList{"111", "222", "333", "total"}));
}

QTEST_GUILESS_MAIN(TestExportPrometheus)
#include "tst_exportprometheus.moc"
