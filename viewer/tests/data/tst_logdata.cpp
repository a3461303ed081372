// Loading the log, growth detection, default location and the usage queries.

#include "logdata.h"
#include "testsupport.h"

#include <QtTest>

#include <limits>

namespace {

void writeFile(const QString &path, const QByteArray &content, QIODevice::OpenMode mode = QIODevice::WriteOnly)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY(f.open(mode));
    QCOMPARE(f.write(content), qint64(content.size()));
}

// Total series at base+0 {A}, +60 {A,B}, +100 {}; B holds two sessions at +60
// only in the key series of 222. Key 333 has a sample far outside.
QByteArray queryLog()
{
    return line(0, logon, "A") + line(60, logon, "B", "PC", "222") + line(60, logon, "B", "PC", "222")
            + line(100, logoff, "A") + line(100, logoff, "B", "PC", "222") + line(100, logoff, "B", "PC", "222")
            + line(-3000, logon, "Z", "PC", "333");
}

// As the views read it: Z on 333 from base-3000 on; A on 111 0-100; B with
// two sessions on 222 60-150; C on 111 logged on by a line whose stamp
// cannot be read (after the 60 s lines), and off at 200. Total samples:
// bad {Z,A,B2,C}, -3000 {Z}, 0 {Z,A}, 60 {Z,A,B2}, 100 {Z,B2,C}, 150 {Z,C},
// 200 {Z}; key 111: bad {A,C}, 0 {A}, 100 {C}, 200 {}.
QByteArray viewLog()
{
    return line(-3000, logon, "Z", "PC", "333") + line(0, logon, "A") + line(60, logon, "B", "PC", "222")
            + line(60, logon, "B", "PC", "222") + "03/14/2022,9:31:xx,Client logon,C,1,PC,111\n"
            + line(100, logoff, "A") + line(150, logoff, "B", "PC", "222") + line(150, logoff, "B", "PC", "222")
            + line(200, logoff, "C");
}

QString sortedText(const UsageTotals &totals)
{
    QStringList got;
    for (auto it = totals.cbegin(); it != totals.cend(); ++it)
        got << QString::fromUtf8(it.key()) + "=" + QString::number(it.value());
    got.sort();
    return got.join(" ");
}

} // namespace

class TestLogData : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { pinTimeZone(); }

    void loadAndGrowth();
    void failedLoadKeepsData();
    void eventLines_data();
    void eventLines();
    void replacedByShorterFile();
    void replacedByLargerFile_data();
    void replacedByLargerFile();
    void progressAndAbandon_data();
    void progressAndAbandon();
    void overlongTexts_data();
    void overlongTexts();
    void moved();
    void defaultPathOrder();
    void windowsDirectoryLookup();
    void usageTotals_data();
    void usageTotals();
    void seriesInRange();
    void instantQueries();
    void emptyModel();
    void usageOverRange_data();
    void usageOverRange();
    void sessionsHeldBefore();
    void autumnNight();

private:
    QTemporaryDir dir;
};

void TestLogData::loadAndGrowth()
{
    const QString path = dir.filePath("grow.log");
    const QByteArray first = line(0, logon, "A");
    writeFile(path, first);

    LogData data(path.toUtf8());
    QCOMPARE(data.path(), path.toUtf8());
    QCOMPARE(data.position(), qint64(first.size()));
    QCOMPARE(describe(data.totalSeries()), QString("0{A=1}"));

    // Unchanged: nothing re-read, the series stay as they are.
    QVERIFY(!data.reloadIfGrown());
    QCOMPARE(describe(data.totalSeries()), QString("0{A=1}"));

    // One more line: the whole file is parsed again from its first line, so
    // the session opened in the first line is still known.
    const QByteArray second = line(10, logoff, "A");
    writeFile(path, second, QIODevice::Append);
    QVERIFY(data.reloadIfGrown());
    QCOMPARE(data.position(), qint64(first.size() + second.size()));
    QCOMPARE(describe(data.totalSeries()), QString("0{A=1} 10{}"));
    QCOMPARE(describe(data.series().value("111")), QString("0{A=1} 10{}"));
    QVERIFY(!data.reloadIfGrown());

    // A partly written last line is parsed as it stands and again once whole.
    writeFile(path, "03/14/2022,09:30:20,Client log", QIODevice::Append);
    QVERIFY(data.reloadIfGrown());
    QCOMPARE(describe(data.totalSeries()), QString("0{A=1} 10{}"));
    writeFile(path, "on,B,1,PC,111\n", QIODevice::Append);
    QVERIFY(data.reloadIfGrown());
    QCOMPARE(describe(data.totalSeries()), QString("0{A=1} 10{} 20{B=1}"));

    // File gone: nothing to re-read, data kept.
    QVERIFY(QFile::remove(path));
    QVERIFY(!data.reloadIfGrown());
    QCOMPARE(describe(data.totalSeries()), QString("0{A=1} 10{} 20{B=1}"));
}

void TestLogData::eventLines_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<qint64>("events");
    QByteArray binary;
    for (int i = 0; i < 70000; ++i)
        binary += char((i * 7919 + i / 13) % 256);
    QTest::newRow("log") << line(-5, start, "0.0.0.0") + line(0, connect_, "A") + line(0, logon, "A")
                    + line(5, "Server note", "A") + line(9, logoff, "A") << qint64(4);
    QTest::newRow("stamp unreadable") << QByteArray("03/14/2022,9:31:xx,Client logon,C,1,PC,111\n") << qint64(1);
    QTest::newRow("empty") << QByteArray() << qint64(0);
    QTest::newRow("binary") << binary << qint64(0);
    QTest::newRow("other csv") << QByteArray("a,b,c,d,e,f,g\n1,2,3,4,5,6,7\n") << qint64(0);
}

void TestLogData::eventLines()
{
    QFETCH(QByteArray, content);
    QFETCH(qint64, events);
    const QString path = dir.filePath("events.log");
    writeFile(path, content);
    for (int threads : {1, 2}) {
        LogData::ParseOptions options;
        options.threads = threads;
        options.blockBytes = 4096;
        options.twoStagesFrom = 0;
        LogData data(path.toUtf8(), options);
        QCOMPARE(data.eventLines(), events);
        // Growth counts on; an unfinished line is read as it stands, and
        // counts once when whole.
        writeFile(path, "\n03/14/2022,09:40:00,Client logon,B,1,PC,11", QIODevice::Append);
        QVERIFY(data.reloadIfGrown());
        QCOMPARE(data.eventLines(), events + 1);
        writeFile(path, "1\n", QIODevice::Append);
        QVERIFY(data.reloadIfGrown());
        QCOMPARE(data.eventLines(), events + 1);
        writeFile(path, content);
    }
}

void TestLogData::failedLoadKeepsData()
{
    const QString path = dir.filePath("keep.log");
    writeFile(path, line(0, logon, "A"));
    LogData data(path.toUtf8());

    for (const QString &bad : {dir.filePath("missing.log"), dir.path()}) {
        data.load(bad.toUtf8());
        QCOMPARE(data.path(), path.toUtf8());
        QCOMPARE(describe(data.totalSeries()), QString("0{A=1}"));
        QCOMPARE(data.position(), qint64(line(0, logon, "A").size()));
    }

    // A model that never loaded anything has position -1, so the first
    // reload after the file appears reads it, even an empty line.
    const QString later = dir.filePath("later.log");
    LogData empty(later.toUtf8());
    QCOMPARE(empty.position(), qint64(-1));
    QCOMPARE(empty.path(), later.toUtf8());
    QVERIFY(!empty.reloadIfGrown());
    writeFile(later, "");
    QVERIFY(empty.reloadIfGrown());
    QCOMPARE(empty.position(), qint64(0));
    QVERIFY(!empty.reloadIfGrown());
}

void TestLogData::replacedByShorterFile()
{
    const QString path = dir.filePath("shrink.log");
    const QByteArray log = line(0, logon, "A") + line(5, logon, "B");
    writeFile(path, log);
    LogData data(path.toUtf8());

    // Shrunk: not re-read until it grows past the old end.
    writeFile(path, line(30, logon, "C"));
    QVERIFY(!data.reloadIfGrown());
    QCOMPARE(describe(data.totalSeries()), QString("0{A=1} 5{A=1,B=1}"));

    writeFile(path, line(40, logon, "D") + line(41, logon, "E") + line(42, logon, "F"), QIODevice::Append);
    QVERIFY(data.reloadIfGrown());
    QCOMPARE(describe(data.totalSeries()), QString("30{C=1} 40{C=1,D=1} 41{C=1,D=1,E=1} 42{C=1,D=1,E=1,F=1}"));
}

void TestLogData::replacedByLargerFile_data()
{
    QTest::addColumn<QByteArray>("replacement");
    QTest::addColumn<QString>("expected");
    const QByteArray old = line(0, logon, "A") + line(5, logon, "B") + line(9, logoff, "A");
    const QByteArray more = line(40, logon, "D") + line(41, logon, "E");
    // Another first line; the same start but other bytes before the old end.
    QTest::newRow("new start") << line(30, logon, "C") + old.mid(line(0, logon, "A").size()) + more
                               << "5{B=1,C=1} 9{B=1,C=1} 30{C=1} 40{B=1,C=1,D=1} 41{B=1,C=1,D=1,E=1}";
    QTest::newRow("new end") << old.left(old.size() - 4) + "Xx\r\n" + more
                             << "0{A=1} 5{A=1,B=1} 9{A=1,B=1} 40{A=1,B=1,D=1} 41{A=1,B=1,D=1,E=1}";
    QTest::newRow("grown only") << old + more << "0{A=1} 5{A=1,B=1} 9{B=1} 40{B=1,D=1} 41{B=1,D=1,E=1}";
}

// A file replaced by a larger one is parsed from its start; one that only
// grew gives the same as a parse from its start.
void TestLogData::replacedByLargerFile()
{
    QFETCH(QByteArray, replacement);
    QFETCH(QString, expected);
    const QString path = dir.filePath("replaced.log");
    writeFile(path, line(0, logon, "A") + line(5, logon, "B") + line(9, logoff, "A"));
    LogData data(path.toUtf8());
    writeFile(path, replacement);
    QVERIFY(data.reloadIfGrown());
    QCOMPARE(describe(data.totalSeries()), expected);
    QCOMPARE(data.position(), qint64(replacement.size()));
    QCOMPARE(describe(data.totalSeries()), describe(LogData(path.toUtf8()).totalSeries()));
}

// The handler sees every block; false leaves path, series and position as
// they were, also when the old end was inside a line.
// On the calling thread alone, and with every read in two stages.
void TestLogData::progressAndAbandon_data()
{
    QTest::addColumn<int>("threads");
    QTest::newRow("one thread") << 1;
    QTest::newRow("two stages") << 2;
}

void TestLogData::progressAndAbandon()
{
    QFETCH(int, threads);
    LogData::ParseOptions options;
    options.threads = threads;
    options.twoStagesFrom = 0;
    QByteArray big;
    for (int i = 0; big.size() < 3 * (1 << 20); ++i)
        big += line(3 + i / 2, i % 3 ? logon : logoff, QByteArray::number(i % 50).constData());
    const QString first = dir.filePath("first.log");
    const QString second = dir.filePath("second.log");
    const QByteArray unfinished = "03/14/2022,09:30:02,Client logon,B,1,PC,11";
    writeFile(first, line(0, logon, "A") + unfinished);
    writeFile(second, big);

    // A handler given at construction sees the first load.
    QVector<qint64> seen;
    LogData data(first.toUtf8(), options, [&](qint64 done, qint64) { seen << done; return true; });
    QCOMPARE(seen, QVector<qint64>{qint64(line(0, logon, "A").size() + unfinished.size())});
    seen.clear();
    const QString before = describe(data.totalSeries());
    QCOMPARE(before, QString("0{A=1} 2{A=1,B=1}"));   // the unfinished line as it stands
    QVERIFY(data.series().contains("11"));
    qint64 total = 0;
    data.setProgressHandler([&](qint64 done, qint64 size) { seen << done; total = size; return false; });

    data.load(second.toUtf8());
    QCOMPARE(seen, QVector<qint64>{1 << 20});
    QCOMPARE(total, qint64(big.size()));
    QCOMPARE(data.path(), first.toUtf8());
    QCOMPARE(describe(data.totalSeries()), before);

    // Growth past the unfinished line, abandoned, then read.
    writeFile(first, "1\n" + big, QIODevice::Append);
    seen.clear();
    QVERIFY(!data.reloadIfGrown());
    QCOMPARE(seen.size(), 1);
    QCOMPARE(describe(data.totalSeries()), before);
    QCOMPARE(data.position(), qint64(line(0, logon, "A").size() + unfinished.size()));
    QVERIFY(data.series().contains("11"));

    data.setProgressHandler([&](qint64 done, qint64) { seen << done; return true; });
    seen.clear();
    QVERIFY(data.reloadIfGrown());
    QCOMPARE(seen.size(), 4);
    QCOMPARE(seen.last(), QFileInfo(first).size());
    LogData whole(first.toUtf8());
    const qint64 all = std::numeric_limits<qint64>::max();
    const SeriesMap plots = data.seriesInRange(-1, all);
    QCOMPARE(plots.keys(), whole.seriesInRange(-1, all).keys());
    QCOMPARE(plots.value("total").times, whole.seriesInRange(-1, all).value("total").times);
    QCOMPARE(plots.value("total").values, whole.seriesInRange(-1, all).value("total").values);
    QCOMPARE(data.usageInRange(-1, all), whole.usageInRange(-1, all));
    QCOMPARE(data.latestActiveClients(), whole.latestActiveClients());
    QVERIFY(!plots.contains("11"));
    QCOMPARE(data.activeClientsAt(base + 2), (ClientMap{{"A", 1}, {"B", 1}}));
}

void TestLogData::overlongTexts_data()
{
    QTest::addColumn<QByteArray>("log");
    QTest::addColumn<int>("pieces");   // appended in this many parts, reloading after each
    const QByteArray megabyte(1 << 20, 'c');
    const QByteArray serial(100000, '7');
    QTest::newRow("1 MB client") << line(0, logon, megabyte.constData()) + line(3, logoff, megabyte.constData()) << 1;
    QTest::newRow("100000-character key") << line(0, logon, "A", "PC", serial.constData())
                                             + line(1, logon, "B", "PC", serial.constData()) << 1;
    QTest::newRow("no line feed") << QByteArray(3 << 20, ',') + "x" << 1;
    QTest::newRow("1 MB client written slowly") << line(0, logon, megabyte.constData()) << 64;
    QTest::newRow("1 MB key written slowly") << line(0, logon, "A", "PC", megabyte.constData()) << 64;
}

// However long a line, the model holds each text once and the parser at
// most the unfinished line and the state before it.
void TestLogData::overlongTexts()
{
    QFETCH(QByteArray, log);
    QFETCH(int, pieces);
    const QString path = dir.filePath("long.log");
    writeFile(path, "");
    LogData data(path.toUtf8());
    qint64 most = 0;
    for (int i = 0; i < pieces; ++i) {
        const int from = int(qint64(log.size()) * i / pieces);
        const int to = int(qint64(log.size()) * (i + 1) / pieces);
        writeFile(path, log.mid(from, to - from), QIODevice::Append);
        QVERIFY(data.reloadIfGrown());
        most = qMax(most, data.storedBytes());
    }
    QCOMPARE(data.position(), qint64(log.size()));
    QVERIFY2(most <= 3 * log.size() + (1 << 16),
             qPrintable(QString("%1 bytes held for a %2-byte log").arg(most).arg(log.size())));
    LogData whole(path.toUtf8());
    QCOMPARE(data.series().keys(), whole.series().keys());
    for (const QByteArray &key : whole.series().keys())
        QCOMPARE(describe(data.series().value(key)), describe(whole.series().value(key)));
}

void TestLogData::moved()
{
    const QString path = dir.filePath("moved.log");
    writeFile(path, line(0, logon, "A"));
    LogData data(path.toUtf8());
    LogData other(std::move(data));
    QCOMPARE(describe(other.totalSeries()), QString("0{A=1}"));
    QCOMPARE(other.path(), path.toUtf8());
    QVERIFY(data.totalSeries().isEmpty());
    QCOMPARE(data.position(), qint64(-1));
    writeFile(path, line(1, logon, "B"), QIODevice::Append);
    QVERIFY(other.reloadIfGrown());
    data = std::move(other);
    QCOMPARE(describe(data.totalSeries()), QString("0{A=1} 1{A=1,B=1}"));
}

void TestLogData::defaultPathOrder()
{
    QTemporaryDir root;
    const QString program = root.filePath("program");
    const QString windows = root.filePath("Windows");
    const QString s = QDir::separator();
    const QString rel = "QuorvexServer/QuorvexServer.log";

    QCOMPARE(defaultLogPath(program, windows), QString());
    writeFile(windows + s + "SysWOW" + s + rel, "");
    QCOMPARE(defaultLogPath(program, windows), windows + s + "SysWOW" + s + rel);
    writeFile(windows + s + "SysWOW64" + s + rel, "");
    QCOMPARE(defaultLogPath(program, windows), windows + s + "SysWOW64" + s + rel);
    writeFile(program + s + rel, "");
    QCOMPARE(defaultLogPath(program, windows), program + s + rel);

    // No Windows directory: its candidates hang off the root and miss here.
    QVERIFY(!QFileInfo::exists(s + "SysWOW64" + s + rel));
    QCOMPARE(defaultLogPath(QString(), QString()), QString());
    // A directory with the log's name is no log.
    QTemporaryDir other;
    QVERIFY(QDir().mkpath(other.filePath(rel)));
    QCOMPARE(defaultLogPath(other.path(), QString()), QString());
}

void TestLogData::windowsDirectoryLookup()
{
    const QByteArray upper = qgetenv("WINDIR");
    const QByteArray lower = qgetenv("windir");
    qunsetenv("WINDIR");
    qunsetenv("windir");
    QCOMPARE(windowsDirectory(), QString());
    qputenv("windir", "C:\\Windows");
    QCOMPARE(windowsDirectory(), QString("C:\\Windows"));
    qputenv("windir", "C:\\odd=name");   // the text up to a second equals sign
    QCOMPARE(windowsDirectory(), QString("C:\\odd"));
    qputenv("windir", "");
    QCOMPARE(windowsDirectory(), QString());
    qunsetenv("windir");
    qputenv("MYWINDIR", "X");            // the name must start the entry
    QCOMPARE(windowsDirectory(), QString());
    qunsetenv("MYWINDIR");
    if (!upper.isNull())
        qputenv("WINDIR", upper);
    if (!lower.isNull())
        qputenv("windir", lower);
}

void TestLogData::usageTotals_data()
{
    QTest::addColumn<qint64>("start");
    QTest::addColumn<qint64>("end");
    QTest::addColumn<QString>("expected");
    // Total samples: 0 {A}, 60 {A,B(2 sessions)}, 100 {}.
    QTest::newRow("whole range") << qint64(0) << qint64(100) << "A=100 B=40";
    QTest::newRow("start inside") << qint64(50) << qint64(100) << "A=40 B=40";
    QTest::newRow("end inside, B listed with 0") << qint64(0) << qint64(60) << "A=60 B=0";
    QTest::newRow("single sample") << qint64(60) << qint64(60) << "A=0 B=0";
    QTest::newRow("between samples") << qint64(1) << qint64(59) << "";
    QTest::newRow("end before start") << qint64(100) << qint64(0) << "";
}

void TestLogData::usageTotals()
{
    QFETCH(qint64, start);
    QFETCH(qint64, end);
    QFETCH(QString, expected);
    const QString path = dir.filePath("query.log");
    writeFile(path, queryLog());
    LogData data(path.toUtf8());
    QCOMPARE(sortedText(data.usageInRange(base + start, base + end)), expected);
}

void TestLogData::seriesInRange()
{
    const QString path = dir.filePath("query.log");
    writeFile(path, queryLog());
    LogData data(path.toUtf8());

    const SeriesMap series = data.seriesInRange(base, base + 100);
    QCOMPARE(series.size(), 4);   // 111, 222, 333 and total
    QCOMPARE(series.value("total").times, (QVector<qint64>{base, base + 60, base + 100}));
    QCOMPARE(series.value("total").values, (QVector<double>{1, 3, 0}));
    QCOMPARE(series.value("222").times, (QVector<qint64>{base + 60, base + 100}));
    QCOMPARE(series.value("222").values, (QVector<double>{2, 0}));
    QVERIFY(series.contains("333"));   // in the log, nothing in range
    QVERIFY(series.value("333").times.isEmpty());
    QVERIFY(series.value("333").values.isEmpty());

    const SeriesMap none = data.seriesInRange(base + 100, base);
    QCOMPARE(none.size(), 4);
    for (const PlotSeries &p : none)
        QVERIFY(p.times.isEmpty() && p.values.isEmpty());

    KeyList keys = data.keyList();
    std::sort(keys.begin(), keys.end());
    QCOMPARE(keys, (KeyList{"111", "222", "333"}));
}

void TestLogData::instantQueries()
{
    const QString path = dir.filePath("query.log");
    writeFile(path, queryLog());
    LogData data(path.toUtf8());

    QCOMPARE(data.activeClientsAt(base + 60), (ClientMap{{"A", 1}, {"B", 2}}));
    QCOMPARE(data.activeClientsAt(base + 61), ClientMap());
    QCOMPARE(data.activeClientsAt(base + 59), ClientMap());
    QCOMPARE(data.latestActiveClients(), ClientMap());   // the last sample is empty
    QCOMPARE(data.totalSeries().size(), 4);               // 333's logon, 0, 60, 100
}

void TestLogData::emptyModel()
{
    LogData data(dir.filePath("nothing.log").toUtf8());
    QVERIFY(data.totalSeries().isEmpty());
    QVERIFY(data.latestActiveClients().isEmpty());
    QVERIFY(data.activeClientsAt(base).isEmpty());
    QVERIFY(data.seriesInRange(0, base * 2).isEmpty());
    QVERIFY(data.usageInRange(0, base * 2).isEmpty());
    QVERIFY(data.keyList().isEmpty());
}

void TestLogData::usageOverRange_data()
{
    QTest::addColumn<qint64>("start");
    QTest::addColumn<qint64>("end");
    QTest::addColumn<qint64>("now");
    QTest::addColumn<QString>("expected");
    const qint64 later = base + 100000;
    // Open at the start: Z, A; B from 60, C from 100 (its logon line has no
    // readable time, so it counts from the next readable sample).
    QTest::newRow("starts inside sessions") << qint64(30) << qint64(130) << later << "A=70 B=70 C=30 Z=100";
    QTest::newRow("no change inside") << qint64(110) << qint64(120) << later << "B=10 C=10 Z=10";
    QTest::newRow("opens at the end") << qint64(-10) << qint64(0) << later << "A=0 Z=10";
    // The present cuts the range, but not before the log's last sample.
    QTest::newRow("up to now") << qint64(190) << qint64(400) << base + 250 << "C=10 Z=60";
    QTest::newRow("log ahead of the clock") << qint64(30) << qint64(130) << base + 80 << "A=70 B=70 C=30 Z=100";
    // Nothing before Z's logon: the unreadable line stands for no instant.
    QTest::newRow("before the log") << qint64(-5000) << qint64(-4000) << later << "";
    QTest::newRow("end before start") << qint64(130) << qint64(30) << later << "";
}

void TestLogData::usageOverRange()
{
    QFETCH(qint64, start);
    QFETCH(qint64, end);
    QFETCH(qint64, now);
    QFETCH(QString, expected);
    const QString path = dir.filePath("view.log");
    writeFile(path, viewLog());
    LogData data(path.toUtf8());
    QCOMPARE(describe(data.totalSeries()),
             QString("bad{A=1,B=2,C=1,Z=1} -3000{Z=1} 0{A=1,Z=1} 60{A=1,B=2,Z=1} 100{B=2,C=1,Z=1} 150{C=1,Z=1} "
                     "200{Z=1}"));
    QCOMPARE(sortedText(data.usageOverRange(base + start, base + end, now)), expected);
}

// What a line starts from at a range's start: the last readable sample
// before it, never the one of an unreadable stamp.
void TestLogData::sessionsHeldBefore()
{
    const QString path = dir.filePath("view.log");
    writeFile(path, viewLog());
    LogData data(path.toUtf8());
    using Held = QHash<QByteArray, double>;
    QCOMPARE(data.sessionsHeldBefore(base + 50), (Held{{"111", 1}, {"333", 1}, {"total", 2}}));
    QCOMPARE(data.sessionsHeldBefore(base + 60), (Held{{"111", 1}, {"333", 1}, {"total", 2}}));
    QCOMPARE(data.sessionsHeldBefore(base + 61), (Held{{"111", 1}, {"222", 2}, {"333", 1}, {"total", 4}}));
    QCOMPARE(data.sessionsHeldBefore(base), (Held{{"333", 1}, {"total", 1}}));
    QCOMPARE(data.sessionsHeldBefore(base - 5000), Held());
    QCOMPARE(data.latestReadableClients(), (ClientMap{{"Z", 1}}));

    // A log of one unreadable line has no latest clients either.
    writeFile(path, "03/14/2022,9:31:xx,Client logon,C,1,PC,111\n");
    data.load(path.toUtf8());
    QCOMPARE(data.latestActiveClients(), (ClientMap{{"C", 1}}));
    QCOMPARE(data.latestReadableClients(), ClientMap());
}

// Both passes through the repeated hour keep their own instants: the plot
// draws 7 users for 45 minutes, then, an hour after the first pass began, 2
// users for 30 minutes; a click in either pass finds its own clients.
void TestLogData::autumnNight()
{
    const QString path = dir.filePath("autumn.log");
    writeFile(path, autumnNightLog());
    LogData data(path.toUtf8());
    const PlotSeries key = data.seriesInRange(1667080000, 1667100000).value("111");
    QCOMPARE(key.times, (QVector<qint64>{1667088000, 1667090700, 1667092200, 1667094000}));
    QCOMPARE(key.values, (QVector<double>{7, 0, 2, 0}));
    QCOMPARE(data.activeClientsAt(1667088000).size(), 7);
    QVERIFY(data.activeClientsAt(1667088000).contains("U7"));
    QCOMPARE(data.activeClientsAt(1667092200), (ClientMap{{"V1", 1}, {"V2", 1}}));
    QCOMPARE(sortedText(data.usageOverRange(1667080000, 1667100000, 1667100000)),
             QString("U1=2700 U2=2700 U3=2700 U4=2700 U5=2700 U6=2700 U7=2700 V1=1800 V2=1800"));
}

QTEST_GUILESS_MAIN(TestLogData)
#include "tst_logdata.moc"
