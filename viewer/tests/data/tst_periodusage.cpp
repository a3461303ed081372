// Use per stretch of time over a series, walked once, against the same
// figures read sample by sample.

#include "logdata.h"
#include "periodusage.h"
#include "sampleseries.h"
#include "testsupport.h"

#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <set>

namespace {

// A series of `n` samples 1 to 600 s apart, each with a few changes: some
// clients touched twice in one sample, now and then a reset to no clients.
SampleSeries randomSeries(QRandomGenerator &rng, int n)
{
    SampleSeries s;
    SampleSeries::State state;
    qint64 t = 1000;
    for (int i = 0; i < n; ++i) {
        t += 1 + rng.bounded(600);
        std::vector<SampleSeries::Change> changes;
        if (rng.bounded(25) == 0)
            changes.push_back({SampleSeries::resetMark, 0});
        for (int c = rng.bounded(4); c > 0; --c)
            changes.push_back({quint32(rng.bounded(20)), qint32(rng.bounded(4))});
        for (const SampleSeries::Change &c : changes)
            state.apply(c);
        qint32 sessions = 0;
        for (quint32 client : state.present())
            sessions += state.count(client);
        s.beginSample(t, sessions);
        for (const SampleSeries::Change &c : changes)
            s.addChange(c.client, c.count);
    }
    return s;
}

// The same figures from time(i), sessions(i) and a Reader per sample.
PeriodUsage bySample(const SampleSeries &s, qint64 a, qint64 b, qint32 seats)
{
    PeriodUsage u;
    SampleSeries::Reader reader(s);
    std::set<quint32> clients;
    const int first = s.lowerBound(a);
    qint32 value = first > 0 ? s.sessions(first - 1) : 0;
    if (first > 0) {
        reader.moveTo(first - 1);
        clients.insert(reader.state().present().begin(), reader.state().present().end());
    }
    u.peak = value;
    u.peakAt = a;
    qint64 last = a;
    for (int i = first; i < s.size() && s.time(i) < b; ++i) {
        u.sessionSeconds += qint64(value) * (s.time(i) - last);
        u.secondsAtSeats += seats > 0 && value >= seats ? s.time(i) - last : 0;
        u.secondsInUse += value > 0 ? s.time(i) - last : 0;
        last = s.time(i);
        value = s.sessions(i);
        if (value > u.peak) {
            u.peak = value;
            u.peakAt = last;
        }
        reader.moveTo(i);
        clients.insert(reader.state().present().begin(), reader.state().present().end());
    }
    u.sessionSeconds += qint64(value) * (b - last);
    u.secondsAtSeats += seats > 0 && value >= seats ? b - last : 0;
    u.secondsInUse += value > 0 ? b - last : 0;
    u.clients = qint32(clients.size());
    return u;
}

} // namespace

class TestPeriodUsage : public QObject
{
    Q_OBJECT

private slots:
    void matchesSampleBySample();
    void stepFunction();
    void seatNeedMatchesSeatsWalk();
    void seatNeedStopsAtPresent();
};

// Many blocks, edges anywhere (on samples, between them, before the first
// and after the last), the last sample still open.
void TestPeriodUsage::matchesSampleBySample()
{
    QRandomGenerator rng(5);
    for (int round = 0; round < 20; ++round) {
        const SampleSeries s = randomSeries(rng, 50 + rng.bounded(600));
        std::vector<qint64> edges;
        for (int k = rng.bounded(1, 30); k >= 0; --k) {
            const int i = rng.bounded(s.size());
            edges.push_back(rng.bounded(3) == 0 ? s.time(i) : s.time(i) + rng.bounded(-300, 300));
        }
        if (round % 4 == 0)
            edges.push_back(s.lastTime() + 5000);
        if (round % 5 == 0)
            edges.push_back(0);
        std::sort(edges.begin(), edges.end());
        edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
        const qint32 seats = rng.bounded(5);

        const std::vector<PeriodUsage> walked = usageByPeriod(s, edges, seats);
        QCOMPARE(walked.size(), edges.size() - 1);
        for (std::size_t k = 0; k + 1 < edges.size(); ++k) {
            const PeriodUsage expected = bySample(s, edges[k], edges[k + 1], seats);
            const QByteArray where = QByteArray::number(round) + "/" + QByteArray::number(int(k));
            QVERIFY2(walked[k].peak == expected.peak && walked[k].peakAt == expected.peakAt, where);
            QVERIFY2(walked[k].sessionSeconds == expected.sessionSeconds, where);
            QVERIFY2(walked[k].secondsAtSeats == expected.secondsAtSeats, where);
            QVERIFY2(walked[k].secondsInUse == expected.secondsInUse, where);
            QVERIFY2(walked[k].clients == expected.clients, where);
        }
    }
}

// Samples at 100 (2 sessions: a, b), 160 (3: a twice, b) and 200 (none).
// [50, 130): 0 for 50 s, 2 for 30 s = 60; peak 2 at 100.
// [130, 160): 2 carried in for 30 s = 60; peak 2 at 130; the sample at 160
//   belongs to the next stretch.
// [160, 250): 3 for 40 s = 120; peak 3 at 160; at 3 or more: 40 s.
void TestPeriodUsage::stepFunction()
{
    SampleSeries s;
    s.beginSample(100, 2);
    s.addChange(0, 1);
    s.addChange(1, 1);
    s.beginSample(160, 3);
    s.addChange(0, 2);
    s.beginSample(200, 0);
    s.addChange(SampleSeries::resetMark, 0);

    const std::vector<PeriodUsage> u = usageByPeriod(s, {50, 130, 160, 250}, 3);
    QCOMPARE(int(u.size()), 3);
    QCOMPARE(u[0].peak, 2);
    QCOMPARE(u[0].peakAt, qint64(100));
    QCOMPARE(u[0].sessionSeconds, qint64(60));
    QCOMPARE(u[0].clients, 2);
    QCOMPARE(u[0].secondsAtSeats, qint64(0));
    QCOMPARE(u[1].peak, 2);
    QCOMPARE(u[1].peakAt, qint64(130));
    QCOMPARE(u[1].sessionSeconds, qint64(60));
    QCOMPARE(u[1].clients, 2);
    QCOMPARE(u[2].peak, 3);
    QCOMPARE(u[2].peakAt, qint64(160));
    QCOMPARE(u[2].sessionSeconds, qint64(120));
    QCOMPARE(u[2].secondsAtSeats, qint64(40));
    QCOMPARE(u[2].secondsInUse, qint64(40));
    QCOMPARE(u[0].secondsInUse, qint64(30));
    QCOMPARE(u[2].clients, 2);

    QVERIFY(usageByPeriod(s, {100}).empty());
    QVERIFY(usageByPeriod(SampleSeries(), {0, 10}).front().sessionSeconds == 0);
}

// The time at or above every N is the seats walk's, for any stretch.
void TestPeriodUsage::seatNeedMatchesSeatsWalk()
{
    QRandomGenerator rng(11);
    for (int round = 0; round < 20; ++round) {
        const SampleSeries s = randomSeries(rng, 50 + rng.bounded(600));
        const int i = rng.bounded(s.size());
        const qint64 a = round % 5 == 0 ? 0 : s.time(i) + rng.bounded(-300, 300);
        const qint64 b = round % 4 == 0 ? s.lastTime() + 5000 : s.time(rng.bounded(i, s.size())) + 1;
        const std::vector<qint64> need = secondsAtOrAbove(s, a, b);
        QCOMPARE(need.front(), b - a);
        const QByteArray where = QByteArray::number(round);
        for (qint32 n = 1; n <= qint32(need.size()); ++n) {
            const qint64 expected = n < qint32(need.size()) ? need[std::size_t(n)] : 0;
            QVERIFY2(usageByPeriod(s, {a, b}, n).front().secondsAtSeats == expected, where);
            QVERIFY2(n == qint32(need.size()) || expected > 0, where);
        }
    }
    QCOMPARE(secondsAtOrAbove(SampleSeries(), 0, 10), std::vector<qint64>({10}));
    QCOMPARE(secondsAtOrAbove(SampleSeries(), 10, 10), std::vector<qint64>({0}));
}

// Key 111: A from 09:30:00 and B from 09:30:10 (see testsupport.h), still
// open. Asked at 09:31:00, a range to 10:00 counts up to the present; a
// range that has passed counts to its end.
void TestPeriodUsage::seatNeedStopsAtPresent()
{
    pinTimeZone();
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("open.log"));
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(line(0, logon, "A") + line(10, logon, "B"));
    f.close();
    const LogData data(path.toUtf8());

    SeatNeedMap need = seatNeedOverRange(data.store(), base, base + 1800, base + 60);
    QCOMPARE(need.value("111"), std::vector<qint64>({60, 60, 50}));
    QCOMPARE(need.value("total"), std::vector<qint64>({60, 60, 50}));
    need = seatNeedOverRange(data.store(), base + 5, base + 20, base + 60);
    QCOMPARE(need.value("111"), std::vector<qint64>({15, 15, 10}));
    // The log runs ahead of the clock: up to the end of its last second.
    need = seatNeedOverRange(data.store(), base, base + 1800, base - 100);
    QCOMPARE(need.value("111"), std::vector<qint64>({11, 11, 1}));
}

QTEST_APPLESS_MAIN(TestPeriodUsage)
#include "tst_periodusage.moc"
