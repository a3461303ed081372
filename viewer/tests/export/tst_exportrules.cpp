// The deploy folder's Prometheus rules and Grafana dashboard against a real
// Prometheus server: every expression they hold runs without an error and
// gives the values worked out for a log with known seats, once while
// Prometheus scrapes tallyexport (with the rules loaded: their alerts go
// pending), and once over a backfilled history at chosen instants.

#include "exporttestsupport.h"
#include "localcalendar.h"
#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QUrlQuery>

namespace {

using Values = QMap<QString, double>;   // key label ("" for none) -> value

bool installed(const char *program)
{
    const QByteArray p(program);
    return !p.isEmpty() && !p.endsWith("NOTFOUND");
}

QString rulesFile()
{
    return QStringLiteral(TALLY_DEPLOY_DIR "/prometheus/tally-rules.yml");
}

// A Prometheus server with the deploy folder's rules, over a data directory
// of its own; stopped when the object goes.
class RulesServer
{
public:
    // `scrapeTarget` 0: nothing to scrape (a server over backfilled blocks).
    bool start(const QString &dir, const QString &dataDir, quint16 scrapeTarget)
    {
        port = freePort();
        QByteArray config = "global:\n  scrape_interval: 1s\n  evaluation_interval: 1s\n"
                            "rule_files:\n  - '" + rulesFile().toUtf8() + "'\n";
        if (scrapeTarget) {
            config += "scrape_configs:\n  - job_name: keys\n    static_configs:\n"
                      "      - targets: ['127.0.0.1:" + QByteArray::number(scrapeTarget) + "']\n";
        }
        const QString configPath = QDir(dir).filePath("prometheus.yml");
        return appendTo(configPath, config, QIODevice::WriteOnly)
                && process.start(PROMETHEUS_PROGRAM,
                                 {"--config.file=" + configPath, "--storage.tsdb.path=" + dataDir,
                                  QString("--web.listen-address=127.0.0.1:%1").arg(port),
                                  "--storage.tsdb.retention.time=100y", "--log.level=warn"})
                && waitUntil([this] { return httpGet(port, "/-/ready").status == 200 || !process.running(); }, 30000)
                && process.running();
    }

    // The whole answer of an API call (status, data or error).
    QJsonObject api(const QByteArray &path, const QList<QPair<QString, QString>> &items = {})
    {
        QUrlQuery q;
        q.setQueryItems(items);
        return QJsonDocument::fromJson(httpGet(port, path + "?" + q.toString(QUrl::FullyEncoded).toLatin1()).body)
                .object();
    }

    // An instant query at `time` (0: now): its values by key; `error` set
    // when Prometheus did not answer with success.
    Values query(const QString &expr, qint64 time, QString &error)
    {
        QList<QPair<QString, QString>> items{{"query", expr}};
        if (time)
            items.append({"time", QString::number(time)});
        const QJsonObject answer = api("/api/v1/query", items);
        error = answer.value("status").toString() == "success"
                ? QString()
                : expr + ": " + answer.value("error").toString() + QString::fromUtf8(QJsonDocument(answer).toJson());
        Values out;
        for (const QJsonValue &v : answer.value("data").toObject().value("result").toArray()) {
            const QJsonObject o = v.toObject();
            out.insert(o.value("metric").toObject().value("key").toString(),
                       o.value("value").toArray().at(1).toString().toDouble());
        }
        return out;
    }

    // Rule name -> its expression, as Prometheus loaded them.
    QMap<QString, QString> rules()
    {
        QMap<QString, QString> out;
        for (const QJsonValue &g : api("/api/v1/rules").value("data").toObject().value("groups").toArray()) {
            for (const QJsonValue &r : g.toObject().value("rules").toArray())
                out.insert(r.toObject().value("name").toString(), r.toObject().value("query").toString());
        }
        return out;
    }

    QByteArray standardError() { return process.standardError(); }

private:
    ChildProcess process;
    quint16 port = 0;
};

// "panel title/refId" -> the expression of every target of the dashboard,
// with Grafana's variables filled in as the dashboard would: every key
// server, hours for $__interval.
QMap<QString, QString> dashboardExpressions()
{
    QFile f(QStringLiteral(TALLY_DEPLOY_DIR "/grafana/tally-dashboard.json"));
    QMap<QString, QString> out;
    if (!f.open(QIODevice::ReadOnly))
        return out;
    const QJsonObject dashboard = QJsonDocument::fromJson(f.readAll()).object();
    for (const QJsonValue &p : dashboard.value("panels").toArray()) {
        for (const QJsonValue &t : p.toObject().value("targets").toArray()) {
            QString expr = t.toObject().value("expr").toString();
            expr.replace("$instance", ".*").replace("$__interval", "1h");
            out.insert(p.toObject().value("title").toString() + "/" + t.toObject().value("refId").toString(), expr);
        }
    }
    return out;
}

bool approximately(const Values &got, const Values &want)
{
    if (got.keys() != want.keys())
        return false;
    for (auto it = want.cbegin(); it != want.cend(); ++it) {
        if (std::abs(got.value(it.key()) - it.value()) > 1e-9)
            return false;
    }
    return true;
}

QString shown(const Values &values)
{
    QStringList parts;
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        parts << it.key() + "=" + QString::number(it.value());
    return "{" + parts.join(", ") + "}";
}

// Runs every expression at `time` and compares it with `expected` (by the
// same names); a name left out of `expected` must run without an error.
void checkAll(RulesServer &prometheus, const QMap<QString, QString> &expressions, qint64 time,
              const QMap<QString, Values> &expected)
{
    for (auto it = expressions.cbegin(); it != expressions.cend(); ++it) {
        QString error;
        const Values got = prometheus.query(it.value(), time, error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        if (expected.contains(it.key())) {
            const QString where = it.key() + " at " + QString::number(time) + ": " + shown(got) + ", not "
                    + shown(expected.value(it.key()));
            QVERIFY2(approximately(got, expected.value(it.key())), qPrintable(where));
        }
    }
}

QByteArray ev(const char *time, const char *event, const char *client, const char *key)
{
    return QByteArray("03/14/2022,") + time + "," + event + "," + client + ",1,PC" + client + "," + key + "\n";
}

const QStringList ruleNames{"tally:utilisation:ratio", "tally:at_limit:bool", "KeyAtLimit", "KeyNearLimit",
                            "ExporterDown", "LogNotGrowing"};
const QStringList panelNames{"Sessions per key against seats/A", "Sessions per key against seats/B", "Utilisation/A",
                             "Clients/A", "Time at the limit per day/A", "Busy hours/A"};

} // namespace

class TestExportRules : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void rulesAndDashboardOnTheScrapes();
    void dashboardOverTheHistory();
};

void TestExportRules::initTestCase()
{
    pinTimeZone();
    if (!installed(PROMETHEUS_PROGRAM) || !installed(PROMTOOL_PROGRAM))
        QSKIP("prometheus and promtool are not installed (Debian package prometheus)");
    QStringList names = dashboardExpressions().keys();
    QStringList expectedNames = panelNames;
    names.sort();
    expectedNames.sort();
    QCOMPARE(names, expectedNames);   // every target of the dashboard is checked
}

// Key 111 has 2 sessions and 2 seats (at the limit), 222 9 of 10 (near
// it), 333 1 of 5; "total" 12 of 17. The log does not grow while sessions
// are open.
void TestExportRules::rulesAndDashboardOnTheScrapes()
{
    QTemporaryDir dir;
    const QString log = dir.filePath("QuorvexServer.log");
    const QString conf = dir.filePath("conf.ini");
    QByteArray text = ev("09:00:00", logon, "A", "111") + ev("09:00:01", logon, "B", "111")
            + ev("09:00:02", logon, "Z", "333");
    for (int i = 1; i <= 9; ++i)
        text += ev("09:01:00", logon, QByteArray("C" + QByteArray::number(i)).constData(), "222");
    QVERIFY(appendTo(log, text, QIODevice::WriteOnly));
    QVERIFY(appendTo(conf, "[SerialMap]\n111=Lab\n[Seats]\n111=2\n222=10\n333=5\n", QIODevice::WriteOnly));

    const quint16 exporterPort = freePort();
    ChildProcess exporter;
    QVERIFY(exporter.start(TALLYEXPORT_PROGRAM, {log, "--listen", QString("127.0.0.1:%1").arg(exporterPort),
                                                  "--labels", conf, "--interval", "0.2"}));
    RulesServer prometheus;
    QVERIFY2(prometheus.start(dir.path(), dir.filePath("data"), exporterPort), prometheus.standardError().constData());

    // Until the rules have been evaluated over the scrapes.
    QString error;
    QVERIFY(waitUntil([&] { return prometheus.query("tally:utilisation:ratio", 0, error).size() == 4; }, 30000));
    const QMap<QString, QString> rules = prometheus.rules();
    QStringList names = rules.keys();
    QStringList expectedNames = ruleNames;
    names.sort();
    expectedNames.sort();
    QCOMPARE(names, expectedNames);

    const QMap<QString, Values> expected{
        {"tally:utilisation:ratio", {{"111", 1}, {"222", 0.9}, {"333", 0.2}, {"total", 12.0 / 17}}},
        {"tally:at_limit:bool", {{"111", 1}, {"222", 0}, {"333", 0}, {"total", 0}}},
        {"KeyAtLimit", {{"111", 2}}},
        {"KeyNearLimit", {{"111", 2}, {"222", 9}}},
        {"ExporterDown", {}},
        {"LogNotGrowing", {{"", 0}}},
        {"Sessions per key against seats/A", {{"111", 2}, {"222", 9}, {"333", 1}}},
        {"Sessions per key against seats/B", {{"111", 2}, {"222", 10}, {"333", 5}}},
        {"Utilisation/A", {{"111", 1}, {"222", 0.9}, {"333", 0.2}, {"total", 12.0 / 17}}},
        {"Clients/A", {{"111", 2}, {"222", 9}, {"333", 1}, {"total", 12}}},
        {"Busy hours/A", {{"111", 2}, {"222", 9}, {"333", 1}}},
    };
    checkAll(prometheus, rules, 0, expected);
    if (QTest::currentTestFailed())
        return;
    checkAll(prometheus, dashboardExpressions(), 0, expected);
    if (QTest::currentTestFailed())
        return;

    // The alerts go pending: at (and so near) the limit, the log still.
    QSet<QString> pending;
    const QSet<QString> expectedPending{"KeyAtLimit 111", "KeyNearLimit 111", "KeyNearLimit 222", "LogNotGrowing "};
    auto alerts = [&] {
        pending.clear();
        for (const QJsonValue &a : prometheus.api("/api/v1/alerts").value("data").toObject().value("alerts").toArray()) {
            const QJsonObject labels = a.toObject().value("labels").toObject();
            if (a.toObject().value("state").toString() == "pending")
                pending << labels.value("alertname").toString() + " " + labels.value("key").toString();
        }
        return pending == expectedPending;
    };
    QVERIFY2(waitUntil(alerts, 20000), qPrintable(QStringList(pending.values()).join(", ")));

    // The key server variable: the exporter's instance.
    const QJsonArray instances =
            prometheus.api("/api/v1/label/instance/values", {{"match[]", "tally_sessions"}}).value("data").toArray();
    QCOMPARE(instances, QJsonArray{QString("127.0.0.1:%1").arg(exporterPort)});

    // The exporter goes: its scrapes fail, ExporterDown goes pending.
    QCOMPARE(exporter.stop(), 0);
    QVERIFY(waitUntil([&] { return prometheus.query(rules.value("ExporterDown"), 0, error).size() == 1; }, 20000));
    QVERIFY2(waitUntil([&] { return alerts(), pending.contains("ExporterDown "); }, 20000),
             qPrintable(QStringList(pending.values()).join(", ")));
}

// A day of history, backfilled with the seats and made into blocks. On
// Monday Mar 14 key 111 (2 seats) has A 09:00-17:00 and B 10:00-12:30 (at
// the limit for 2.5 h), key 222 (no count, so neither has "total") C
// 09:00-10:00.
void TestExportRules::dashboardOverTheHistory()
{
    QTemporaryDir dir;
    const QString log = dir.filePath("QuorvexServer.log");
    const QString conf = dir.filePath("conf.ini");
    QVERIFY(appendTo(log,
                     ev("09:00:00", logon, "A", "111") + ev("09:00:00", logon, "C", "222")
                             + ev("10:00:00", logon, "B", "111") + ev("10:00:00", logoff, "C", "222")
                             + ev("12:30:00", logoff, "B", "111") + ev("17:00:00", logoff, "A", "111"),
                     QIODevice::WriteOnly));
    QVERIFY(appendTo(conf, "[Seats]\n111=2\n", QIODevice::WriteOnly));

    const QString openMetrics = dir.filePath("history.txt");
    ChildProcess backfill;
    QVERIFY(backfill.start(TALLYEXPORT_PROGRAM, {log, "--backfill", openMetrics, "--labels", conf, "--from",
                                                  "2022-03-14", "--to", "2022-03-14", "--series-label", "job=keys",
                                                  "--series-label", "instance=keys-north:9470"}));
    QCOMPARE(backfill.waitForExit(30000), 0);
    const QString blocks = dir.filePath("blocks");
    ChildProcess promtool;
    QVERIFY(promtool.start(PROMTOOL_PROGRAM, {"tsdb", "create-blocks-from", "openmetrics", openMetrics, blocks}));
    const int status = promtool.waitForExit(60000);
    QVERIFY2(status == 0, promtool.standardError().constData());

    RulesServer prometheus;
    QVERIFY2(prometheus.start(dir.path(), blocks, 0), prometheus.standardError().constData());
    const QMap<QString, QString> rules = prometheus.rules();
    QCOMPARE(rules.size(), ruleNames.size());
    const QMap<QString, QString> panels = dashboardExpressions();

    const qint64 eleven = localInstant(QDate(2022, 3, 14), 11, 0);
    checkAll(prometheus, rules, eleven,
             {{"tally:utilisation:ratio", {{"111", 1}}},
              {"tally:at_limit:bool", {{"111", 1}}},
              {"KeyAtLimit", {{"111", 2}}},
              {"KeyNearLimit", {{"111", 2}}},
              {"ExporterDown", {}},
              {"LogNotGrowing", {}}});
    if (QTest::currentTestFailed())
        return;
    checkAll(prometheus, panels, eleven,
             {{"Sessions per key against seats/A", {{"111", 2}, {"222", 0}}},
              {"Sessions per key against seats/B", {{"111", 2}}},
              {"Utilisation/A", {{"111", 1}}},
              {"Clients/A", {{"111", 2}, {"222", 0}, {"total", 2}}},
              {"Busy hours/A", {{"111", 2}, {"222", 0}}}});
    if (QTest::currentTestFailed())
        return;

    const qint64 one = localInstant(QDate(2022, 3, 14), 13, 0);
    checkAll(prometheus, rules, one,
             {{"tally:utilisation:ratio", {{"111", 0.5}}},
              {"tally:at_limit:bool", {{"111", 0}}},
              {"KeyAtLimit", {}},
              {"KeyNearLimit", {}}});
    if (QTest::currentTestFailed())
        return;
    // The hour up to 10:30: C until 10:00, B from 10:00.
    checkAll(prometheus, panels, localInstant(QDate(2022, 3, 14), 10, 30),
             {{"Busy hours/A", {{"111", 2}, {"222", 1}}}});
    if (QTest::currentTestFailed())
        return;

    // The 24 hours up to midnight UTC (02:00 in Helsinki) after Monday, and
    // those up to 16:00 UTC on Monday: 150 minutes at the limit each.
    for (const qint64 at : {qint64(1647302400), qint64(1647273600)}) {
        checkAll(prometheus, panels, at, {{"Time at the limit per day/A", {{"111", 2.5}}}});
        if (QTest::currentTestFailed())
            return;
    }
    checkAll(prometheus, panels, 1647302400 + 86400, {{"Time at the limit per day/A", {}}});
}

QTEST_GUILESS_MAIN(TestExportRules)
#include "tst_exportrules.moc"
