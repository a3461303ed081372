// Seats owned in the exporter: tally_seats in a snapshot and in the
// backfill, and the program reading the labels file again when it changes.

#include "backfillwriter.h"
#include "exporttestsupport.h"
#include "keynames.h"
#include "labelsettings.h"
#include "logdata.h"
#include "metricsnapshot.h"
#include "testsupport.h"

#include <QMap>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>

namespace {

// Key 111: two sessions from base + 10, one from base + 150; key 222 one
// from base + 130.
QByteArray seatsLog()
{
    return logLine(base + 10, "Client logon", "10.0.0.1", "111") + logLine(base + 20, "Client logon", "10.0.0.2", "111")
            + logLine(base + 130, "Client logon", "10.0.0.3", "222")
            + logLine(base + 150, "Client logoff/disconnect", "10.0.0.1", "111");
}

// "key label=value" of the snapshot's tally_seats.
QMap<QString, double> seatGauges(const MetricSnapshot &snapshot)
{
    QMap<QString, double> out;
    for (const prometheus::MetricFamily &f : snapshot.families()) {
        if (f.name != "tally_seats")
            continue;
        for (const prometheus::ClientMetric &m : f.metric) {
            QStringList labels;
            for (const prometheus::ClientMetric::Label &l : m.label)
                labels << QString::fromStdString(l.name + "=" + l.value);
            out.insert(labels.join(' '), m.gauge.value);
        }
    }
    return out;
}

// "name{labels}" -> value of the tally_seats lines of a scrape.
QMap<QByteArray, double> scrapedSeats(quint16 port)
{
    const HttpReply reply = httpGet(port, "/metrics");
    QMap<QByteArray, double> out;
    for (const QByteArray &line : reply.body.split('\n')) {
        if (line.startsWith("tally_seats{"))
            out.insert(line.left(line.lastIndexOf(' ')), line.mid(line.lastIndexOf(' ') + 1).toDouble());
    }
    return out;
}

bool writeConf(const QString &path, const QByteArray &text)
{
    return appendTo(path, text, QIODevice::WriteOnly | QIODevice::Truncate);
}

} // namespace

class TestExportSeats : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { pinTimeZone(); }
    void snapshotSeats();
    void backfillSeats();
    void servedSeatsFollowTheLabelsFile();

private:
    LogData loadSeatsLog();
    QTemporaryDir dir;
};

LogData TestExportSeats::loadSeatsLog()
{
    const QString log = dir.filePath("seats.log");
    return appendTo(log, seatsLog(), QIODevice::WriteOnly) ? LogData(log.toUtf8()) : LogData(QByteArray());
}

// Only keys with a known count; "total" only when every key has one.
void TestExportSeats::snapshotSeats()
{
    const LogData data = loadSeatsLog();

    LabelSettings settings;
    settings.serialMap.insert("111", "Lab");
    settings.seats.insert("111", 2);
    settings.seats.insert("999", 8);   // not in the log
    KeyNames names(settings);
    QCOMPARE(seatGauges(MetricSnapshot::fromLog(data, names)), (QMap<QString, double>{{"key=111 label=Lab", 2}}));

    settings.seats.insert("222", 5);
    names.setSettings(settings);
    QCOMPARE(seatGauges(MetricSnapshot::fromLog(data, names)),
             (QMap<QString, double>{{"key=111 label=Lab", 2}, {"key=222", 5}, {"key=total", 7}}));

    names.setSettings(LabelSettings());
    const MetricSnapshot none = MetricSnapshot::fromLog(data, names);
    for (const prometheus::MetricFamily &f : none.families())
        QVERIFY(f.name != "tally_seats");
}

// The seats on the grid of the key's sessions, from its first sample on.
void TestExportSeats::backfillSeats()
{
    const LogData data = loadSeatsLog();
    LabelSettings settings;
    settings.seats.insert("222", 4);
    KeyNames names(settings);
    BackfillWriter writer(data, names);
    const QString out = dir.filePath("out.txt");
    std::FILE *f = std::fopen(out.toUtf8().constData(), "wb");
    QVERIFY(f);
    QVERIFY(writer.write(f, base, base + 300, 60));
    QCOMPARE(std::fclose(f), 0);
    QFile file(out);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    const int seats = text.indexOf("# HELP tally_seats ");
    QVERIFY(seats > 0);
    auto at = [](int offset) { return QByteArray::number(base + offset); };
    QCOMPARE(text.mid(seats),
             "# HELP tally_seats Seats owned, per key with a known count; key \"total\" when every key's are known.\n"
             "# TYPE tally_seats gauge\n"
             "tally_seats{key=\"222\"} 4 " + at(180) + "\n"
             "tally_seats{key=\"222\"} 4 " + at(240) + "\n"
             "# EOF\n");
}

// The program takes a changed labels file at its next look at the log: new
// seats and labels, a count that is no count dropped; a file that goes
// missing keeps the last seats.
void TestExportSeats::servedSeatsFollowTheLabelsFile()
{
    const QString log = dir.filePath("QuorvexServer.log");
    const QString conf = dir.filePath("conf.ini");
    QVERIFY(appendTo(log, seatsLog(), QIODevice::WriteOnly));
    QVERIFY(writeConf(conf, "[SerialMap]\n111=Lab\n[Seats]\n111=2\n"));

    const quint16 port = freePort();
    ChildProcess exporter;
    QVERIFY(exporter.start(TALLYEXPORT_PROGRAM, {log, "--listen", QString("127.0.0.1:%1").arg(port), "--labels",
                                                  conf, "--interval", "0.2"}));
    QMap<QByteArray, double> got;
    const QMap<QByteArray, double> first{{"tally_seats{key=\"111\",label=\"Lab\"}", 2}};
    QVERIFY2(waitUntil([&] { return (got = scrapedSeats(port)) == first; }, 20000), exporter.standardError().constData());

    QVERIFY(writeConf(conf, "[SerialMap]\n111=Lab North\n[Seats]\n111=3\n222=4\n"));
    const QMap<QByteArray, double> second{{"tally_seats{key=\"111\",label=\"Lab North\"}", 3},
                                          {"tally_seats{key=\"222\"}", 4},
                                          {"tally_seats{key=\"total\"}", 7}};
    QVERIFY(waitUntil([&] { return (got = scrapedSeats(port)) == second; }, 20000));
    QCOMPARE(got, second);

    QVERIFY(QFile::remove(conf));
    QTest::qWait(1000);
    QCOMPARE(scrapedSeats(port), second);

    QVERIFY(writeConf(conf, "[SerialMap]\n111=Lab North\n[Seats]\n111=lots\n222=4\n"));
    const QMap<QByteArray, double> third{{"tally_seats{key=\"222\"}", 4}};
    QVERIFY(waitUntil([&] { return (got = scrapedSeats(port)) == third; }, 20000));
    QCOMPARE(got, third);

    QCOMPARE(exporter.stop(), 0);
    QVERIFY2(exporter.standardError().isEmpty(), exporter.standardError().constData());
}

QTEST_GUILESS_MAIN(TestExportSeats)
#include "tst_exportseats.moc"
