// The exporter's parts without a server: its options, the names of the keys
// and the backfill text.

#include "backfillwriter.h"
#include "exportoptions.h"
#include "exporttestsupport.h"
#include "keynames.h"
#include "localcalendar.h"
#include "logdata.h"
#include "testsupport.h"

#include <QTemporaryDir>
#include <QTest>

#include <cstdio>

class TestExportParts : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { pinTimeZone(); }
    void options();
    void keyNames();
    void backfillText();
};

void TestExportParts::options()
{
    ExportOptions o;
    QString error;
    QVERIFY(parseExportArguments({"my.log"}, o, error));
    QCOMPARE(o.logPath, QByteArray("my.log"));
    QCOMPARE(o.listen, QByteArray("127.0.0.1:9470"));
    QCOMPARE(o.intervalMs, qint64(2000));
    QVERIFY(!o.backfill && !o.hasLabels);

    QVERIFY(parseExportArguments({"--listen=[::1]:9100", "--interval", "0.5", "--labels", "conf.ini", "my.log"},
                                 o, error));
    QCOMPARE(o.listen, QByteArray("[::1]:9100"));
    QCOMPARE(o.intervalMs, qint64(500));
    QVERIFY(o.hasLabels);
    QCOMPARE(o.labelsPath, QByteArray("conf.ini"));

    QVERIFY(parseExportArguments({"my.log", "--backfill", "out.txt", "--from", "2022-03-14", "--to", "2022-03-14",
                                  "--step", "300", "--series-label", "instance=a:1=2", "--series-label=job="},
                                 o, error));
    QVERIFY(o.backfill && o.hasFrom && o.hasTo);
    QCOMPARE(o.backfillPath, QByteArray("out.txt"));
    QCOMPARE(o.from, localInstant(QDate(2022, 3, 14)));
    QCOMPARE(o.to, localInstant(QDate(2022, 3, 15)));   // the whole day
    QCOMPARE(o.step, qint64(300));
    QCOMPARE(o.seriesLabels, (QVector<QPair<QByteArray, QByteArray>>{{"instance", "a:1=2"}, {"job", ""}}));

    // An IPv6 address needs its brackets.
    QVERIFY(!parseExportArguments({"my.log", "--listen", "::1:9100"}, o, error));
}

// Label values: UTF-8 however the log's bytes are, at most the viewer's 64
// characters, and never the same for two keys; a name once given stays.
void TestExportParts::keyNames()
{
    KeyNames names;
    const QByteArray sixtyFour(64, 'k');
    const QByteArray shortened = QByteArray(63, 'k') + "\xe2\x80\xa6";
    QCOMPARE(names.name("111"), std::string("111"));
    QCOMPARE(names.name("\xc3\xa9t\xe9"), std::string("\xc3\xa9t\xef\xbf\xbd"));   // é, t, invalid byte
    QCOMPARE(names.name(sixtyFour), sixtyFour.toStdString());
    QCOMPARE(names.name(sixtyFour + "1"), shortened.toStdString());
    QCOMPARE(names.name(sixtyFour + "2"), (shortened + " (2)").toStdString());
    QCOMPARE(names.name("\xff"), std::string("\xef\xbf\xbd"));
    QCOMPARE(names.name("\xfe"), std::string("\xef\xbf\xbd (2)"));
    // A key whose own text is a name already given.
    QCOMPARE(names.name("\xef\xbf\xbd (2)"), std::string("\xef\xbf\xbd (2) (2)"));
    QCOMPARE(names.name(sixtyFour + "1"), shortened.toStdString());
    QCOMPARE(names.name(sixtyFour + "2"), (shortened + " (2)").toStdString());

    LabelSettings labels;
    labels.serialMap.insert("111", QString(70, QChar('L')));
    labels.serialMap.insert("222", QString());
    const KeyNames labelled(labels);
    QCOMPARE(labelled.label("111"), (QByteArray(63, 'L') + "\xe2\x80\xa6").toStdString());
    QCOMPARE(labelled.label("222"), std::string());
    QCOMPARE(labelled.label("333"), std::string());

    QCOMPARE(escapedLabelValue("a\"b\\c\nd"), std::string("a\\\"b\\\\c\\nd"));
}

// One point a step from the range's start, the value held at that instant,
// none before the key's first readable sample and none at the range's end.
void TestExportParts::backfillText()
{
    QTemporaryDir dir;
    const QString log = dir.filePath("QuorvexServer.log");
    QVERIFY(appendTo(log, "nonsense,stamp,Client logon,10.0.0.9,1,PC,111\n"
                              + logLine(base + 10, "Client logon", "10.0.0.1", "111")
                              + logLine(base + 20, "Client logon", "10.0.0.1", "111")
                              + logLine(base + 130, "Client logon", "10.0.0.2", "222")
                              + logLine(base + 150, "Client logoff/disconnect", "10.0.0.1", "111"),
                     QIODevice::WriteOnly));
    LogData data(log.toUtf8());
    LabelSettings labels;
    labels.serialMap.insert("222", "Lab \"2\"");
    KeyNames names(labels);
    BackfillWriter writer(data, names);
    writer.setSeriesLabels({{"job", "a\"b"}});
    QCOMPARE(writer.firstTime(), base + 10);
    QCOMPARE(writer.lastTime(), base + 150);

    const QString out = dir.filePath("out.txt");
    std::FILE *f = std::fopen(out.toUtf8().constData(), "wb");
    QVERIFY(f);
    QVERIFY(writer.write(f, base, base + 240, 60));
    QCOMPARE(std::fclose(f), 0);
    QFile file(out);
    QVERIFY(file.open(QIODevice::ReadOnly));
    auto at = [&](int offset) { return QByteArray::number(base + offset); };
    // Key 111 holds 10.0.0.9 (opened by the unreadable line; counted from
    // the key's first readable sample on) and one or two sessions of
    // 10.0.0.1; "total" adds 10.0.0.2 of key 222 at 130.
    const QByteArray expected =
            "# HELP tally_sessions Open sessions, per key and in total (key \"total\").\n"
            "# TYPE tally_sessions gauge\n"
            "tally_sessions{key=\"111\",job=\"a\\\"b\"} 3 " + at(60) + "\n"
            "tally_sessions{key=\"111\",job=\"a\\\"b\"} 3 " + at(120) + "\n"
            "tally_sessions{key=\"111\",job=\"a\\\"b\"} 2 " + at(180) + "\n"
            "tally_sessions{key=\"total\",job=\"a\\\"b\"} 3 " + at(60) + "\n"
            "tally_sessions{key=\"total\",job=\"a\\\"b\"} 3 " + at(120) + "\n"
            "tally_sessions{key=\"total\",job=\"a\\\"b\"} 3 " + at(180) + "\n"
            "tally_sessions{key=\"222\",label=\"Lab \\\"2\\\"\",job=\"a\\\"b\"} 1 " + at(180) + "\n"
            "# HELP tally_clients Distinct clients with an open session, per key and in total.\n"
            "# TYPE tally_clients gauge\n"
            "tally_clients{key=\"111\",job=\"a\\\"b\"} 2 " + at(60) + "\n"
            "tally_clients{key=\"111\",job=\"a\\\"b\"} 2 " + at(120) + "\n"
            "tally_clients{key=\"111\",job=\"a\\\"b\"} 2 " + at(180) + "\n"
            "tally_clients{key=\"total\",job=\"a\\\"b\"} 2 " + at(60) + "\n"
            "tally_clients{key=\"total\",job=\"a\\\"b\"} 2 " + at(120) + "\n"
            "tally_clients{key=\"total\",job=\"a\\\"b\"} 3 " + at(180) + "\n"
            "tally_clients{key=\"222\",label=\"Lab \\\"2\\\"\",job=\"a\\\"b\"} 1 " + at(180) + "\n"
            "# EOF\n";
    QCOMPARE(file.readAll(), expected);
}

QTEST_GUILESS_MAIN(TestExportParts)
#include "tst_exportparts.moc"
