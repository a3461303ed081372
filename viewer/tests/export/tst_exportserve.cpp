// The exporter as a program: what /metrics answers while the log grows,
// shrinks and is replaced, that promtool accepts it, and the errors.

#include "exporttestsupport.h"
#include "labelsettings.h"
#include "logdata.h"
#include "samplestore.h"
#include "testsupport.h"

#include <QMap>
#include <QTemporaryDir>
#include <QTest>

namespace {

// "name{labels}" -> value of every sample line of a scrape.
QMap<QByteArray, double> samples(const QByteArray &body)
{
    QMap<QByteArray, double> out;
    for (const QByteArray &line : body.split('\n')) {
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        const int space = line.lastIndexOf(' ');
        // A repeated series name overwrites the earlier entry, so only the last value of that name
        // is kept.
        out.insert(line.left(space), line.mid(space + 1).toDouble());
    }
    return out;
}

QMap<QByteArray, double> tallySamples(quint16 port)
{
    const HttpReply reply = httpGet(port, "/metrics");
    // A reply other than 200 counts as an empty scrape, so waitUntil keeps polling until the
    // exporter is listening and answering.
    QMap<QByteArray, double> all = samples(reply.status == 200 ? reply.body : QByteArray());
    // Only names starting with tally_ are kept, so the map comparisons below see no other metric
    // families the body might carry.
    QMap<QByteArray, double> tally;
    for (auto it = all.cbegin(); it != all.cend(); ++it) {
        if (it.key().startsWith("tally_"))
            tally.insert(it.key(), it.value());
    }
    return tally;
}

QString program()
{
    // TALLYEXPORT_PROGRAM is a compile-time string naming the exporter executable that each test
    // starts as a child process.
    return QStringLiteral(TALLYEXPORT_PROGRAM);
}

} // namespace

class TestExportServe : public QObject
{
    Q_OBJECT

private slots:
    // Pins the time zone once, before any test function runs, so the local stamps written by
    // logLine stand for the same instants on every machine.
    void initTestCase() { pinTimeZone(); }
    void followsTheLog();
    void promtoolAcceptsTheScrape();
    void errors_data();
    void errors();
};

// A log of a few keys, with the kinds of key text a label value must carry;
// the exporter follows it through growth, a shrink and a replacement.
void TestExportServe::followsTheLog()
{
    QTemporaryDir dir;
    const QString log = dir.filePath("QuorvexServer.log");
    const QString conf = dir.filePath("conf.ini");
    LabelSettings labels;
    // This label value holds quotes, so its exposition form must escape them as \" inside the
    // label.
    labels.serialMap.insert("111", "Lab \"North\"");
    writeSettings(labels, conf);

    const qint64 t0 = base;
    // The two keys are 70 bytes each and share their first 63 characters; the expected series show
    // both cut to 63 characters plus an ellipsis, with the second told apart by a " (2)" suffix.
    const QByteArray longA = QByteArray(63, 'x') + "1234567";
    const QByteArray longB = QByteArray(63, 'x') + "7654321";
    // Worked totals: sessions 111:2 + 222:2 (one client logged on twice) + 1 + 1 + 1 + longB 0
    // (logged off) = 7; clients 2+1+1+1+1+0 = 6; logons 8 stamped + 1 garbled (333) = 9. The
    // garbled line gives 333 a logon but no session or client series yet. It has no stamp, so the
    // last event stays at t0 + 8.
    QByteArray text = "03/14/2022,09:29:00,Start Quorvex server,0.0.0.0,1,,\n"
            + logLine(t0, "Client logon", "10.0.0.1", "111")
            + logLine(t0 + 1, "Client logon", "10.0.0.2", "111")
            + logLine(t0 + 2, "Client logon", "10.0.0.3", "222")
            + logLine(t0 + 3, "Client logon", "10.0.0.3", "222")
            + logLine(t0 + 4, "Client logon", "10.0.0.4", "a\"b\\c")
            + logLine(t0 + 5, "Client logon", "10.0.0.5", "k\xff\xfe")
            + logLine(t0 + 6, "Client logon", "10.0.0.6", longA)
            + logLine(t0 + 7, "Client logon", "10.0.0.7", longB)
            + logLine(t0 + 8, "Client logoff/disconnect", "10.0.0.7", longB)
            + "garbled,stamp,Client logon,10.0.0.8,1,PC,333\n";
    // WriteOnly creates or truncates the file, so the log holds exactly `text` and tally_log_bytes
    // must equal text.size().
    QVERIFY(appendTo(log, text, QIODevice::WriteOnly));

    const quint16 port = freePort();
    ChildProcess exporter;
    // An --interval of 0.2 s keeps the follow-up waits short; the wait timeouts are 20 s.
    QVERIFY(exporter.start(program(), {log, "--listen", QString("127.0.0.1:%1").arg(port), "--labels", conf,
                                       "--interval", "0.2"}));
    QMap<QByteArray, double> got;
    // On timeout the exporter's standard error is printed with the failure.
    QVERIFY2(waitUntil([&] { return !(got = tallySamples(port)).isEmpty(); }, 20000),
             exporter.standardError().constData());

    const QByteArray shortened = QByteArray(63, 'x') + "\xe2\x80\xa6";   // 63 characters and an ellipsis
    const QMap<QByteArray, double> expected{
        {"tally_sessions{key=\"111\",label=\"Lab \\\"North\\\"\"}", 2},
        {"tally_sessions{key=\"222\"}", 2},
        {"tally_sessions{key=\"a\\\"b\\\\c\"}", 1},
        {"tally_sessions{key=\"k\xef\xbf\xbd\xef\xbf\xbd\"}", 1},
        {"tally_sessions{key=\"" + shortened + "\"}", 1},
        {"tally_sessions{key=\"" + shortened + " (2)\"}", 0},
        {"tally_sessions{key=\"total\"}", 7},
        {"tally_clients{key=\"111\",label=\"Lab \\\"North\\\"\"}", 2},
        {"tally_clients{key=\"222\"}", 1},
        {"tally_clients{key=\"a\\\"b\\\\c\"}", 1},
        {"tally_clients{key=\"k\xef\xbf\xbd\xef\xbf\xbd\"}", 1},
        {"tally_clients{key=\"" + shortened + "\"}", 1},
        {"tally_clients{key=\"" + shortened + " (2)\"}", 0},
        {"tally_clients{key=\"total\"}", 6},
        {"tally_logons_total{key=\"111\",label=\"Lab \\\"North\\\"\"}", 2},
        {"tally_logons_total{key=\"222\"}", 2},
        {"tally_logons_total{key=\"a\\\"b\\\\c\"}", 1},
        {"tally_logons_total{key=\"k\xef\xbf\xbd\xef\xbf\xbd\"}", 1},
        {"tally_logons_total{key=\"" + shortened + "\"}", 1},
        {"tally_logons_total{key=\"" + shortened + " (2)\"}", 1},
        {"tally_logons_total{key=\"333\"}", 1},
        {"tally_logons_total{key=\"total\"}", 9},
        {"tally_server_starts_total", 1},
        {"tally_log_bytes", double(text.size())},
        {"tally_last_event_timestamp_seconds", double(t0 + 8)},
    };
    // Comparing whole maps means any extra or missing tally_ series fails, not only a wrong value.
    QCOMPARE(got, expected);

    // Growth: a logoff and a logon of a new key.
    const QByteArray more = logLine(t0 + 60, "Client logoff/disconnect", "10.0.0.1", "111")
            + logLine(t0 + 61, "Client logon", "10.0.0.9", "444");
    QVERIFY(appendTo(log, more));
    // tally_log_bytes reaching the old size plus the appended size shows that the exporter has
    // read the new lines before the values are checked.
    QVERIFY(waitUntil([&] { return tallySamples(port).value("tally_log_bytes") == text.size() + more.size(); },
                      20000));
    got = tallySamples(port);
    QCOMPARE(got.value("tally_sessions{key=\"111\",label=\"Lab \\\"North\\\"\"}"), 1.0);
    QCOMPARE(got.value("tally_sessions{key=\"444\"}"), 1.0);
    // The session opened by the line without a readable stamp counts from
    // the next readable sample on.
    QCOMPARE(got.value("tally_sessions{key=\"total\"}"), 8.0);
    // The garbled line adds to the total, but key 333 still gets no sessions series of its own.
    QVERIFY(!got.contains("tally_sessions{key=\"333\"}"));
    QCOMPARE(got.value("tally_last_event_timestamp_seconds"), double(t0 + 61));
    const QMap<QByteArray, double> beforeShrink = got;

    // The log shrinks: the last model is still served.
    QVERIFY(appendTo(log, logLine(t0 + 100, "Client logon", "10.0.0.1", "555"), QIODevice::WriteOnly));
    // One second is five polling intervals, enough for the exporter to notice the shrink.
    QTest::qWait(1000);
    QVERIFY(exporter.running());
    // Even tally_log_bytes is unchanged, so nothing from the shrunk file was taken into the model.
    QCOMPARE(tallySamples(port), beforeShrink);

    // Replaced by a larger log: read from its start.
    QByteArray replaced;
    // 400 lines make the new file larger than the old one, so growth in size alone does not reveal
    // the replacement; i % 7 gives 7 distinct clients.
    for (int i = 0; i < 400; ++i)
        replaced += logLine(t0 + 200 + i, "Client logon", "10.0.1." + QByteArray::number(i % 7), "555");
    QVERIFY(appendTo(log, replaced, QIODevice::WriteOnly));
    // The byte count equals replaced.size() alone rather than old plus new, which shows the
    // exporter restarted reading at offset 0.
    QVERIFY(waitUntil([&] { return tallySamples(port).value("tally_log_bytes") == replaced.size(); }, 20000));
    got = tallySamples(port);
    LogData data(log.toUtf8());
    const SampleSeries *s = data.store().find("555");
    QVERIFY(s);
    // The expected session count is taken from the viewer's own parse of the same file, at the
    // last sample of key 555, rather than worked out by hand.
    QCOMPARE(got.value("tally_sessions{key=\"555\"}"), double(s->sessions(s->size() - 1)));
    QCOMPARE(got.value("tally_clients{key=\"555\"}"), 7.0);
    QVERIFY(!got.contains("tally_sessions{key=\"222\"}"));

    // A TERM ends it cleanly (under the sanitizers: without leaks).
    QCOMPARE(exporter.stop(), 0);
    QVERIFY2(exporter.standardError().isEmpty(), exporter.standardError().constData());
}

// promtool's own check of the exposition format and its naming rules.
void TestExportServe::promtoolAcceptsTheScrape()
{
    // An empty path, or one ending in NOTFOUND (the marker CMake leaves when find_program fails),
    // means there is no promtool to run.
    if (QByteArray(PROMTOOL_PROGRAM).isEmpty() || QByteArray(PROMTOOL_PROGRAM).endsWith("NOTFOUND"))
        QSKIP("promtool is not installed (Debian package prometheus)");
    QTemporaryDir dir;
    const QString log = dir.filePath("QuorvexServer.log");
    QByteArray text;
    for (int i = 0; i < 50; ++i)
        text += logLine(base + i, i % 3 ? "Client logon" : "Client logoff/disconnect",
                        "10.0.0." + QByteArray::number(i % 5), "key\"" + QByteArray::number(i % 4));
    QVERIFY(appendTo(log, text, QIODevice::WriteOnly));
    const quint16 port = freePort();
    ChildProcess exporter;
    QVERIFY(exporter.start(program(), {log, "--listen", QString("127.0.0.1:%1").arg(port)}));
    HttpReply reply;
    // The reply fetched inside the wait is kept and passed to promtool below.
    QVERIFY(waitUntil([&] { reply = httpGet(port, "/metrics"); return reply.body.contains("tally_sessions"); },
                      20000));

    QProcess check;
    check.start(PROMTOOL_PROGRAM, {"check", "metrics"});
    QVERIFY(check.waitForStarted());
    check.write(reply.body);
    // Closing the write channel gives promtool end of input; without it, "check metrics" would
    // keep waiting on standard input.
    check.closeWriteChannel();
    QVERIFY(check.waitForFinished(30000));
    const QByteArray said = check.readAllStandardOutput() + check.readAllStandardError();
    // A zero exit is not enough to pass: any text promtool prints, such as lint remarks, also
    // fails the test.
    QVERIFY2(check.exitCode() == 0 && said.trimmed().isEmpty(), said.constData());
}

void TestExportServe::errors_data()
{
    QTest::addColumn<QString>("args");     // "|"-separated; LOG, PORT, CONF filled in
    QTest::addColumn<QString>("message");

    QTest::newRow("no log") << "--interval|3" << "no log given";
    QTest::newRow("unknown option") << "LOG|--port|1" << "unknown option --port";
    QTest::newRow("listen without port") << "LOG|--listen|127.0.0.1" << "--listen: ADDRESS:PORT";
    QTest::newRow("listen port 0") << "LOG|--listen|127.0.0.1:0" << "--listen: ADDRESS:PORT";
    QTest::newRow("interval zero") << "LOG|--interval|0" << "--interval: seconds";
    QTest::newRow("interval text") << "LOG|--interval|soon" << "--interval: seconds";
    QTest::newRow("step without backfill") << "LOG|--step|30" << "--step needs --backfill";
    QTest::newRow("listen with backfill") << "LOG|--backfill|OUT|--listen|127.0.0.1:PORT" << "not with --backfill";
    QTest::newRow("bad step") << "LOG|--backfill|OUT|--step|0" << "--step: whole seconds";
    QTest::newRow("bad date") << "LOG|--backfill|OUT|--from|2022-02-30" << "--from: not a date";
    QTest::newRow("empty range") << "LOG|--backfill|OUT|--from|2022-03-02|--to|2022-03-01" << "--from is not before --to";
    QTest::newRow("series label of the key") << "LOG|--backfill|OUT|--series-label|key=1" << "--series-label: NAME=VALUE";
    QTest::newRow("series label twice") << "LOG|--backfill|OUT|--series-label|job=a|--series-label|job=b"
                                        << "--series-label job given twice";
    QTest::newRow("series label serving") << "LOG|--series-label|job=a" << "--series-label needs --backfill";
    QTest::newRow("missing log") << "NOLOG" << "cannot read the log";
    QTest::newRow("missing labels") << "LOG|--labels|NOLOG" << "cannot read the labels file";
    // BUSY becomes the port held by the QTcpServer in errors(), so the exporter's bind on it must
    // fail.
    QTest::newRow("port in use") << "LOG|--listen|127.0.0.1:BUSY" << "cannot listen on 127.0.0.1:";
    QTest::newRow("backfill unwritable") << "LOG|--backfill|NODIR/out.txt" << "cannot write";
}

// One line on standard error and exit status 2.
void TestExportServe::errors()
{
    QFETCH(QString, args);
    QFETCH(QString, message);
    QTemporaryDir dir;
    const QString log = dir.filePath("QuorvexServer.log");
    QVERIFY(appendTo(log, logLine(base, "Client logon", "10.0.0.1", "111"), QIODevice::WriteOnly));
    QTcpServer busy;
    // Port 0 lets the system choose a free port; `busy` keeps it bound for the whole test
    // function.
    QVERIFY(busy.listen(QHostAddress::LocalHost, 0));

    QStringList list = args.split('|');
    for (QString &a : list) {
        // NOLOG and NODIR are replaced before LOG because "LOG" is a substring of "NOLOG":
        // replacing LOG first would turn "NOLOG" into "NO" followed by the log's path.
        a.replace("NOLOG", dir.filePath("missing"));
        a.replace("NODIR", dir.filePath("missing"));
        a.replace("LOG", log);
        a.replace("OUT", dir.filePath("out.txt"));
        a.replace("BUSY", QString::number(busy.serverPort()));
        a.replace("PORT", QString::number(freePort()));
    }
    ChildProcess exporter;
    QVERIFY(exporter.start(program(), list));
    // Exit status 2 is required for every row, whether the error comes from argument checking or
    // from a failed file or socket.
    QCOMPARE(exporter.waitForExit(20000), 2);
    const QByteArray err = exporter.standardError();
    // Exactly one newline, at the very end, means the whole diagnostic is a single line behind the
    // program-name prefix.
    QVERIFY2(err.startsWith("tallyexport: ") && err.endsWith("\n") && err.count('\n') == 1, err.constData());
    QVERIFY2(err.contains(message.toUtf8()), err.constData());
}

QTEST_GUILESS_MAIN(TestExportServe)
#include "tst_exportserve.moc"
