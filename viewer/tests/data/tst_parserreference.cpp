// The block parser against a plain line-by-line reading of the same rules
// (fields by readFields, time stamps by parseTimestamp, totals by
// combinedActive, one ordered map per key), over the example log and over a
// log full of same-second and key-less cases.

#include "logdata.h"
#include "logfields.h"
#include "qtcompat.h"
#include "testsupport.h"

#include <QtTest>

#include <fstream>
#include <limits>
#include <map>
#include <sstream>

namespace {

using Series = QHash<QByteArray, QVector<UsageSample>>;

// Stamps of the hour the clocks go back, read in file order: the earlier
// instant, until a stamp of that hour lies more than a minute before the
// latest one read there; from then on the later instant.
struct FoldReader
{
    QDate day;
    qint64 latest = 0;
    bool later = false;

    qint64 read(const QByteArray &stamp)
    {
        const qint64 t = parseTimestamp(stamp, "%m/%d/%Y %H:%M:%S");
        if (t == -1)
            return t;
        const QDateTime a = QDateTime::fromSecsSinceEpoch(t);
        const QDateTime b = QDateTime::fromSecsSinceEpoch(t + 3600);
        if (a.date() != b.date() || a.time() != b.time())
            return t;   // read once only
        const qint64 wall = QTime(0, 0).secsTo(a.time());
        if (a.date() != day) {
            day = a.date();
            latest = wall;
            later = false;
        } else if (!later) {
            if (wall < latest - 60)
                later = true;
            else
                latest = std::max(latest, wall);
        }
        return later ? t + 3600 : t;
    }
};

Series referenceParse(std::istream &in)
{
    FoldReader clock;
    QHash<QByteArray, ClientMap> activeByKey;
    QHash<QByteArray, std::map<qint64, UsageSample>> pendingByKey;
    QByteArray lastLogonKey, lastLogonDetail, lastLogonStamp, lastConnectStamp;
    qint32 logonsThisSecond = 0;

    while (!in.eof()) {
        const QVector<QByteArray> f = readFields(in, ',');
        if (f.size() < 5)
            continue;
        const QByteArray stamp = f[0] + " " + trimmed(f[1]);
        const qint64 t = clock.read(stamp);
        const QByteArray event = trimmed(f[2]);
        const QByteArray client = trimmed(f[3]);
        const QByteArray detail = f.size() > 5 ? trimmed(f[5]) : QByteArray("");
        const QByteArray key = f.size() > 6 ? trimmed(f[6]) : QByteArray("total");

        if (event == "Start Quorvex server") {
            if (pendingByKey.isEmpty()) {
                pendingByKey[key][t] = UsageSample{t, {}};
            } else {
                for (auto it = pendingByKey.begin(); it != pendingByKey.end(); ++it)
                    it.value()[t] = UsageSample{t, {}};
            }
            activeByKey.clear();
            continue;
        }
        if (client == "0.0.0.0")
            continue;
        if (stamp != lastLogonStamp)
            logonsThisSecond = 0;
        if (event == "Client connect") {
            lastConnectStamp = stamp;
            continue;
        }
        if (event == "Client logon") {
            lastLogonKey = key;
            lastLogonDetail = detail;
            lastLogonStamp = stamp;
            logonsThisSecond += 1;
            activeByKey[key][client] += 1;
        } else if (event == "Client logoff/disconnect") {
            QByteArray resolved = key;
            if (key == "total" && lastLogonDetail == detail)
                resolved = lastLogonKey;
            bool honoured = false;
            if (stamp != lastLogonStamp && stamp != lastConnectStamp)
                honoured = true;
            else if (logonsThisSecond > 0)
                honoured = true;
            else if (resolved == "total")
                honoured = true;
            if (honoured) {
                ClientMap &m = activeByKey[resolved];
                if (m.contains(client)) {
                    if (m[client] <= 1)
                        m.remove(client);
                    else
                        m[client] -= 1;
                }
                logonsThisSecond -= 1;
            }
        } else {
            continue;
        }
        if (key == "total") {
            pendingByKey["total"][t] = UsageSample{t, combinedActive(activeByKey)};
        } else {
            pendingByKey[key][t] = UsageSample{t, activeByKey[key]};
            pendingByKey["total"][t] = UsageSample{t, combinedActive(activeByKey)};
        }
    }
    Series out;
    for (auto it = pendingByKey.cbegin(); it != pendingByKey.cend(); ++it)
        for (const auto &entry : it.value())
            out[it.key()].append(entry.second);
    return out;
}

void compareSeries(const Series &got, const Series &expected)
{
    QCOMPARE(got.size(), expected.size());
    for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
        QVERIFY2(got.contains(it.key()), it.key().constData());
        const QVector<UsageSample> &a = got[it.key()];
        const QVector<UsageSample> &b = it.value();
        QCOMPARE(a.size(), b.size());
        for (int i = 0; i < a.size(); ++i) {
            QCOMPARE(a[i].time, b[i].time);
            QCOMPARE(a[i].activeClients, b[i].activeClients);
        }
    }
}

// usageInRange as a walk over consecutive samples with full client sets.
UsageTotals plainUsage(const QVector<UsageSample> &total, qint64 start, qint64 end)
{
    UsageTotals result;
    bool havePrevious = false;
    qint64 previousTime = 0;
    ClientMap previous;
    for (const UsageSample &s : total) {
        if (s.time < start || s.time > end)
            continue;
        if (!havePrevious) {
            previousTime = s.time;
            havePrevious = true;
        }
        const double step = double(s.time - previousTime);
        for (auto c = s.activeClients.cbegin(); c != s.activeClients.cend(); ++c) {
            if (previous.contains(c.key()))
                result[c.key()] += step;
            else if (!result.contains(c.key()))
                result.insert(c.key(), 0.0);
        }
        for (auto c = previous.cbegin(); c != previous.cend(); ++c)
            if (!s.activeClients.contains(c.key()))
                result[c.key()] += step;
        previous = s.activeClients;
        previousTime = s.time;
    }
    return result;
}

QByteArray tangledText(quint32 seed, int lines)
{
    QByteArray log;
    const char *events[] = {logon, logon, logoff, logoff, connect_, start, "Other"};
    const char *clients[] = {"A", "B", "C", "0.0.0.0"};
    const char *details[] = {"PC1", "PC2", ""};
    const char *keys[] = {"111", "222", "total", ""};
    quint32 state = seed;
    auto next = [&state](int n) { state = state * 1103515245u + 12345u; return int((state >> 16) % quint32(n)); };
    int second = 0;
    for (int i = 0; i < lines; ++i) {
        second += next(3) == 0 ? 1 : 0;
        if (next(50) == 0)
            second -= 7;                     // clock set back
        const char *event = events[next(7)];
        if (event == start && next(4) != 0)
            event = logon;
        const char *client = clients[next(4)];
        const char *detail = details[next(3)];
        const char *key = keys[next(4)];
        switch (next(4)) {
        case 0: log += line5(second, event, client); break;
        case 1: log += line6(second, event, client, *detail ? detail : " "); break;
        default:
            log += line(second, event, client, *detail ? detail : " ", *key ? key : "\t");
        }
        if (next(40) == 0)
            log += "03/14/2022,bad,Client logon,A,1,PC1,111\r\n";
    }
    return log;
}

// Events through the night the clocks go back (30 Oct 2022 in Helsinki,
// 04:00 EEST to 03:00 EET), each stamped with the local time of its
// instant, so the log runs through 03:00-03:59 twice; now and then a line
// a few seconds out of order.
QByteArray autumnText(quint32 seed, int lines)
{
    QByteArray log;
    const char *events[] = {logon, logon, logoff, logoff, connect_, start};
    const char *clients[] = {"A", "B", "C", "D"};
    const char *keys[] = {"111", "222", "total"};
    quint32 state = seed;
    auto next = [&state](int n) { state = state * 1103515245u + 12345u; return int((state >> 16) % quint32(n)); };
    qint64 t = QDateTime(QDate(2022, 10, 30), QTime(2, 50, 0)).toSecsSinceEpoch();
    const int step = 3 * 3600 / lines;
    for (int i = 0; i < lines; ++i) {
        t += next(2 * step + 1);
        const qint64 at = next(8) == 0 ? t - 1 - next(5) : t;
        const char *event = events[next(6)];
        if (event == start && next(6) != 0)
            event = logon;
        const char *client = clients[next(4)];
        log += QDateTime::fromSecsSinceEpoch(at).toString("MM/dd/yyyy,HH:mm:ss").toLatin1() + "," + event + ","
                + client + ",1,PC" + client + "," + keys[next(3)] + "\n";
    }
    return log;
}

void writeFile(const QString &path, const QByteArray &content, QIODevice::OpenMode mode = QIODevice::WriteOnly)
{
    QFile f(path);
    QVERIFY(f.open(mode));
    QCOMPARE(f.write(content), qint64(content.size()));
}

} // namespace

class TestParserReference : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { pinTimeZone(); }
    void exampleLog();
    void tangledLog();
    void growthAtAnyCut();
    void autumnNight();
    void queriesOnExampleLog();
    void twoStagesMatchOneThread_data();
    void twoStagesMatchOneThread();
    void twoStagesGrowth();
    void lateLinesThroughoutTheLog();
};

// The logon lines per key and the server starts, counted line by line.
struct EventCounts
{
    QHash<QByteArray, qint64> logons;
    qint64 starts = 0;
};

EventCounts referenceCounts(std::istream &in)
{
    EventCounts counts;
    while (!in.eof()) {
        const QVector<QByteArray> f = readFields(in, ',');
        if (f.size() < 5)
            continue;
        const QByteArray event = trimmed(f[2]);
        if (event == "Start Quorvex server")
            ++counts.starts;
        else if (event == "Client logon" && trimmed(f[3]) != "0.0.0.0")
            ++counts.logons[f.size() > 6 ? trimmed(f[6]) : QByteArray("total")];
    }
    return counts;
}

void TestParserReference::exampleLog()
{
    const QString path = QFINDTESTDATA("../../../examples/logs/QuorvexServer.log");
    QVERIFY(!path.isEmpty());
    LogData data(path.toUtf8());
    std::ifstream in(path.toStdString(), std::ios::binary);
    const Series expected = referenceParse(in);
    QVERIFY(expected.size() >= 3);
    QVERIFY(expected.value("total").size() > 1000);
    compareSeries(data.series(), expected);
    QCOMPARE(data.position(), QFileInfo(path).size());
}

// Same seconds, repeated stamps, key-less logoffs, restarts and times that
// run backwards, in a mix no hand-written case covers.
void TestParserReference::tangledLog()
{
    const QByteArray log = tangledText(12345, 4000);
    QTemporaryDir dir;
    const QString path = dir.filePath("tangled.log");
    writeFile(path, log);
    LogData data(path.toUtf8());
    std::istringstream in(log.toStdString());
    compareSeries(data.series(), referenceParse(in));
    std::istringstream again(log.toStdString());
    const EventCounts counts = referenceCounts(again);
    QVERIFY(counts.starts > 0 && counts.logons.size() > 1);
    QCOMPARE(data.logonsByKey(), counts.logons);
    QCOMPARE(data.serverStarts(), counts.starts);
}

// A log read in two or three parts, growing in between, gives the model of
// one parse of the whole: cuts anywhere (inside a line, between CR and LF,
// inside a second of several events, right before a restart, in an
// unfinished last line that grows more than once).
void TestParserReference::growthAtAnyCut()
{
    QTemporaryDir dir;
    quint32 state = 777;
    auto next = [&state](int n) { state = state * 1664525u + 1013904223u; return int((state >> 8) % quint32(n)); };
    for (int round = 0; round < 160; ++round) {
        const QByteArray log = tangledText(quint32(round + 1), 300);
        QList<int> cuts;
        cuts << next(log.size() + 1);
        if (round % 3 == 0)   // right before a restart
            cuts[0] = qMax(0, log.indexOf("Start Quorvex", cuts[0]) - 20);
        if (round % 2 == 1)
            cuts << cuts[0] + next(log.size() - cuts[0] + 1);
        cuts << log.size();

        const QString path = dir.filePath(QString("grow%1.log").arg(round));
        writeFile(path, log.left(cuts[0]));
        LogData growing(path.toUtf8());
        for (int i = 1; i < cuts.size(); ++i) {
            writeFile(path, log.mid(cuts[i - 1], cuts[i] - cuts[i - 1]), QIODevice::Append);
            QCOMPARE(growing.reloadIfGrown(), cuts[i] > cuts[i - 1]);
        }
        QCOMPARE(growing.position(), qint64(log.size()));

        LogData whole(path.toUtf8());
        compareSeries(growing.series(), whole.series());
        QCOMPARE(growing.logonsByKey(), whole.logonsByKey());
        QCOMPARE(growing.serverStarts(), whole.serverStarts());
        if (QTest::currentTestFailed()) {
            qWarning() << "round" << round << "cuts" << cuts;
            return;
        }
    }

    // The example log, cut in a few places and grown line by line at the end.
    const QString example = QFINDTESTDATA("../../../examples/logs/QuorvexServer.log");
    QFile f(example);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray log = f.readAll();
    const int size = QtCompat::intSize(log);
    const LogData whole(example.toUtf8());
    for (int cut : {1, size / 3, size / 2 + 7, size - 500}) {
        const QString path = dir.filePath("example.log");
        writeFile(path, log.left(cut));
        LogData growing(path.toUtf8());
        int at = cut;
        while (at < size) {
            const int to = cut < size - 1000 ? size : qMin(size, at + 1 + next(90));
            writeFile(path, log.mid(at, to - at), QIODevice::Append);
            QVERIFY(growing.reloadIfGrown());
            at = to;
        }
        compareSeries(growing.series(), whole.series());
        QCOMPARE(growing.usageInRange(-1, std::numeric_limits<qint64>::max()),
                 whole.usageInRange(-1, std::numeric_limits<qint64>::max()));
    }
}

// A log through the repeated hour: each stamp read in file order gives the
// plain reading's instants, and cut anywhere and followed in pieces (in the
// repeated hour, across the step back) it is the model of one parse.
void TestParserReference::autumnNight()
{
    QTemporaryDir dir;
    for (quint32 seed = 1; seed <= 6; ++seed) {
        const QByteArray log = autumnText(seed, 240);
        const QString path = dir.filePath(QString("autumn%1.log").arg(seed));
        writeFile(path, log);
        const LogData whole(path.toUtf8());
        std::istringstream in(log.toStdString());
        compareSeries(whole.series(), referenceParse(in));
        // The second pass is there: samples in the hour after 04:00 EEST.
        const qint64 change = QDateTime(QDate(2022, 10, 30), QTime(3, 59, 59)).toSecsSinceEpoch() + 1;
        QVERIFY(!whole.seriesInRange(change, change + 3599).value("total").times.isEmpty());

        quint32 state = seed;
        auto next = [&state](int n) { state = state * 1664525u + 1013904223u; return int((state >> 8) % quint32(n)); };
        for (int round = 0; round < 30; ++round) {
            const int cut = next(log.size() + 1);
            writeFile(path, log.left(cut));
            LogData growing(path.toUtf8());
            for (int at = cut; at < log.size();) {
                const int to = std::min<int>(log.size(), at + 1 + next(3000));
                writeFile(path, log.mid(at, to - at), QIODevice::Append);
                QVERIFY(growing.reloadIfGrown());
                at = to;
            }
            compareSeries(growing.series(), whole.series());
            if (QTest::currentTestFailed()) {
                qWarning() << "seed" << seed << "cut" << cut;
                return;
            }
        }
    }
}

// The queries read the stored changes directly; they must agree with the
// plain definitions over the full samples, anywhere in the log.
void TestParserReference::queriesOnExampleLog()
{
    const QString path = QFINDTESTDATA("../../../examples/logs/QuorvexServer.log");
    LogData data(path.toUtf8());
    const QVector<UsageSample> total = data.series().value("total");
    QVERIFY(total.size() > 1000);
    QCOMPARE(data.totalSeries().size(), total.size());
    QCOMPARE(data.latestActiveClients(), total.last().activeClients);

    for (int i = 0; i < total.size(); i += 97) {
        QCOMPARE(data.activeClientsAt(total[i].time), total[i].activeClients);
        QCOMPARE(data.activeClientsAt(total[i].time + 1).isEmpty(),
                 i + 1 >= total.size() || total[i + 1].time != total[i].time + 1);
    }

    const qint64 first = total[1].time;   // total[0] is the damaged lines' -1
    const qint64 last = total.last().time;
    quint32 state = 99;
    auto next = [&state](qint64 n) { state = state * 1664525u + 1013904223u; return qint64(state % quint32(n)); };
    for (int round = 0; round < 40; ++round) {
        const qint64 start = round == 0 ? -1 : first - 100 + next(last - first + 200);
        const qint64 end = round == 0 ? last : start + next(round % 2 ? 86400 : 7 * 86400);
        const UsageTotals expected = plainUsage(total, start, end);
        const UsageTotals got = data.usageInRange(start, end);
        QCOMPARE(got.size(), expected.size());
        for (auto it = expected.cbegin(); it != expected.cend(); ++it)
            QCOMPARE(got.value(it.key(), -1.0), it.value());

        const SeriesMap plots = data.seriesInRange(start, end);
        QCOMPARE(plots.size(), data.series().size());
        for (auto it = data.series().cbegin(); it != data.series().cend(); ++it) {
            PlotSeries want;
            for (const UsageSample &s : it.value()) {
                if (s.time < start || s.time > end)
                    continue;
                want.times.append(s.time);
                double sessions = 0;
                for (int n : s.activeClients)
                    sessions += n;
                want.values.append(sessions);
            }
            QCOMPARE(plots.value(it.key()).times, want.times);
            QCOMPARE(plots.value(it.key()).values, want.values);
        }
    }
}

LogData::ParseOptions parseOptions(int threads, std::size_t blockBytes)
{
    LogData::ParseOptions o;
    o.threads = threads;
    o.blockBytes = blockBytes;
    o.twoStagesFrom = 0;   // every read, however small
    return o;
}

QByteArray exampleText()
{
    QFile f(QFINDTESTDATA("../../../examples/logs/QuorvexServer.log"));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A load in two stages (a second thread cutting and decoding lines) gives
// the model of a load on one thread, whatever the block size: lines and CR
// LF pairs cut between blocks, a line longer than a block, an unfinished
// last line, the repeated autumn hour read in file order.
void TestParserReference::twoStagesMatchOneThread_data()
{
    QTest::addColumn<QByteArray>("log");
    QTest::addColumn<int>("blockBytes");
    const QByteArray tangled = tangledText(4242, 3000) + "03/14/2022,09:40:00,Client logon,Q,1,PC1";
    QByteArray longLine = line(0, logon, "A");
    longLine += "03/14/2022,09:30:01,Client logon," + QByteArray(5000, 'L') + ",1,PC," + QByteArray(3000, 'K') + "\r\n";
    longLine += line(2, logoff, "A") + line6(3, logoff, QByteArray(5000, 'L').constData(), "PC");
    for (int blockBytes : {1, 7, 100, 4096}) {
        QTest::addRow("long line, %d", blockBytes) << longLine << blockBytes;
        if (blockBytes >= 7) {
            QTest::addRow("tangled, %d", blockBytes) << tangled << blockBytes;
            QTest::addRow("autumn, %d", blockBytes) << autumnText(3, 400) << blockBytes;
        }
    }
    QTest::addRow("example, 4096") << exampleText() << 4096;
    QTest::addRow("example, 65536") << exampleText() << 65536;
}

void TestParserReference::twoStagesMatchOneThread()
{
    QFETCH(QByteArray, log);
    QFETCH(int, blockBytes);
    QVERIFY(!log.isEmpty());
    QTemporaryDir dir;
    const QString path = dir.filePath("log.log");
    writeFile(path, log);
    const LogData one(path.toUtf8(), parseOptions(1, std::size_t(blockBytes)));
    qint64 lastDone = 0;
    int calls = 0;
    const LogData two(path.toUtf8(), parseOptions(2, std::size_t(blockBytes)), [&](qint64 done, qint64 size) {
        ++calls;
        lastDone = done;
        return size == log.size();
    });
    compareSeries(two.series(), one.series());
    QCOMPARE(two.position(), one.position());
    QCOMPARE(two.logonsByKey(), one.logonsByKey());
    QCOMPARE(two.serverStarts(), one.serverStarts());
    QCOMPARE(lastDone, qint64(log.size()));
    QCOMPARE(calls, (log.size() + blockBytes - 1) / blockBytes);
    if (blockBytes >= 100) {
        std::istringstream in(log.toStdString());
        compareSeries(two.series(), referenceParse(in));
    }
}

// Followed in pieces, each read in two stages from the first load on, a log
// gives the model of one load of the whole on one thread: cuts anywhere, in
// the repeated hour and across the step back, in an unfinished line.
void TestParserReference::twoStagesGrowth()
{
    QTemporaryDir dir;
    quint32 state = 31;
    auto next = [&state](int n) { state = state * 1664525u + 1013904223u; return int((state >> 8) % quint32(n)); };
    const QByteArray logs[] = {autumnText(5, 300), tangledText(77, 600)};
    for (const QByteArray &log : logs) {
        const QString path = dir.filePath("grow.log");
        writeFile(path, log);
        const LogData whole(path.toUtf8(), parseOptions(1, 1 << 20));
        for (int round = 0; round < 12; ++round) {
            const int cut = next(log.size() + 1);
            writeFile(path, log.left(cut));
            LogData growing(path.toUtf8(), parseOptions(2, std::size_t(16 + next(600))));
            for (int at = cut; at < log.size();) {
                const int to = std::min<int>(log.size(), at + 1 + next(4000));
                writeFile(path, log.mid(at, to - at), QIODevice::Append);
                QVERIFY(growing.reloadIfGrown());
                at = to;
            }
            compareSeries(growing.series(), whole.series());
            if (QTest::currentTestFailed()) {
                qWarning() << "round" << round << "cut" << cut;
                return;
            }
        }
    }
}

// Lines written late, for seconds all through a long log, put samples into
// the series' past: the series is rewritten from the first of them on and
// its storage compacted, and it still reads as the plain parse.
void TestParserReference::lateLinesThroughoutTheLog()
{
    QByteArray log;
    const char *clients[] = {"A", "B", "C", "D", "E"};
    for (int i = 0; i < 24000; ++i)
        log += line(2 * i, i % 3 == 2 ? logoff : logon, clients[i % 5], "PC", i % 4 ? "111" : "222");
    for (int i = 0; i < 400; ++i)
        log += line(2 * (i * 59 % 24000) + 1, i % 2 ? logoff : logon, clients[i % 5], "PC", "111");
    QTemporaryDir dir;
    const QString path = dir.filePath("late.log");
    writeFile(path, log);
    std::istringstream in(log.toStdString());
    const Series expected = referenceParse(in);
    for (int threads : {1, 2}) {
        const LogData data(path.toUtf8(), parseOptions(threads, 1 << 16));
        compareSeries(data.series(), expected);
        // Every block read back from its snapshot, as the views start there.
        const SampleSeries *total = data.store().find("total");
        QVERIFY(total);
        SampleSeries::Reader reader(*total);
        for (int i = total->size() - 1; i >= 0; i -= 997) {
            reader.moveTo(i);
            QCOMPARE(data.store().clientMap(reader.state()), expected.value("total")[i].activeClients);
        }
    }
}

QTEST_GUILESS_MAIN(TestParserReference)
#include "tst_parserreference.moc"
