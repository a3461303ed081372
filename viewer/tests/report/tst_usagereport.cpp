// The usage report: its numbers on small logs worked out by hand, its
// agreement with the viewer's own queries, its formats and its errors.
//
// Local time is Helsinki time: UTC+2, UTC+3 from 03:00 on 2022-03-27 (a day
// of 23 hours) to 04:00 on 2022-10-30 (a day of 25 hours).

#include "busyreport.h"
#include "labelsettings.h"
#include "localcalendar.h"
#include "logdata.h"
#include "reportcommand.h"
#include "reportwriter.h"
#include "seatneedreport.h"
#include "testsupport.h"
#include "usagereport.h"

#include <QProcess>
#include <QRandomGenerator>
#include <QtTest>

#include <limits>

namespace {

constexpr qint64 farFuture = std::numeric_limits<qint64>::max() / 4;

// "MM/DD/YYYY,HH:MM:SS,<event>,<client>,1,PC<client>,<key>"
QByteArray ev(const char *date, const char *time, const char *event, const char *client, const char *key)
{
    return QByteArray(date) + "," + time + "," + event + "," + client + ",1,PC" + client + "," + key + "\n";
}

QByteArray restart(const char *date, const char *time)
{
    return QByteArray(date) + "," + time + ",Start Quorvex server,0.0.0.0,0,SRV\n";
}

// A to 111 from 22:00 on Feb 28 with a second session from 23:00 to 01:00
// (across midnight and the month's end); B on 222 from 10:00 on Mar 1; the
// server restarts at 12:00 on Mar 1 and closes A and B; C on 111 from 20:00
// on Mar 2 to 06:00 on Mar 4, so Mar 3 has no event at all.
QByteArray monthEndLog()
{
    return ev("02/28/2022", "22:00:00", logon, "A", "111") + ev("02/28/2022", "23:00:00", logon, "A", "111")
            + ev("03/01/2022", "01:00:00", logoff, "A", "111") + ev("03/01/2022", "10:00:00", logon, "B", "222")
            + restart("03/01/2022", "12:00:00") + ev("03/02/2022", "20:00:00", logon, "C", "111")
            + ev("03/04/2022", "06:00:00", logoff, "C", "111");
}

// On Mar 14, key 111: A 09:00-13:00, B 10:00-12:00, C 11:00-11:30.
// Sessions: 1 from 09:00, 2 from 10:00, 3 from 11:00, 2 from 11:30, 1 from
// 12:00, 0 from 13:00.
QByteArray seatsLog()
{
    return ev("03/14/2022", "09:00:00", logon, "A", "111") + ev("03/14/2022", "10:00:00", logon, "B", "111")
            + ev("03/14/2022", "11:00:00", logon, "C", "111") + ev("03/14/2022", "11:30:00", logoff, "C", "111")
            + ev("03/14/2022", "12:00:00", logoff, "B", "111") + ev("03/14/2022", "13:00:00", logoff, "A", "111");
}

// A on 111 from 12:00 on Sat Mar 26 to 12:00 on Mon Mar 28, across the
// night the clocks go forward; B on 111 from 12:00 on Oct 29 to 12:00 on
// Oct 31, across the night they go back.
QByteArray clockChangeLog()
{
    return ev("03/26/2022", "12:00:00", logon, "A", "111") + ev("03/28/2022", "12:00:00", logoff, "A", "111")
            + ev("10/29/2022", "12:00:00", logon, "B", "111") + ev("10/31/2022", "12:00:00", logoff, "B", "111");
}

// A on 111 from 22:00 on Mar 14 closes at 00:00:00 on Mar 15, the very
// first second of the day; B on 111 10:00-11:00 on Mar 15; X opens and
// closes a session within one second (12:00:00) as the log's last lines,
// or (`xFirst`) at 09:00:00 before B.
QByteArray edgeLog(bool xFirst)
{
    const QByteArray x = ev("03/15/2022", xFirst ? "09:00:00" : "12:00:00", logon, "X", "111")
            + ev("03/15/2022", xFirst ? "09:00:00" : "12:00:00", logoff, "X", "111");
    return ev("03/14/2022", "22:00:00", logon, "A", "111") + ev("03/15/2022", "00:00:00", logoff, "A", "111")
            + (xFirst ? x : QByteArray()) + ev("03/15/2022", "10:00:00", logon, "B", "111")
            + ev("03/15/2022", "11:00:00", logoff, "B", "111") + (xFirst ? QByteArray() : x);
}

// Key 111 on Mar 14: A 09:00-17:00, B 10:00-10:20, C 10:17-10:20, so the
// sessions go 0-1-2-3-1-0. 1 or more: 8 h; 2 or more: 20 min; 3: 3 min.
QByteArray needLog()
{
    return ev("03/14/2022", "09:00:00", logon, "A", "111") + ev("03/14/2022", "10:00:00", logon, "B", "111")
            + ev("03/14/2022", "10:17:00", logon, "C", "111") + ev("03/14/2022", "10:20:00", logoff, "C", "111")
            + ev("03/14/2022", "10:20:00", logoff, "B", "111") + ev("03/14/2022", "17:00:00", logoff, "A", "111");
}

QVector<QByteArray> argList(const QString &text)
{
    QVector<QByteArray> args;
    for (const QString &a : text.split('|')) {
        if (!a.isEmpty())
            args.append(a.toUtf8());
    }
    return args;
}

} // namespace

class TestUsageReport : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void handWorked_data();
    void handWorked();
    void limitsHandWorked_data();
    void limitsHandWorked();
    void sessionsOpenNowEndNow();
    void textFormat();
    void csvQuotingAndLabels();
    void agreesWithViewerQueries_data();
    void agreesWithViewerQueries();
    void seatNeedHandWorked_data();
    void seatNeedHandWorked();
    void seatNeedText();
    void seatsCoveringBoundaries();
    void seatNeedAgreesWithSeats_data();
    void seatNeedAgreesWithSeats();
    void busyHoursHandWorked_data();
    void busyHoursHandWorked();
    void busyHoursText();
    void busyHoursAgreeWithTheRange_data();
    void busyHoursAgreeWithTheRange();
    void argumentErrors_data();
    void argumentErrors();
    void programExitStatus();

private:
    QString writeLog(const QString &name, const QByteArray &content);
    QTemporaryDir dir;
};

void TestUsageReport::initTestCase()
{
    pinTimeZone();
    QVERIFY(dir.isValid());
}

QString TestUsageReport::writeLog(const QString &name, const QByteArray &content)
{
    const QString path = dir.filePath(name);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(content) != content.size())
        return QString();
    return path;
}

void TestUsageReport::handWorked_data()
{
    QTest::addColumn<QByteArray>("log");
    QTest::addColumn<QString>("args");       // separated by |
    QTest::addColumn<QString>("expected");   // CSV with \n line ends

    const QString header = "period,key,peak,peak_at,session_hours,clients\n";

    // 111 on Feb 28: 1 session 22-23 (1 h) + 2 sessions 23-24 (2 h) = 3 h,
    //   peak 2 at 23:00. Mar 1: 2 carried in at 00:00 (2 h to 01:00), then
    //   1 to the restart at 12:00 (11 h) = 13 h. Mar 2: C 20-24 = 4 h.
    //   Mar 3: C all day = 24 h, peak 1 carried in at 00:00. Mar 4: 6 h.
    // 222: B 10-12 on Mar 1 = 2 h; nothing before its first sample.
    // total: Mar 1 = 2 (00-01) + 1 x 9 (01-10) + 2 x 2 (10-12) = 15 h, A and B.
    QTest::newRow("month end, two sessions of one client, restart, quiet day") << monthEndLog() << ""
        << header + "2022-02-28,111,2,2022-02-28 23:00:00,3.00,1\n"
                    "2022-02-28,222,0,2022-02-28 00:00:00,0.00,0\n"
                    "2022-02-28,total,2,2022-02-28 23:00:00,3.00,1\n"
                    "2022-03-01,111,2,2022-03-01 00:00:00,13.00,1\n"
                    "2022-03-01,222,1,2022-03-01 10:00:00,2.00,1\n"
                    "2022-03-01,total,2,2022-03-01 00:00:00,15.00,2\n"
                    "2022-03-02,111,1,2022-03-02 20:00:00,4.00,1\n"
                    "2022-03-02,222,0,2022-03-02 00:00:00,0.00,0\n"
                    "2022-03-02,total,1,2022-03-02 20:00:00,4.00,1\n"
                    "2022-03-03,111,1,2022-03-03 00:00:00,24.00,1\n"
                    "2022-03-03,222,0,2022-03-03 00:00:00,0.00,0\n"
                    "2022-03-03,total,1,2022-03-03 00:00:00,24.00,1\n"
                    "2022-03-04,111,1,2022-03-04 00:00:00,6.00,1\n"
                    "2022-03-04,222,0,2022-03-04 00:00:00,0.00,0\n"
                    "2022-03-04,total,1,2022-03-04 00:00:00,6.00,1\n";
    // February is cut by the range (it starts on Feb 28). March for 111:
    // 13 + 4 + 24 + 6 = 47 h, A carried in and C; total 49 h, A, B and C.
    QTest::newRow("by month") << monthEndLog() << "--by|month"
        << header + "2022-02-01,111,2,2022-02-28 23:00:00,3.00,1\n"
                    "2022-02-01,222,0,2022-02-28 00:00:00,0.00,0\n"
                    "2022-02-01,total,2,2022-02-28 23:00:00,3.00,1\n"
                    "2022-03-01,111,2,2022-03-01 00:00:00,47.00,2\n"
                    "2022-03-01,222,1,2022-03-01 10:00:00,2.00,1\n"
                    "2022-03-01,total,2,2022-03-01 00:00:00,49.00,3\n";
    // Feb 28 2022 is a Monday: the whole log is one week.
    QTest::newRow("by week, one week") << monthEndLog() << "--by=week|--key|total"
        << header + "2022-02-28,total,2,2022-02-28 23:00:00,52.00,3\n";
    // The range cuts the week of Monday Mar 21 at Mar 26 00:00: 12 h on
    // Saturday and 23 h on Sunday = 35 h; Monday Mar 28 starts the next
    // week: 00:00-12:00 = 12 h.
    QTest::newRow("weeks from Monday") << clockChangeLog() << "--by|week|--from|2022-03-26|--to|2022-03-28"
        << header + "2022-03-21,111,1,2022-03-26 12:00:00,35.00,1\n"
                    "2022-03-21,total,1,2022-03-26 12:00:00,35.00,1\n"
                    "2022-03-28,111,1,2022-03-28 00:00:00,12.00,1\n"
                    "2022-03-28,total,1,2022-03-28 00:00:00,12.00,1\n";
    QTest::newRow("day of 23 hours") << clockChangeLog() << "--from|2022-03-26|--to|2022-03-28|--key|111"
        << header + "2022-03-26,111,1,2022-03-26 12:00:00,12.00,1\n"
                    "2022-03-27,111,1,2022-03-27 00:00:00,23.00,1\n"
                    "2022-03-28,111,1,2022-03-28 00:00:00,12.00,1\n";
    QTest::newRow("day of 25 hours") << clockChangeLog() << "--from|2022-10-30|--to|2022-10-30|--key|111"
        << header + "2022-10-30,111,1,2022-10-30 00:00:00,25.00,1\n";
    // Range 10:30-11:15: 2 sessions carried in (A, B) for 30 min, 3 for
    // 15 min: 1 + 0.75 = 1.75 h; C joins at 11:00.
    QTest::newRow("range of minutes") << seatsLog() << "--from|2022-03-14 10:30|--to=2022-03-14 11:15|--key|111"
        << header + "2022-03-14,111,3,2022-03-14 11:00:00,1.75,3\n";
    // 1 + 2 + 3 x 0.5 + 2 x 0.5 + 1 = 6.5 h. With 2 or more sessions:
    // 10:00-12:00 = 2 h; with 3 or more: 11:00-11:30 = 0.5 h.
    // hours_at_seats only for the keys given, as it always was; the seats
    // of "total" are those of its only key. In use 4 h: shares 2 / 4 and
    // 0.5 / 4.
    QTest::newRow("seats: exactly N") << seatsLog() << "--seats|111=2"
        << "period,key,peak,peak_at,session_hours,clients,hours_at_seats,seats,hours_at_limit,share_at_limit\n"
           "2022-03-14,111,3,2022-03-14 11:00:00,6.50,3,2.00,2,2.00,0.5000\n"
           "2022-03-14,total,3,2022-03-14 11:00:00,6.50,3,,2,2.00,0.5000\n";
    QTest::newRow("seats: N + 1") << seatsLog() << "--seats|111=3|--seats|total=3"
        << "period,key,peak,peak_at,session_hours,clients,hours_at_seats,seats,hours_at_limit,share_at_limit\n"
           "2022-03-14,111,3,2022-03-14 11:00:00,6.50,3,0.50,3,0.50,0.1250\n"
           "2022-03-14,total,3,2022-03-14 11:00:00,6.50,3,0.50,3,0.50,0.1250\n";
    // Mar 15: A closes at its first second, so 1 session is carried in (the
    // peak, at 00:00:00) but lasts 0 s; B 1 h. X, open for no instant, is no
    // client, whether its second is the log's last or not.
    const QString edge = header + "2022-03-14,111,1,2022-03-14 22:00:00,2.00,1\n"
                                  "2022-03-15,111,1,2022-03-15 00:00:00,1.00,2\n";
    QTest::newRow("sample at midnight, session within a second (last)") << edgeLog(false) << "--key|111" << edge;
    QTest::newRow("sample at midnight, session within a second") << edgeLog(true) << "--key|111" << edge;
    // B's logon has a damaged date: its line stands for no instant, so
    // nothing is carried into Mar 13 or into the start of Mar 14; B counts
    // from the next readable sample (11:00). A 09-11, B 11-12 = 3 h.
    const QByteArray damaged = ev("03/14/2022", "09:00:00", logon, "A", "111")
            + "03.14.2022,10:00:00,Client logon,B,1,PCB,111\n" + ev("03/14/2022", "11:00:00", logoff, "A", "111")
            + ev("03/14/2022", "12:00:00", logoff, "B", "111");
    QTest::newRow("damaged stamp before the first period") << damaged << "--from|2022-03-13|--key|111"
        << header + "2022-03-13,111,0,2022-03-13 00:00:00,0.00,0\n"
                    "2022-03-14,111,1,2022-03-14 09:00:00,3.00,2\n";
    // Both passes through the repeated hour count: 7 x 45 min + 2 x 30 min.
    QTest::newRow("the night the clocks go back") << autumnNightLog() << "--key|111"
        << header + "2022-10-30,111,7,2022-10-30 03:00:00,6.25,9\n";
    // A key that is not in the log has rows of zeros.
    QTest::newRow("key not in the log") << seatsLog() << "--key|999"
        << header + "2022-03-14,999,0,2022-03-14 00:00:00,0.00,0\n";
    QTest::newRow("empty log") << QByteArray() << "" << header;
}

void TestUsageReport::handWorked()
{
    QFETCH(QByteArray, log);
    QFETCH(QString, args);
    QFETCH(QString, expected);
    const QString path = writeLog("hand.log", log);
    QVERIFY(!path.isEmpty());

    QByteArray out, err;
    const int status = runReport(QVector<QByteArray>{path.toUtf8(), "--format", "csv"} + argList(args), out, err,
                                 farFuture);
    QCOMPARE(status, 0);
    QVERIFY(out.endsWith("\r\n"));
    QCOMPARE(QString::fromUtf8(out).replace("\r\n", "\n"), expected);
    QCOMPARE(out.count("\r\n"), expected.count('\n'));
}

void TestUsageReport::limitsHandWorked_data()
{
    QTest::addColumn<QByteArray>("log");
    QTest::addColumn<QByteArray>("seats");   // [Seats] of conf.ini, given with --labels
    QTest::addColumn<QString>("args");       // separated by |
    QTest::addColumn<QString>("expected");   // CSV with \n line ends

    const QString header = "period,key,label,peak,peak_at,session_hours,clients,seats,hours_at_limit,share_at_limit\n";
    // A is carried in with 2 sessions to 01:00, then 1 to the restart at
    // 12:00: 12 h in use, 1 h at the limit of 2. 222's count is not known,
    // so neither is that of "total".
    QTest::newRow("server restart, a key with seats unknown") << monthEndLog() << QByteArray("111=2\n222=none\n")
        << "--from|2022-03-01|--to|2022-03-01"
        << header + "2022-03-01,111,,2,2022-03-01 00:00:00,13.00,1,2,1.00,0.0833\n"
                    "2022-03-01,222,,1,2022-03-01 10:00:00,2.00,1,,,\n"
                    "2022-03-01,total,,2,2022-03-01 00:00:00,15.00,2,,,\n";
    // The range opens at 10:00, with B's logon: A carried in and B make 2
    // sessions from the first second, 3 at 11:00-11:30: at the limit for
    // the whole range. 2 x 1 h + 3 x 0.5 h + 2 x 0.5 h = 4.5 session hours.
    QTest::newRow("session opening at the range start") << seatsLog() << QByteArray("111=2\n")
        << "--from|2022-03-14 10:00|--to|2022-03-14 12:00|--key|111"
        << header + "2022-03-14,111,,3,2022-03-14 11:00:00,4.50,3,2,2.00,1.0000\n";
    QTest::newRow("day of 25 hours") << clockChangeLog() << QByteArray("111=1\n")
        << "--from|2022-10-30|--to|2022-10-30|--key|111"
        << header + "2022-10-30,111,,1,2022-10-30 00:00:00,25.00,1,1,25.00,1.0000\n";
    // --seats over the file's count; "total" has the sum of its keys'.
    QTest::newRow("--seats over the file") << seatsLog() << QByteArray("111=5\n") << "--seats|111=3"
        << "period,key,label,peak,peak_at,session_hours,clients,hours_at_seats,seats,hours_at_limit,share_at_limit\n"
           "2022-03-14,111,,3,2022-03-14 11:00:00,6.50,3,0.50,3,0.50,0.1250\n"
           "2022-03-14,total,,3,2022-03-14 11:00:00,6.50,3,,3,0.50,0.1250\n";
    QTest::newRow("no count known") << seatsLog() << QByteArray("111=0\n") << "--key|111"
        << "period,key,label,peak,peak_at,session_hours,clients\n"
           "2022-03-14,111,,3,2022-03-14 11:00:00,6.50,3\n";
}

void TestUsageReport::limitsHandWorked()
{
    QFETCH(QByteArray, log);
    QFETCH(QByteArray, seats);
    QFETCH(QString, args);
    QFETCH(QString, expected);
    const QString path = writeLog("limits.log", log);
    const QString conf = writeLog("limits.ini", "[Seats]\n" + seats);
    QVERIFY(!path.isEmpty() && !conf.isEmpty());

    QByteArray out, err;
    QCOMPARE(runReport(QVector<QByteArray>{path.toUtf8(), "--format", "csv", "--labels", conf.toUtf8()}
                               + argList(args),
                       out, err, farFuture),
             0);
    QCOMPARE(QString::fromUtf8(out).replace("\r\n", "\n"), expected);
}

// A session still open when the report is made counts up to the present,
// not to the end of the day: A from 09:00, the report at 10:00 = 1 h.
void TestUsageReport::sessionsOpenNowEndNow()
{
    const QString path = writeLog("open.log", ev("03/14/2022", "09:00:00", logon, "A", "111"));
    const qint64 tenOClock = localInstant(QDate(2022, 3, 14), 10, 0);
    QByteArray out, err;
    QCOMPARE(runReport({path.toUtf8(), "--format", "csv", "--key", "111"}, out, err, tenOClock), 0);
    QCOMPARE(out, QByteArray("period,key,peak,peak_at,session_hours,clients\r\n"
                             "2022-03-14,111,1,2022-03-14 09:00:00,1.00,1\r\n"));
    // Later that day: up to now.
    QCOMPARE(runReport({path.toUtf8(), "--format", "csv", "--key", "111"}, out, err, tenOClock + 1800), 0);
    QVERIFY(out.contains(",1.50,1\r\n"));
}

void TestUsageReport::textFormat()
{
    const QString path = writeLog("text.log", monthEndLog());
    QByteArray out, err;
    QCOMPARE(runReport({path.toUtf8(), "--key", "111", "--key", "222", "--seats", "111=2", "--from", "2022-03-01",
                        "--to", "2022-03-02"},
                       out, err, farFuture),
             0);
    QVERIFY(err.isEmpty());
    // 111 with 2 or more sessions: 00:00-01:00 on Mar 1, of 12 h in use
    // that day and 4 h the next: 1 h of 16 h is 6.25 %.
    const QByteArray expected = "Usage of " + path.toUtf8()
            + " from 2022-03-01 00:00:00 until 2022-03-03 00:00:00, by day.\n"
              "\n"
              "Key 111, 2 seats owned\n"
              "period      peak  peak_at              session_hours  clients  hours_at_limit  share_at_limit\n"
              "2022-03-01     2  2022-03-01 00:00:00          13.00        1            1.00          0.0833\n"
              "2022-03-02     1  2022-03-02 20:00:00           4.00        1            0.00          0.0000\n"
              "Peak 2 at 2022-03-01 00:00:00; 17.00 session hours; busiest day 2022-03-01 (13.00 h);"
              " 1.00 h at the limit (6.3 % of the time in use).\n"
              "\n"
              "Key 222\n"
              "period      peak  peak_at              session_hours  clients\n"
              "2022-03-01     1  2022-03-01 10:00:00           2.00        1\n"
              "2022-03-02     0  2022-03-02 00:00:00           0.00        0\n"
              "Peak 1 at 2022-03-01 10:00:00; 2.00 session hours; busiest day 2022-03-01 (2.00 h).\n";
    QCOMPARE(out, expected);
}

// Keys and labels holding quotes and commas, and the empty key serial (a
// key field of blanks), which sorts first.
void TestUsageReport::csvQuotingAndLabels()
{
    const QString path = writeLog("quote.log",
                                  "03/14/2022,09:00:00,Client logon,A,1,PCA,1\"2\n"
                                  "03/14/2022,10:00:00,Client logon,B,1,PCB, \n"
                                  "03/14/2022,11:00:00,Client logoff/disconnect,A,1,PCA,1\"2\n"
                                  "03/14/2022,11:00:00,Client logoff/disconnect,B,1,PCB, \n");
    LabelSettings labels;
    labels.serialMap.insert(QStringLiteral("1\"2"), QStringLiteral("Lab, \"North\"\nwing"));
    const QString conf = dir.filePath("conf.ini");
    writeSettings(labels, conf);

    QByteArray out, err;
    QCOMPARE(runReport({path.toUtf8(), "--format", "csv", "--labels", conf.toUtf8()}, out, err, farFuture), 0);
    QCOMPARE(out, QByteArray("period,key,label,peak,peak_at,session_hours,clients\r\n"
                             "2022-03-14,,,1,2022-03-14 10:00:00,1.00,1\r\n"
                             "2022-03-14,\"1\"\"2\",\"Lab, \"\"North\"\"\nwing\",1,2022-03-14 09:00:00,2.00,1\r\n"
                             "2022-03-14,total,,2,2022-03-14 10:00:00,3.00,2\r\n"));

    QCOMPARE(csvField("plain"), QByteArray("plain"));
    QCOMPARE(csvField("a\rb"), QByteArray("\"a\rb\""));
    QCOMPARE(hoursText(0), QByteArray("0.00"));
    QCOMPARE(hoursText(17), QByteArray("0.00"));    // 0.0047 h
    QCOMPARE(hoursText(18), QByteArray("0.01"));    // 0.005 h rounds up
    QCOMPARE(hoursText(3600 * 1234 + 1800), QByteArray("1234.50"));
}

void TestUsageReport::agreesWithViewerQueries_data()
{
    QTest::addColumn<QString>("path");
    QTest::newRow("example log") << QStringLiteral(TALLY_EXAMPLE_LOG);

    // Random events over ten days around the night the clocks go forward:
    // logons and logoffs under three keys and none, logoffs without a key,
    // several lines in one second, connects, restarts, a damaged stamp.
    QRandomGenerator rng(17);
    QByteArray log = "bad,stamp,Client logon,Z,1,PCZ,111\n";
    const QDateTime first(QDate(2022, 3, 22), QTime(0, 0, 5));
    const char *keys[] = {"111", "222", "333", ""};
    qint64 offset = 0;
    for (int i = 0; i < 4000; ++i) {
        offset += rng.bounded(3) == 0 ? 0 : rng.bounded(600);
        const QByteArray stamp = first.addSecs(offset).toString("MM/dd/yyyy,HH:mm:ss").toLatin1();
        const QByteArray client = "C" + QByteArray::number(rng.bounded(12));
        const QByteArray key = keys[rng.bounded(4)];
        const int kind = rng.bounded(20);
        QByteArray line = stamp;
        if (kind == 0)
            line += ",Start Quorvex server,0.0.0.0,0,SRV";
        else if (kind < 3)
            line += ",Client connect," + client + ",1,PC" + client;
        else if (kind < 11)
            line += ",Client logon," + client + ",1,PC" + client + (key.isEmpty() ? "" : "," + key);
        else
            line += ",Client logoff/disconnect," + client + ",1,PC" + client + (key.isEmpty() ? "" : "," + key);
        log += line + "\n";
    }
    QTest::newRow("random log") << writeLog("random.log", log);
}

// Per day and key: the peak is the largest value the viewer plots in the
// day or carries into it (the last readable sample before it), and the
// session hours are the area under the plotted steps.
void TestUsageReport::agreesWithViewerQueries()
{
    QFETCH(QString, path);
    LogData data(path.toUtf8());
    ReportOptions options;
    options.logPath = path.toUtf8();
    const UsageReport report = buildUsageReport(data.store(), options, nullptr, farFuture);
    QVERIFY(report.periods.size() >= 10);
    QCOMPARE(int(report.keys.size()), data.keyList().size() + 1);

    int busy = 0;
    for (std::size_t p = 0; p < report.periods.size(); ++p) {
        const qint64 a = localInstant(report.periods[p]);
        const qint64 b = localInstant(report.periods[p].addDays(1));
        const QHash<QByteArray, double> before = data.sessionsHeldBefore(a);
        const SeriesMap during = data.seriesInRange(a, b - 1);
        for (const ReportKey &k : report.keys) {
            const PlotSeries &in = during.value(k.key);
            double value = before.value(k.key, 0.0);
            double peak = value;
            double area = 0;
            qint64 last = a;
            for (int i = 0; i < in.times.size(); ++i) {
                area += value * double(in.times[i] - last);
                last = in.times[i];
                value = in.values[i];
                peak = std::max(peak, value);
            }
            area += value * double(b - last);
            const PeriodUsage &u = k.usage[p];
            const QByteArray where = report.periods[p].toString(Qt::ISODate).toLatin1() + " " + k.key;
            QVERIFY2(double(u.peak) == peak, where.constData());
            QVERIFY2(double(u.sessionSeconds) == area, where.constData());
            busy += u.peak > 0 ? 1 : 0;
        }
    }
    QVERIFY(busy > 10);

    // Walked in parts of a few samples on three threads: the same rows.
    const UsageReport split = buildUsageReport(data.store(), options, nullptr, farFuture, 3, 40);
    QCOMPARE(csvReport(split), csvReport(report));
}

void TestUsageReport::seatNeedHandWorked_data()
{
    QTest::addColumn<QByteArray>("log");
    QTest::addColumn<QString>("args");       // separated by |
    QTest::addColumn<QString>("expected");   // CSV with \n line ends

    const QString header = "key,seats,hours_at_or_above,share\n";
    // 20 min of 480 = 0.0417; 3 min of 480 = 0.00625, rounded up.
    QTest::newRow("sessions 0-1-2-3-1-0") << needLog() << ""
        << header + "111,1,8.00,1.0000\n"
                    "111,2,0.33,0.0417\n"
                    "111,3,0.05,0.0063\n"
                    "total,1,8.00,1.0000\n"
                    "total,2,0.33,0.0417\n"
                    "total,3,0.05,0.0063\n";
    // Range 10:30-11:15: A and B are open at its start (2 sessions for
    // 30 min), C joins at 11:00 (3 for 15 min).
    QTest::newRow("sessions open at the range's start") << seatsLog() << "--from|2022-03-14 10:30|--to|2022-03-14 11:15|--key|111"
        << header + "111,1,0.75,1.0000\n"
                    "111,2,0.75,1.0000\n"
                    "111,3,0.25,0.3333\n";
    // The restart at 12:00 on Mar 1 ends A and B. 111: A from 22:00 on
    // Feb 28 to the restart (14 h, of which 23:00-01:00 with two
    // sessions), C 34 h. total: 2 sessions also 10:00-12:00 (A and B).
    QTest::newRow("server restart") << monthEndLog() << ""
        << header + "111,1,48.00,1.0000\n"
                    "111,2,2.00,0.0417\n"
                    "222,1,2.00,1.0000\n"
                    "total,1,48.00,1.0000\n"
                    "total,2,4.00,0.0833\n";
    QTest::newRow("day of 25 hours") << clockChangeLog() << "--from|2022-10-30|--to|2022-10-30|--key|111"
        << header + "111,1,25.00,1.0000\n";
    // Both passes through the repeated hour: 7 sessions for 45 min, then 2
    // for 30 min.
    QTest::newRow("the night the clocks go back") << autumnNightLog() << "--key|111"
        << header + "111,1,1.25,1.0000\n111,2,1.25,1.0000\n111,3,0.75,0.6000\n111,4,0.75,0.6000\n"
                    "111,5,0.75,0.6000\n111,6,0.75,0.6000\n111,7,0.75,0.6000\n";
    // A closes at Mar 15's first second: the 1 carried into a range from
    // that day lasts no time and is no seat of its own; B 10:00-11:00.
    QTest::newRow("count carried in for no time") << edgeLog(false) << "--from|2022-03-15|--key|111"
        << header + "111,1,1.00,1.0000\n";
    QTest::newRow("key not in the log") << seatsLog() << "--key|999" << header;
    QTest::newRow("empty log") << QByteArray() << "" << header;
}

void TestUsageReport::seatNeedHandWorked()
{
    QFETCH(QByteArray, log);
    QFETCH(QString, args);
    QFETCH(QString, expected);
    const QString path = writeLog("need.log", log);
    QVERIFY(!path.isEmpty());

    QByteArray out, err;
    QCOMPARE(runReport(QVector<QByteArray>{path.toUtf8(), "--need", "--format=csv"} + argList(args), out, err,
                       farFuture),
             0);
    QVERIFY(out.endsWith("\r\n"));
    QCOMPARE(QString::fromUtf8(out).replace("\r\n", "\n"), expected);
    QCOMPARE(out.count("\r\n"), expected.count('\n'));
}

void TestUsageReport::seatNeedText()
{
    const QString path = writeLog("needtext.log", needLog());
    LabelSettings labels;
    labels.serialMap.insert(QStringLiteral("111"), QStringLiteral("Lab"));
    labels.seats.insert(QStringLiteral("111"), 2);
    labels.seats.insert(QStringLiteral("999"), 4);
    const QString conf = dir.filePath("need.ini");
    writeSettings(labels, conf);

    QByteArray out, err;
    QCOMPARE(runReport({path.toUtf8(), "--need", "--key", "999", "--key", "111", "--labels", conf.toUtf8()}, out,
                       err, farFuture),
             0);
    // 95 %: 2 or more for 20 min, at most 24 min (5 % of 8 h): 1 seat.
    // 99 %: 3 for 3 min, at most 4.8 min: 2 seats. At the limit of the 2
    // seats owned: 20 min of 8 h, 4.17 %.
    QCOMPARE(out, "Seat need of " + path.toUtf8()
                 + " from 2022-03-14 00:00:00 until 2022-03-15 00:00:00.\n"
                   "\n"
                   "Key 111 (Lab)\n"
                   "seats  hours_at_or_above   share\n"
                   "    1               8.00  1.0000\n"
                   "    2               0.33  0.0417\n"
                   "    3               0.05  0.0063\n"
                   "1 / 2 / 3 seats cover 95 % / 99 % / 100 % of the time in use.\n"
                   "owned 2: at the limit 0.33 h (4.2 % of the time in use); 95 % of the time in use needed 1 seat\n"
                   "\n"
                   "Key 999\n"
                   "No session open in the range.\n");
    QCOMPARE(err, QByteArray("tallyreport: no key 999 in the log: it has no rows\n"));

    QCOMPARE(runReport({path.toUtf8(), "--need", "--format", "csv", "--key", "111", "--labels", conf.toUtf8()},
                       out, err, farFuture),
             0);
    QVERIFY(out.startsWith("key,label,seats,hours_at_or_above,share\r\n111,Lab,1,8.00,1.0000\r\n"));

    const QString empty = writeLog("needempty.log", QByteArray());
    QCOMPARE(runReport({empty.toUtf8(), "--need"}, out, err, farFuture), 0);
    QCOMPARE(out, "Seat need of " + empty.toUtf8() + ": no samples in the range.\n");
}

// The seats covering a share of the time in use: at most that share may
// be spent above them, so a share met exactly is covered.
void TestUsageReport::seatsCoveringBoundaries()
{
    struct Case
    {
        std::vector<qint64> atOrAbove;
        qint32 p95, p99, p100;
    };
    const Case cases[] = {
        {{100}, 0, 0, 0},                  // never in use
        {{100, 60}, 1, 1, 1},
        {{1000, 100, 5}, 1, 2, 2},         // 5 % above 1 exactly
        {{1000, 100, 6}, 2, 2, 2},
        {{1000, 100, 6, 1}, 2, 2, 3},      // 1 % above 2 exactly
        {{1000, 100, 50, 2}, 2, 3, 3},
    };
    for (const Case &c : cases) {
        QCOMPARE(seatsCovering(c.atOrAbove, 5), c.p95);
        QCOMPARE(seatsCovering(c.atOrAbove, 1), c.p99);
        QCOMPARE(seatsCovering(c.atOrAbove, 0), c.p100);
    }
    QCOMPARE(shareText(0, 0), QByteArray("0.0000"));
    QCOMPARE(shareText(1, 3), QByteArray("0.3333"));
    QCOMPARE(shareText(2, 3), QByteArray("0.6667"));
    QCOMPARE(shareText(1, 20000), QByteArray("0.0001"));   // 0.00005 rounds up
    QCOMPARE(shareText(7, 7), QByteArray("1.0000"));
}

void TestUsageReport::seatNeedAgreesWithSeats_data()
{
    agreesWithViewerQueries_data();
}

// For every seat count N, the hours at or above N are the period report's
// hours_at_seats with --seats KEY=N summed over its days, over the same
// range; and summed over N they are the session hours.
void TestUsageReport::seatNeedAgreesWithSeats()
{
    QFETCH(QString, path);
    LogData data(path.toUtf8());

    ReportOptions whole;
    whole.logPath = path.toUtf8();
    ReportOptions cut = whole;   // starts mid-afternoon, ends after the 23-hour day
    QVERIFY(parseDateOption("2022-03-23 13:37", false, cut.from));
    QVERIFY(parseDateOption("2022-03-27", true, cut.to));
    cut.hasFrom = cut.hasTo = true;

    for (ReportOptions options : {whole, cut}) {
        const SeatNeedReport need = buildSeatNeedReport(data.store(), options, nullptr, farFuture);
        const UsageReport plain = buildUsageReport(data.store(), options, nullptr, farFuture);
        QCOMPARE(need.start, plain.start);
        QCOMPARE(need.end, plain.end);
        QCOMPARE(need.keys.size(), plain.keys.size());
        qint32 most = 0;
        for (std::size_t i = 0; i < need.keys.size(); ++i) {
            const SeatNeedKey &k = need.keys[i];
            QCOMPARE(k.key, plain.keys[i].key);
            most = std::max(most, k.peak());
            qint64 sessionSeconds = 0;
            qint32 peak = 0;
            for (const PeriodUsage &u : plain.keys[i].usage) {
                sessionSeconds += u.sessionSeconds;
                peak = std::max(peak, u.peak);
            }
            qint64 area = 0;
            for (qint32 n = 1; n <= k.peak(); ++n)
                area += k.secondsAtOrAbove[std::size_t(n)];
            QCOMPARE(area, sessionSeconds);
            // The period report's peak also counts a count carried in for
            // no time at all; the seat need lists only counts held.
            QVERIFY(k.peak() <= peak);
            QCOMPARE(k.peak() > 0, sessionSeconds > 0);
        }
        QVERIFY(most >= 5);

        for (qint32 n = 1; n <= most + 1; ++n) {
            for (const SeatNeedKey &k : need.keys)
                options.seats[k.key] = n;
            const UsageReport seats = buildUsageReport(data.store(), options, nullptr, farFuture);
            for (std::size_t i = 0; i < need.keys.size(); ++i) {
                const SeatNeedKey &k = need.keys[i];
                qint64 sum = 0;
                for (const PeriodUsage &u : seats.keys[i].usage)
                    sum += u.secondsAtSeats;
                const qint64 expected = n <= k.peak() ? k.secondsAtOrAbove[std::size_t(n)] : 0;
                const QByteArray where = k.key + " at " + QByteArray::number(n);
                QVERIFY2(sum == expected, where.constData());
            }
        }
    }
}

void TestUsageReport::busyHoursHandWorked_data()
{
    QTest::addColumn<QByteArray>("log");
    QTest::addColumn<QString>("args");        // separated by |
    QTest::addColumn<int>("keys");            // 168 rows each
    QTest::addColumn<QStringList>("rows");    // some of the CSV rows

    // Tuesday Mar 1: A carried in with 2 sessions to 01:00 (at the limit
    // of 2 that hour), 1 until the restart at 12:00. What is open as an
    // hour begins counts for its peak, also when it ends in that second
    // (01:00, the restart at 12:00). 222 and "total" have no known count.
    QTest::newRow("server restart, a key with seats unknown") << monthEndLog()
        << "--from|2022-03-01|--to|2022-03-01|--labels|CONF" << 3
        << QStringList{"111,,2,0,2,1.00", "111,,2,1,2,0.00", "111,,2,11,1,0.00", "111,,2,12,1,0.00",
                       "111,,2,13,0,0.00", "111,,1,0,0,0.00", "222,,2,10,1,", "222,,2,12,1,",
                       "total,,2,0,2,", "total,,2,11,2,"};
    // The range opens at 10:00 with B's logon: 2 sessions (A carried in, B)
    // for the whole 10:00 hour, 3 and 2 in the 11:00 one; 09:00 is outside.
    QTest::newRow("session opening at the range start") << seatsLog()
        << "--from|2022-03-14 10:00|--to|2022-03-14 12:00|--key|111|--seats|111=2" << 1
        << QStringList{"111,1,9,0,0.00", "111,1,10,2,1.00", "111,1,11,3,1.00", "111,1,12,0,0.00"};
    // Sunday Oct 30 has two 03:00 hours, both counted.
    QTest::newRow("day of 25 hours") << clockChangeLog()
        << "--from|2022-10-30|--to|2022-10-30|--key|111|--seats|111=1" << 1
        << QStringList{"111,7,2,1,1.00", "111,7,3,1,2.00", "111,7,4,1,1.00", "111,6,12,0,0.00", "111,1,0,0,0.00"};
}

void TestUsageReport::busyHoursHandWorked()
{
    QFETCH(QByteArray, log);
    QFETCH(QString, args);
    QFETCH(int, keys);
    QFETCH(QStringList, rows);
    const QString path = writeLog("busy.log", log);
    const QString conf = writeLog("busy.ini", "[Seats]\n111=2\n");
    QVERIFY(!path.isEmpty() && !conf.isEmpty());

    QByteArray out, err;
    QCOMPARE(runReport(QVector<QByteArray>{path.toUtf8(), "--busy", "--format", "csv"}
                               + argList(args.replace("CONF", conf)),
                       out, err, farFuture),
             0);
    QStringList lines = QString::fromUtf8(out).split("\r\n");
    QCOMPARE(lines.takeLast(), QString());
    QCOMPARE(lines.takeFirst(), args.contains("--labels") ? QString("key,label,weekday,hour,peak,hours_at_limit")
                                                          : QString("key,weekday,hour,peak,hours_at_limit"));
    QCOMPARE(lines.size(), keys * 168);
    for (const QString &row : rows)
        QVERIFY2(lines.contains(row), qPrintable(row));
}

void TestUsageReport::busyHoursText()
{
    const QString path = writeLog("busytext.log", seatsLog());
    QByteArray out, err;
    QCOMPARE(runReport({path.toUtf8(), "--busy", "--key", "111", "--seats", "111=2"}, out, err, farFuture), 0);
    const QList<QByteArray> lines = out.split('\n');
    QCOMPARE(lines.value(0), "Busy hours of " + path.toUtf8()
                                     + " from 2022-03-14 00:00:00 until 2022-03-15 00:00:00, by local hour.");
    QCOMPARE(lines.value(2), QByteArray("Key 111, 2 seats owned"));
    QCOMPARE(lines.value(3), QByteArray("Peak sessions by weekday and hour"));
    QCOMPARE(lines.value(4), QByteArray("    00 01 02 03 04 05 06 07 08 09 10 11 12 13 14 15 16 17 18 19 20 21 22 23"));
    QCOMPARE(lines.value(5), QByteArray("Mon  0  0  0  0  0  0  0  0  0  1  2  3  2  1  0  0  0  0  0  0  0  0  0  0"));
    QCOMPARE(lines.value(11), QByteArray("Sun  0  0  0  0  0  0  0  0  0  0  0  0  0  0  0  0  0  0  0  0  0  0  0  0"));
    QCOMPARE(lines.value(12), QByteArray("Hours at the limit by weekday and hour"));
    QVERIFY(lines.value(14).startsWith("Mon 0.00 0.00 0.00 0.00 0.00 0.00 0.00 0.00 0.00 0.00 1.00 1.00 0.00 0.00"));
    QCOMPARE(lines.size(), 22);
    QCOMPARE(lines.last(), QByteArray());

    const QString empty = writeLog("busyempty.log", QByteArray());
    QCOMPARE(runReport({empty.toUtf8(), "--busy"}, out, err, farFuture), 0);
    QCOMPARE(out, "Busy hours of " + empty.toUtf8() + ": no samples in the range.\n");
}

void TestUsageReport::busyHoursAgreeWithTheRange_data()
{
    agreesWithViewerQueries_data();
}

// Summed over the week's cells, the hours are the range's and the time at
// the limit the seat need's at that count; the highest cell is the period
// report's peak. The random log's range holds the 23-hour day.
void TestUsageReport::busyHoursAgreeWithTheRange()
{
    QFETCH(QString, path);
    LogData data(path.toUtf8());
    ReportOptions options;
    options.logPath = path.toUtf8();
    const BusyReport busy = buildBusyReport(data.store(), options, nullptr, farFuture);
    const SeatNeedReport need = buildSeatNeedReport(data.store(), options, nullptr, farFuture);
    const UsageReport plain = buildUsageReport(data.store(), options, nullptr, farFuture);
    QCOMPARE(busy.start, need.start);
    QCOMPARE(busy.end, need.end);
    QCOMPARE(busy.keys.size(), need.keys.size());
    const std::vector<LocalHour> hours = localHours(busy.start, busy.end);
    for (std::size_t i = 0; i < busy.keys.size(); ++i) {
        const SeatNeedKey &k = need.keys[i];
        for (qint32 seats = 1; seats <= k.peak() + 1; ++seats) {
            const BusyGrid grid = busyHours(*data.store().find(k.key), hours, busy.end, seats);
            qint64 length = 0, atLimit = 0;
            for (const BusyCell &cell : grid.cells) {
                length += cell.seconds;
                atLimit += cell.secondsAtLimit;
            }
            QCOMPARE(length, busy.end - busy.start);
            QVERIFY2(atLimit == secondsAtLimit(k.secondsAtOrAbove, seats), k.key.constData());
        }
        qint32 peak = 0, cellPeak = 0;
        for (const PeriodUsage &u : plain.keys[i].usage)
            peak = std::max(peak, u.peak);
        for (const BusyCell &cell : busy.keys[i].grid.cells)
            cellPeak = std::max(cellPeak, cell.peak);
        QCOMPARE(cellPeak, peak);
    }
}

void TestUsageReport::argumentErrors_data()
{
    QTest::addColumn<QString>("args");
    QTest::addColumn<QString>("message");
    QTest::newRow("unknown option") << "LOG|--colour|red" << "unknown option --colour";
    QTest::newRow("no log") << "--by|day" << "no log given";
    QTest::newRow("two logs") << "LOG|LOG" << "more than one log";
    QTest::newRow("bad date") << "LOG|--from|2022-02-30" << "--from: not a date";
    QTest::newRow("bad time") << "LOG|--to|2022-02-03 24:00" << "--to: not a date";
    QTest::newRow("date in another form") << "LOG|--to|03/14/2022" << "--to: not a date";
    QTest::newRow("missing value") << "LOG|--from" << "--from needs a value";
    QTest::newRow("range backwards") << "LOG|--from|2022-03-02|--to|2022-03-01" << "--from is not before --to";
    QTest::newRow("bad period") << "LOG|--by|year" << "--by: day, week or month";
    QTest::newRow("bad format") << "LOG|--format|xml" << "--format: text or csv";
    QTest::newRow("seats without N") << "LOG|--seats|111" << "--seats: SERIAL=N";
    QTest::newRow("seats of 0") << "LOG|--seats|111=0" << "--seats: SERIAL=N";
    QTest::newRow("seats not a number") << "LOG|--seats|111=2x" << "--seats: SERIAL=N";
    QTest::newRow("seats twice") << "LOG|--seats|111=2|--seats|111=3" << "--seats given twice";
    QTest::newRow("unreadable log") << "NOLOG" << "cannot read the log";
    QTest::newRow("log is a directory") << "DIR" << "cannot read the log";
    QTest::newRow("need by period") << "LOG|--by|week|--need" << "--need covers every seat count over the whole range: not with --by";
    QTest::newRow("need and busy") << "LOG|--need|--busy" << "--need and --busy are two reports";
    QTest::newRow("busy by period") << "LOG|--busy|--by|week" << "--busy sums the range by weekday and hour: not with --by";
    QTest::newRow("busy with a value") << "LOG|--busy=1" << "--busy takes no value";
    QTest::newRow("need with a value") << "LOG|--need=yes" << "--need takes no value";
    QTest::newRow("unreadable labels") << "LOG|--labels|NOLOG" << "cannot read the labels file";
}

void TestUsageReport::argumentErrors()
{
    QFETCH(QString, args);
    QFETCH(QString, message);
    const QString log = writeLog("args.log", seatsLog());
    args.replace("NOLOG", dir.filePath("missing.log")).replace("LOG", log).replace("DIR", dir.path());
    QByteArray out = "stale", err;
    QCOMPARE(runReport(argList(args), out, err, farFuture), 2);
    QVERIFY(out.isEmpty());
    QVERIFY2(err.startsWith("tallyreport: ") && err.contains(message.toUtf8()) && err.endsWith("\n"),
             err.constData());
}

// The program itself: exit status, standard output and standard error.
void TestUsageReport::programExitStatus()
{
    const QString log = writeLog("program.log", seatsLog());
    struct Case
    {
        QStringList args;
        int status;
        bool output;
    };
    const Case cases[] = {
        {{log, "--format", "csv"}, 0, true},
        {{"--help"}, 0, true},
        {{log, "--bogus"}, 2, false},
        {{log, "--to", "2022-13-01"}, 2, false},
        {{dir.filePath("missing.log")}, 2, false},
        {{log, "--seats", "111=-1"}, 2, false},
    };
    for (const Case &c : cases) {
        QProcess p;
        p.start(QStringLiteral(TALLYREPORT_PROGRAM), c.args);
        QVERIFY(p.waitForFinished(60000));
        const QByteArray out = p.readAllStandardOutput();
        const QByteArray err = p.readAllStandardError();
        const QByteArray what = c.args.join(' ').toUtf8() + ": " + err;
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QVERIFY2(p.exitCode() == c.status, what.constData());
        QVERIFY2(out.isEmpty() != c.output, what.constData());
        QVERIFY2(err.isEmpty() == (c.status == 0), what.constData());
    }

    QProcess p;
    p.start(QStringLiteral(TALLYREPORT_PROGRAM), {log, "--format", "csv", "--key", "111"});
    QVERIFY(p.waitForFinished(60000));
    QCOMPARE(p.readAllStandardOutput(), QByteArray("period,key,peak,peak_at,session_hours,clients\r\n"
                                                   "2022-03-14,111,3,2022-03-14 11:00:00,6.50,3\r\n"));
}

QTEST_APPLESS_MAIN(TestUsageReport)
#include "tst_usagereport.moc"
