// Keys against the seats they own: the stretches at the limit, the hours at
// the limit over a range, and the busy hours of the week, on small logs
// worked out by hand.
//
// Local time is Helsinki time: UTC+2 in March (until the 27th, a day of 23
// hours), UTC+3 until 04:00 on 2022-10-30 (a day of 25 hours).

#include "busyhours.h"
#include "labelsettings.h"
#include "localcalendar.h"
#include "logdata.h"
#include "periodusage.h"
#include "samplestore.h"
#include "seatlimit.h"
#include "testsupport.h"

#include <QtTest>

#include <limits>

namespace {

constexpr qint64 farFuture = std::numeric_limits<qint64>::max() / 4;

QByteArray ev(const char *date, const char *time, const char *event, const char *client, const char *key)
{
    return QByteArray(date) + "," + time + "," + event + "," + client + ",1,PC" + client + "," + key + "\n";
}

// Monday Mar 14, key 111 (2 seats): A from 09:00 and B from 10:00; the
// server restarts at 10:30 and closes every session; A and B log on again
// at 11:00, B leaves at 12:00, A stays. Key 222: C from 09:30, closed by
// the restart (its logoff at 13:00 closes nothing).
// 111: 1 from 09:00, 2 from 10:00, 0 from 10:30, 2 from 11:00, 1 from 12:00.
// 222: 1 from 09:30, 0 from 10:30.
// total: 1, 2 at 09:30, 3 at 10:00, 0 at 10:30, 2 at 11:00, 1 at 12:00.
QByteArray restartLog()
{
    return ev("03/14/2022", "09:00:00", logon, "A", "111") + ev("03/14/2022", "09:30:00", logon, "C", "222")
            + ev("03/14/2022", "10:00:00", logon, "B", "111")
            + "03/14/2022,10:30:00,Start Quorvex server,0.0.0.0,0,SRV\n"
            + ev("03/14/2022", "11:00:00", logon, "A", "111") + ev("03/14/2022", "11:00:00", logon, "B", "111")
            + ev("03/14/2022", "12:00:00", logoff, "B", "111") + ev("03/14/2022", "13:00:00", logoff, "C", "222");
}

// Key 222: D from 12:00 on Sat Oct 29 to 12:00 on Mon Oct 31, across the
// night the clocks go back; key 111: the autumn night of testsupport.h (7
// sessions 03:00-03:45 in the first pass through 03:00, 2 in 03:10-03:40 of
// the second).
QByteArray autumnLog()
{
    return ev("10/29/2022", "12:00:00", logon, "D", "222") + autumnNightLog()
            + ev("10/31/2022", "12:00:00", logoff, "D", "222");
}

qint64 at(int month, int day, int hour, int minute = 0)
{
    return localInstant(QDate(2022, month, day), hour, minute);
}

} // namespace

class TestSeatLimits : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void stretchesAtTheLimit_data();
    void stretchesAtTheLimit();
    void limitsOverRange();
    void totalOnlyWhenEveryKeyIsKnown();
    void localHoursOfClockChangeDays();
    void busyHoursOfTheWeek();
    void busyHoursOfTheNightTheClocksGoBack();

private:
    LogData load(const QByteArray &log);
    QTemporaryDir dir;
    int logs = 0;
};

void TestSeatLimits::initTestCase()
{
    pinTimeZone();
    QVERIFY(dir.isValid());
}

LogData TestSeatLimits::load(const QByteArray &log)
{
    const QString path = dir.filePath(QStringLiteral("log%1.log").arg(++logs));
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(log) != log.size())
        return LogData(QByteArray());
    f.close();
    return LogData(path.toUtf8());
}

void TestSeatLimits::stretchesAtTheLimit_data()
{
    QTest::addColumn<QByteArray>("key");
    QTest::addColumn<int>("seats");
    QTest::addColumn<qint64>("start");
    QTest::addColumn<qint64>("end");
    QTest::addColumn<QVector<qint64>>("stretches");   // start, end, ...

    // B opens at the range's first second, A is carried in: at the limit
    // from the start to the restart, and again 11:00-12:00.
    QTest::newRow("session opening at the range start")
            << QByteArray("111") << 2 << at(3, 14, 10) << at(3, 14, 13)
            << QVector<qint64>{at(3, 14, 10), at(3, 14, 10, 30), at(3, 14, 11), at(3, 14, 12)};
    // The range starts at the restart's second: the 2 sessions held before
    // it end there, so nothing is at the limit until 11:00.
    QTest::newRow("range starting at the restart")
            << QByteArray("111") << 2 << at(3, 14, 10, 30) << at(3, 14, 13)
            << QVector<qint64>{at(3, 14, 11), at(3, 14, 12)};
    // 1 seat: in use 09:00-10:30 (1 then 2 sessions, one stretch) and from
    // 11:00 to the range's end.
    QTest::newRow("one seat, stretches joined")
            << QByteArray("111") << 1 << at(3, 14, 8) << at(3, 14, 14)
            << QVector<qint64>{at(3, 14, 9), at(3, 14, 10, 30), at(3, 14, 11), at(3, 14, 14)};
    QTest::newRow("never reached") << QByteArray("111") << 3 << at(3, 14, 8) << at(3, 14, 14) << QVector<qint64>{};
    QTest::newRow("seats unknown") << QByteArray("111") << 0 << at(3, 14, 8) << at(3, 14, 14) << QVector<qint64>{};
    // total at 3 seats: only 10:00-10:30.
    QTest::newRow("total") << QByteArray("total") << 3 << at(3, 14, 8) << at(3, 14, 14)
                           << QVector<qint64>{at(3, 14, 10), at(3, 14, 10, 30)};
    QTest::newRow("empty range") << QByteArray("111") << 1 << at(3, 14, 10) << at(3, 14, 10) << QVector<qint64>{};
}

void TestSeatLimits::stretchesAtTheLimit()
{
    QFETCH(QByteArray, key);
    QFETCH(int, seats);
    QFETCH(qint64, start);
    QFETCH(qint64, end);
    QFETCH(QVector<qint64>, stretches);
    const LogData data = load(restartLog());
    const SampleSeries *s = data.store().find(key);
    QVERIFY(s);
    QVector<qint64> got;
    for (const Stretch &stretch : atLimitStretches(*s, start, end, seats))
        got << stretch.start << stretch.end;
    QCOMPARE(got, stretches);
}

// From conf.ini to the hours at the limit: 111 owns 2 seats, 222's count is
// not known (a value that is no count), so "total" has none either.
// 111 over 10:00-13:00: at the limit 10:00-10:30 and 11:00-12:00 = 5400 s;
// in use 10:00-10:30 and 11:00-13:00 = 9000 s. A range to the end of the
// day asked at 13:30 (after the log's last line) stops at the present: A in
// use from 11:00 to 13:30.
void TestSeatLimits::limitsOverRange()
{
    const QString conf = dir.filePath(QStringLiteral("conf.ini"));
    QFile f(conf);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("[SerialMap]\n111=Lab\n[Seats]\n111=2\n222=many\n");
    f.close();
    const SeatCounts seats = withTotalSeats(load(restartLog()).store(), seatCounts(readSettings(conf)));
    QCOMPARE(seats, (SeatCounts{{"111", 2}}));

    const LogData data = load(restartLog());
    LimitMap limits = ::limitsOverRange(data.store(), at(3, 14, 10), at(3, 14, 13), farFuture, seats);
    QCOMPARE(limits.keys(), QList<QByteArray>{"111"});
    KeyLimit k = limits.value("111");
    QCOMPARE(k.seats, 2);
    QCOMPARE(k.secondsAtLimit, qint64(5400));
    QCOMPARE(k.secondsInUse, qint64(9000));
    QCOMPARE(int(k.stretches.size()), 2);

    k = ::limitsOverRange(data.store(), at(3, 14, 10), at(3, 15, 0), at(3, 14, 13, 30), seats).value("111");
    QCOMPARE(k.secondsAtLimit, qint64(5400));
    QCOMPARE(k.secondsInUse, qint64(1800 + 9000));

    // The seat need's curve gives the same hours at the limit.
    const SeatNeedMap need = seatNeedOverRange(data.store(), at(3, 14, 10), at(3, 14, 13), farFuture);
    QCOMPARE(secondsAtLimit(need.value("111"), 2), qint64(5400));
    QCOMPARE(secondsAtLimit(need.value("111"), 3), qint64(0));
    QCOMPARE(secondsAtLimit(need.value("111"), 0), qint64(0));
}

// "total" gets the sum of the keys' seats only when every key has a count;
// a count given for "total" itself stands.
void TestSeatLimits::totalOnlyWhenEveryKeyIsKnown()
{
    const LogData data = load(restartLog());
    QCOMPARE(withTotalSeats(data.store(), {{"111", 2}, {"222", 1}}),
             (SeatCounts{{"111", 2}, {"222", 1}, {"total", 3}}));
    QCOMPARE(withTotalSeats(data.store(), {{"111", 2}, {"999", 1}}), (SeatCounts{{"111", 2}, {"999", 1}}));
    QCOMPARE(withTotalSeats(data.store(), {{"111", 2}, {"total", 5}}), (SeatCounts{{"111", 2}, {"total", 5}}));
    QCOMPARE(withTotalSeats(SampleStore(), {}), SeatCounts());

    // total at 3: the three sessions of 10:00-10:30.
    const KeyLimit total = ::limitsOverRange(data.store(), at(3, 14, 0), at(3, 14, 14), farFuture,
                                             withTotalSeats(data.store(), {{"111", 2}, {"222", 1}}))
                                   .value("total");
    QCOMPARE(total.seats, 3);
    QCOMPARE(total.secondsAtLimit, qint64(1800));
}

void TestSeatLimits::localHoursOfClockChangeDays()
{
    // Oct 30: 25 hours, 03:00 twice (EEST, then EET).
    std::vector<LocalHour> hours = localHours(at(10, 30, 0), at(10, 31, 0));
    QCOMPARE(int(hours.size()), 25);
    QCOMPARE(hours[3].start, qint64(1667088000));   // 03:00 EEST
    QCOMPARE(hours[4].start, qint64(1667091600));   // 03:00 EET
    QCOMPARE(hours[3].cell, BusyGrid::cellOf(7, 3));
    QCOMPARE(hours[4].cell, BusyGrid::cellOf(7, 3));
    QCOMPARE(hours[5].cell, BusyGrid::cellOf(7, 4));
    // Mar 27: 23 hours, no 03:00.
    hours = localHours(at(3, 27, 0), at(3, 28, 0));
    QCOMPARE(int(hours.size()), 23);
    QCOMPARE(hours[2].cell, BusyGrid::cellOf(7, 2));
    QCOMPARE(hours[3].cell, BusyGrid::cellOf(7, 4));
    QCOMPARE(hours[3].start - hours[2].start, qint64(3600));
    // A range from within an hour: the first piece is its rest.
    hours = localHours(at(3, 14, 10, 20), at(3, 14, 12));
    QCOMPARE(int(hours.size()), 2);
    QCOMPARE(hours[0].start, at(3, 14, 10, 20));
    QCOMPARE(hours[1].start, at(3, 14, 11));
    QCOMPARE(hours[0].cell, BusyGrid::cellOf(1, 10));
    QVERIFY(localHours(at(3, 14, 10), at(3, 14, 10)).empty());
}

// The restart log over the week of Monday Mar 14, 2 seats for 111.
// Monday 09:00: 1 session all hour. 10:00: 2 (A carried in, B at 10:00)
// until the restart, then 0: at the limit 30 min. 11:00: 2 all hour. 12:00
// on: 1 (A) to the end of the week. Total at 3 seats: 10:00-10:30.
void TestSeatLimits::busyHoursOfTheWeek()
{
    const LogData data = load(restartLog());
    const BusyMap busy = busyHoursOverRange(data.store(), at(3, 14, 0), at(3, 21, 0), farFuture,
                                            {{"111", 2}, {"total", 3}});
    const BusyGrid key = busy.value("111");
    QCOMPARE(key.seats, 2);
    // The 12:00 hour's peak is the 2 carried in at its first second (B
    // leaves during that second).
    struct Expected { int weekday, hour, peak; qint64 atLimit; };
    const Expected cells[] = {{1, 8, 0, 0},    {1, 9, 1, 0},    {1, 10, 2, 1800}, {1, 11, 2, 3600},
                              {1, 12, 2, 0},   {1, 13, 1, 0},   {3, 9, 1, 0},     {7, 23, 1, 0}};
    for (const Expected &e : cells) {
        const QByteArray where = QByteArray::number(e.weekday) + " " + QByteArray::number(e.hour);
        QVERIFY2(key.at(e.weekday, e.hour).peak == e.peak, where);
        QVERIFY2(key.at(e.weekday, e.hour).secondsAtLimit == e.atLimit, where);
        QVERIFY2(key.at(e.weekday, e.hour).seconds == 3600, where);
    }
    QCOMPARE(busy.value("total").at(1, 10).peak, 3);
    QCOMPARE(busy.value("total").at(1, 10).secondsAtLimit, qint64(1800));
    // 222 has no known count: no time at the limit, its peaks all the same.
    QCOMPARE(busy.value("222").seats, 0);
    QCOMPARE(busy.value("222").at(1, 9).peak, 1);
    QCOMPARE(busy.value("222").at(1, 10).secondsAtLimit, qint64(0));

    // Asked on Monday at 14:15 (after the log's last line): the hours
    // after the present have no time.
    const BusyGrid early = busyHoursOverRange(data.store(), at(3, 14, 0), at(3, 21, 0), at(3, 14, 14, 15),
                                              {{"111", 1}}).value("111");
    QCOMPARE(early.at(1, 14).seconds, qint64(900));
    QCOMPARE(early.at(1, 14).secondsAtLimit, qint64(900));
    QCOMPARE(early.at(1, 15).seconds, qint64(0));
    QCOMPARE(early.at(1, 15).peak, 0);
}

// Sunday Oct 30, 25 hours. 222 (1 seat) is in use all day: every hour of
// the day is at the limit, 03:00 twice (7200 s). 111 in 03:00: 7 sessions
// for 45 min in the first pass, 2 for 30 min in the second: peak 7; at 2
// seats 4500 s at the limit, at 3 seats 2700 s.
void TestSeatLimits::busyHoursOfTheNightTheClocksGoBack()
{
    const LogData data = load(autumnLog());
    const std::vector<LocalHour> hours = localHours(at(10, 30, 0), at(10, 31, 0));
    const BusyGrid d = busyHours(*data.store().find("222"), hours, at(10, 31, 0), 1);
    qint64 day = 0, atLimit = 0;
    for (const BusyCell &cell : d.cells) {
        day += cell.seconds;
        atLimit += cell.secondsAtLimit;
    }
    QCOMPARE(day, qint64(25 * 3600));
    QCOMPARE(atLimit, qint64(25 * 3600));
    QCOMPARE(d.at(7, 3).seconds, qint64(7200));
    QCOMPARE(d.at(7, 3).secondsAtLimit, qint64(7200));
    QCOMPARE(d.at(7, 2).seconds, qint64(3600));
    QCOMPARE(d.at(6, 3).seconds, qint64(0));

    const SampleSeries &night = *data.store().find("111");
    QCOMPARE(busyHours(night, hours, at(10, 31, 0), 2).at(7, 3).peak, 7);
    QCOMPARE(busyHours(night, hours, at(10, 31, 0), 2).at(7, 3).secondsAtLimit, qint64(4500));
    QCOMPARE(busyHours(night, hours, at(10, 31, 0), 3).at(7, 3).secondsAtLimit, qint64(2700));
    QCOMPARE(busyHours(night, hours, at(10, 31, 0), 0).at(7, 3).secondsAtLimit, qint64(0));
    QCOMPARE(busyHours(night, hours, at(10, 31, 0), 2).at(7, 4).peak, 0);
}

QTEST_GUILESS_MAIN(TestSeatLimits)
#include "tst_seatlimits.moc"
