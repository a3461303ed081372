// Loading the log, growth detection, default location and the usage queries.

#include "logdata.h"
#include "testsupport.h"

#include <QtTest>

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

} // namespace

class TestLogData : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { pinTimeZone(); }

    void loadAndGrowth();
    void failedLoadKeepsData();
    void replacedByShorterFile();
    void progressAndAbandon();
    void defaultPathOrder();
    void windowsDirectoryLookup();
    void usageTotals_data();
    void usageTotals();
    void seriesInRange();
    void instantQueries();
    void emptyModel();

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

void TestLogData::progressAndAbandon()
{
    // A log of a few blocks: a logon, lines the parser skips, a logoff.
    const QString big = dir.filePath("big.log");
    QByteArray log = line(0, logon, "A");
    const QByteArray skipped(79, 'x');
    while (log.size() < 3 * 1024 * 1024 + 100)
        log += skipped + '\n';
    log += line(10, logoff, "A");
    writeFile(big, log);
    const QString small = dir.filePath("small.log");
    writeFile(small, line(0, logon, "B"));

    QVector<qint64> done;
    LogData data(small.toUtf8(), [&](qint64 bytesDone, qint64 bytesTotal) {
        if (bytesTotal != qint64(log.size()) && bytesTotal != qint64(line(0, logon, "B").size()))
            qFatal("unexpected total %lld", bytesTotal);
        done.append(bytesDone);
        return true;
    });
    QCOMPARE(done, QVector<qint64>({qint64(line(0, logon, "B").size())}));

    // Abandoned in the second block: path, series and position stay.
    done.clear();
    data.setProgressHandler([&](qint64 bytesDone, qint64) {
        done.append(bytesDone);
        return done.size() < 2;
    });
    data.load(big.toUtf8());
    QCOMPARE(done.size(), 2);
    QCOMPARE(data.path(), small.toUtf8());
    QCOMPARE(describe(data.totalSeries()), QString("0{B=1}"));

    // Let through, each block is reported, the last at the file's size.
    done.clear();
    data.setProgressHandler([&](qint64 bytesDone, qint64) {
        done.append(bytesDone);
        return true;
    });
    data.load(big.toUtf8());
    QCOMPARE(done.size(), 4);
    QVERIFY(std::is_sorted(done.begin(), done.end()));
    QCOMPARE(done.last(), qint64(log.size()));
    QCOMPARE(describe(data.totalSeries()), QString("0{A=1} 10{}"));

    // An abandoned reload reports no growth and keeps the model; the next
    // tick reads the file.
    writeFile(big, line(20, logon, "C"), QIODevice::Append);
    data.setProgressHandler([](qint64, qint64) { return false; });
    QVERIFY(!data.reloadIfGrown());
    QCOMPARE(data.position(), qint64(log.size()));
    QCOMPARE(describe(data.totalSeries()), QString("0{A=1} 10{}"));
    data.setProgressHandler(LogData::ProgressHandler());
    QVERIFY(data.reloadIfGrown());
    QCOMPARE(describe(data.totalSeries()), QString("0{A=1} 10{} 20{C=1}"));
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
    const UsageTotals totals = data.usageInRange(base + start, base + end);
    QStringList got;
    for (auto it = totals.cbegin(); it != totals.cend(); ++it)
        got << QString::fromUtf8(it.key()) + "=" + QString::number(it.value());
    got.sort();
    QCOMPARE(got.join(" "), expected);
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

QTEST_GUILESS_MAIN(TestLogData)
#include "tst_logdata.moc"
