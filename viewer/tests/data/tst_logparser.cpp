// Line rules of the key server log parser: fields, time stamps, sessions,
// same-second rules, key resolution and sample merging.

#include "logdata.h"
#include "logfields.h"
#include "logparser.h"
#include "samplestore.h"
#include "testsupport.h"
#include "timestampcache.h"

#include <QtTest>

#include <sstream>

namespace {

using Series = QHash<QByteArray, QVector<UsageSample>>;
using ActiveMap = QHash<QByteArray, ClientMap>;

// Builds a hash from key text to that key's samples by walking key indices 0 to keyCount()-1 and
// asking seriesAt for each index's series; if two indices had the same text, QHash::insert would
// keep only the later one.
Series expand(const SampleStore &store)
{
    Series series;
    for (int k = 0; k < store.keyCount(); ++k)
        series.insert(store.keyText(k), store.samples(store.seriesAt(k)));
    return series;
}

// Feeds the whole text in one call, then calls finish so that a final line without a line feed is
// still handled, as lineEndsAndBlockBoundaries expects; a fresh store per call keeps test rows
// independent.
Series parseText(const QByteArray &text)
{
    SampleStore store;
    LogParser parser(store);
    parser.feed(text.constData(), std::size_t(text.size()));
    parser.finish();
    return expand(store);
}

// "key: samples" per key, keys sorted.
QString describeAll(const Series &series)
{
    // Sorting the joined strings makes the result independent of QHash iteration order, so
    // expected strings list keys as "111", "222", then "total", because digits sort before
    // letters.
    QStringList keys;
    for (auto it = series.cbegin(); it != series.cend(); ++it)
        keys << QString::fromUtf8(it.key()) + ": " + describe(it.value());
    keys.sort();
    return keys.join(" | ");
}

} // namespace

// Each private slot is one test; a slot ending in _data fills the row table that the slot of the
// same name without the suffix reads through QFETCH.
class TestLogParser : public QObject
{
    Q_OBJECT

private slots:
    // Runs once before every other slot, so the fixed epoch values in the tables below assume the
    // local zone that pinTimeZone sets.
    void initTestCase() { pinTimeZone(); }

    void readFieldsSplitsAndDropsEmpty_data();
    void readFieldsSplitsAndDropsEmpty();
    void readFieldsLineEnds();
    void trimmedTable_data();
    void trimmedTable();
    void parseTimestampTable_data();
    void parseTimestampTable();
    void timestampCacheMatchesMktimeAcrossDst();
    void repeatedLocalHour_data();
    void repeatedLocalHour();
    void repeatedHourInALog();
    void combinedActiveRules_data();
    void combinedActiveRules();
    void rules_data();
    void rules();
    void lineEndsAndBlockBoundaries();
    void parseStreamMatchesFileParse();
};

// Empty fields between, before or after separators are dropped, but a field holding only a blank
// is kept as it is, so readFields does no trimming of its own.
void TestLogParser::readFieldsSplitsAndDropsEmpty_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QStringList>("fields");
    QTest::newRow("two commas make no empty field") << QByteArray("a,,b\n") << QStringList{"a", "b"};
    QTest::newRow("leading and trailing commas") << QByteArray(",a,b,\n") << QStringList{"a", "b"};
    QTest::newRow("blank field is kept") << QByteArray("a, ,b\n") << QStringList{"a", " ", "b"};
    QTest::newRow("empty line") << QByteArray("\n") << QStringList{};
    QTest::newRow("many fields") << QByteArray("1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,22\n")
                                 << QString("1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,22").split(',');
}

void TestLogParser::readFieldsSplitsAndDropsEmpty()
{
    QFETCH(QByteArray, text);
    QFETCH(QStringList, fields);
    // Each readFields call consumes one line; these rows hold a single line, so one call reads all
    // of it.
    std::istringstream in(text.toStdString());
    QStringList got;
    for (const QByteArray &f : readFields(in, ','))
        got << QString::fromUtf8(f);
    QCOMPARE(got, fields);
}

void TestLogParser::readFieldsLineEnds()
{
    // One stream holds every case, so each QCOMPARE also checks that the previous call stopped
    // exactly at its line end: CRLF is stripped, a CR inside a line stays, and an empty line gives
    // an empty vector rather than ending the stream.
    std::istringstream in(std::string("a,b\r\nc,d\re\n\nlast,x\r"));
    QCOMPARE(readFields(in, ','), (QVector<QByteArray>{"a", "b"}));
    QCOMPARE(readFields(in, ','), (QVector<QByteArray>{"c", "d\re"}));   // a lone CR is data
    QCOMPARE(readFields(in, ','), QVector<QByteArray>{});
    // The last line has no line feed, so its carriage return is not a line end.
    QCOMPARE(readFields(in, ','), (QVector<QByteArray>{"last", "x\r"}));
    // After the unterminated last line, the stream must be at end of file.
    QVERIFY(in.eof());
}

// trimmed strips only spaces and tabs at both ends; CR and LF count as data, and a string of
// blanks becomes empty.
void TestLogParser::trimmedTable_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("spaces and tabs") << QByteArray(" \t a b\t ") << QByteArray("a b");
    QTest::newRow("only blanks") << QByteArray(" \t ") << QByteArray("");
    QTest::newRow("other white space stays") << QByteArray("\ra\n") << QByteArray("\ra\n");
    QTest::newRow("untouched") << QByteArray("abc") << QByteArray("abc");
}

void TestLogParser::trimmedTable()
{
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, expected);
    QCOMPARE(trimmed(text), expected);
}

// Both timestamp parsers must agree on every row, and -1 marks a stamp that fails to parse. Lax
// spacing, single digits and trailing text are accepted, while out-of-range fields, missing
// seconds, a five-digit year or another separator are not. The two rows of 27 March differ by one
// second in epoch value although the wall clocks are an hour apart (1648342800 - 1648342799 = 1),
// so the pinned zone skips that hour.
void TestLogParser::parseTimestampTable_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<qint64>("expected");
    const char *fmt = "%m/%d/%Y %H:%M:%S";
    Q_UNUSED(fmt);
    QTest::newRow("winter time") << QByteArray("03/14/2022 09:30:00") << base;
    QTest::newRow("summer time") << QByteArray("07/01/2022 12:00:00") << qint64(1656666000);
    QTest::newRow("single digits") << QByteArray("3/14/2022 9:30:0") << base;
    QTest::newRow("blank before the date") << QByteArray(" 03/14/2022 09:30:00") << base;
    QTest::newRow("two blanks") << QByteArray("03/14/2022  09:30:00") << base;
    QTest::newRow("trailing text") << QByteArray("03/14/2022 09:30:00 x") << base;
    QTest::newRow("first summer second") << QByteArray("03/27/2022 04:00:00") << qint64(1648342800);
    QTest::newRow("last winter second") << QByteArray("03/27/2022 02:59:59") << qint64(1648342799);
    QTest::newRow("month 13") << QByteArray("13/14/2022 09:30:00") << qint64(-1);
    QTest::newRow("no seconds") << QByteArray("03/14/2022 09:30") << qint64(-1);
    QTest::newRow("five digit year") << QByteArray("03/14/20221 09:30:00") << qint64(-1);
    QTest::newRow("hour 24") << QByteArray("03/14/2022 24:00:00") << qint64(-1);
    QTest::newRow("dashes") << QByteArray("2022-03-14 09:30:00") << qint64(-1);
    QTest::newRow("empty") << QByteArray("") << qint64(-1);
}

void TestLogParser::parseTimestampTable()
{
    QFETCH(QByteArray, text);
    QFETCH(qint64, expected);
    QCOMPARE(parseTimestamp(text, "%m/%d/%Y %H:%M:%S"), expected);
    // The cache is built with the same format, so both results come from the same format string.
    TimestampCache cache("%m/%d/%Y %H:%M:%S");
    QCOMPARE(cache.seconds(text.constData(), std::size_t(text.size())), expected);
}

// The per-hour shortcut must give what mktime gives for every stamp,
// including the days on which the clocks change.
void TestLogParser::timestampCacheMatchesMktimeAcrossDst()
{
    // Stepping by 7 seconds gives 12343 stamps per day (0 to 86394), 61715 over the five days, and
    // since 7 shares no factor with 60 it reaches many minute and second values. The final check
    // makes sure the loops really ran over the whole range.
    TimestampCache cache("%m/%d/%Y %H:%M:%S");
    const QDate days[] = {QDate(2022, 3, 26), QDate(2022, 3, 27), QDate(2022, 10, 30),
                          QDate(2022, 10, 31), QDate(2024, 2, 29)};
    int checked = 0;
    for (const QDate &day : days) {
        for (int s = 0; s < 86400; s += 7) {
            const QTime tod = QTime(0, 0).addSecs(s);
            // The zero-padded text has the same layout as the table rows, so only the date and
            // time values vary.
            const QByteArray text = day.toString("MM/dd/yyyy").toLatin1() + " "
                    + tod.toString("HH:mm:ss").toLatin1();
            QCOMPARE(cache.seconds(text.constData(), std::size_t(text.size())),
                     parseTimestamp(text, "%m/%d/%Y %H:%M:%S"));
            ++checked;
        }
    }
    QVERIFY(checked > 50000);
}

namespace {

// Local time is another zone's while it lives.
struct ZoneScope
{
    // Saves the current TZ value, then sets the new one and calls tzset so that mktime and
    // localtime pick it up at once; the destructor restores the saved value and calls tzset again,
    // so the next test sees the zone it had before.
    explicit ZoneScope(const char *zone) : old(qgetenv("TZ"))
    {
        qputenv("TZ", zone);
        tzset();
    }
    ~ZoneScope()
    {
        qputenv("TZ", old);
        tzset();
    }
    QByteArray old;
};

} // namespace

// The stamps of a row go in order through one cache and only the last result is compared, so
// earlier stamps set up the state. Helsinki stepped back: 03:10 EET is 01:10 UTC, 1698541800, an
// hour after the earlier instant 1698538200. Going back 30 or 60 seconds (03:49:30 gives
// 1698540570, 00:49:30 UTC) does not switch to the later instant, but going back 40 minutes does.
// The row with 23:00 on the previous day also expects the earlier instant.
void TestLogParser::repeatedLocalHour_data()
{
    QTest::addColumn<QByteArray>("zone");
    QTest::addColumn<QStringList>("stamps");   // the last one is checked
    QTest::addColumn<qint64>("expected");
    QTest::addColumn<bool>("later");   // the later of the two instants
    // 01:30 on 5 Nov 2023 in New York is 05:30 UTC (EDT) and again 06:30 UTC
    // (EST); 03:30 on 29 Oct 2023 in Helsinki is 00:30 UTC (EEST) and 01:30.
    const QByteArray ny = "America/New_York";
    const QByteArray hel = "Europe/Helsinki";
    QTest::newRow("NY, first stamp of the day")
            << ny << QStringList{"11/05/2023 01:30:00"} << qint64(1699162200) << false;
    QTest::newRow("NY, after a later stamp")
            << ny << QStringList{"11/05/2023 03:00:00", "11/05/2023 01:30:00"} << qint64(1699162200) << false;
    QTest::newRow("NY, after a stamp in standard time")
            << ny << QStringList{"11/05/2023 02:10:00", "11/04/2023 23:00:00", "11/05/2023 01:30:00"}
            << qint64(1699162200) << false;
    QTest::newRow("NY, last second of the repeated hour")
            << ny << QStringList{"11/05/2023 00:30:00", "11/05/2023 01:59:59"} << qint64(1699163999) << false;
    QTest::newRow("NY, the hour after") << ny << QStringList{"11/05/2023 01:30:00", "11/05/2023 02:00:00"}
                                        << qint64(1699167600) << false;
    QTest::newRow("Helsinki, first stamp of the day") << hel << QStringList{"10/29/2023 03:30:00"}
                                                      << qint64(1698539400) << false;
    QTest::newRow("Helsinki, after a later stamp")
            << hel << QStringList{"10/29/2023 05:00:00", "10/29/2023 03:30:00"} << qint64(1698539400) << false;
    // The log steps back across the change: from then on the repeated
    // times are the later instants (03:10 EET is 01:10 UTC), also a later
    // stamp of the same hour; a few seconds of disorder are no step back.
    QTest::newRow("Helsinki, stepped back")
            << hel << QStringList{"10/29/2023 03:50:00", "10/29/2023 03:10:00"} << qint64(1698541800) << true;
    QTest::newRow("Helsinki, on after the step back")
            << hel << QStringList{"10/29/2023 03:50:00", "10/29/2023 03:10:00", "10/29/2023 03:55:00"}
            << qint64(1698544500) << true;
    QTest::newRow("Helsinki, seconds of disorder")
            << hel << QStringList{"10/29/2023 03:50:00", "10/29/2023 03:49:30"} << qint64(1698540570) << false;
    QTest::newRow("Helsinki, a minute of disorder")
            << hel << QStringList{"10/29/2023 03:50:00", "10/29/2023 03:49:00"} << qint64(1698540540) << false;
    QTest::newRow("Helsinki, the hour after a step back")
            << hel << QStringList{"10/29/2023 03:50:00", "10/29/2023 03:10:00", "10/29/2023 04:00:00"}
            << qint64(1698544800) << false;
    QTest::newRow("NY, stepped back") << ny << QStringList{"11/05/2023 01:50:00", "11/05/2023 01:30:00"}
                                      << qint64(1699165800) << true;
    // A year later the first pass starts again.
    QTest::newRow("Helsinki, the next year")
            << hel << QStringList{"10/29/2023 03:50:00", "10/29/2023 03:10:00", "10/27/2024 03:30:00"}
            << qint64(1729989000) << false;
    // The skipped hour keeps mktime's answer (the clock read as if it had
    // not been moved yet: 02:30 EST is 03:30 EDT).
    QTest::newRow("NY, skipped hour") << ny << QStringList{"03/12/2023 02:30:00"} << qint64(1678606200) << false;
    QTest::newRow("NY, skipped hour after a later stamp")
            << ny << QStringList{"03/12/2023 04:00:00", "03/12/2023 02:30:00"} << qint64(1678606200) << false;
}

// A repeated local time is the earlier instant until the log steps back
// across the change; the plain reading (parseTimestamp) always takes the
// earlier one.
void TestLogParser::repeatedLocalHour()
{
    QFETCH(QByteArray, zone);
    QFETCH(QStringList, stamps);
    QFETCH(qint64, expected);
    QFETCH(bool, later);
    // The zone scope must be created before the cache, so that the cache works out its local-time
    // conversions under the row's zone.
    ZoneScope scope(zone.constData());
    TimestampCache cache("%m/%d/%Y %H:%M:%S");
    qint64 got = 0;
    qint64 plain = 0;
    for (const QString &stamp : stamps) {
        const QByteArray text = stamp.toLatin1();
        got = cache.seconds(text.constData(), std::size_t(text.size()));
        plain = parseTimestamp(text, "%m/%d/%Y %H:%M:%S");
    }
    QCOMPARE(got, expected);
    // The plain parse has no memory of earlier stamps, so on a row marked later it must be exactly
    // one hour below the cache's answer, and equal to it on every other row.
    QCOMPARE(plain, later ? expected - 3600 : expected);
}

// The same stamp text before and after a later one is one sample.
void TestLogParser::repeatedHourInALog()
{
    // From 01:30 back to 01:30 after 03:00 counts as no step back, so the third line gets the same
    // instant (05:30 UTC, 1699162200) as the first and merges into its sample, which then holds
    // all three clients. The 03:00 line is 08:00 UTC, 1699171200, 9000 seconds later.
    ZoneScope scope("America/New_York");
    const QByteArray log = "11/05/2023,01:30:00,Client logon,A,1,PC,111\n"
                           "11/05/2023,03:00:00,Client logon,B,1,PC,111\n"
                           "11/05/2023,01:30:00,Client logon,C,1,PC,111\n";
    const Series series = parseText(log);
    const QVector<UsageSample> total = series.value("total");
    QCOMPARE(total.size(), 2);
    QCOMPARE(total[0].time, qint64(1699162200));
    QCOMPARE(total[0].activeClients, (ClientMap{{"A", 1}, {"B", 1}, {"C", 1}}));
    QCOMPARE(total[1].time, qint64(1699171200));
}

// The "total" entry counts only when it is the sole key; any other key, even an empty one, makes
// the result the sum of the other keys' counts per client.
void TestLogParser::combinedActiveRules_data()
{
    QTest::addColumn<ActiveMap>("active");
    QTest::addColumn<ClientMap>("expected");
    QTest::newRow("none") << ActiveMap{} << ClientMap{};
    QTest::newRow("only total counts")
            << ActiveMap{{"total", {{"a", 1}}}} << ClientMap{{"a", 1}};
    QTest::newRow("two keys summed")
            << ActiveMap{{"1", {{"a", 1}}}, {"2", {{"a", 2}, {"b", 1}}}}
            << ClientMap{{"a", 3}, {"b", 1}};
    QTest::newRow("total left out beside a key")
            << ActiveMap{{"1", {{"a", 1}}}, {"total", {{"c", 1}}}}
            << ClientMap{{"a", 1}};
    QTest::newRow("an empty key still counts")
            << ActiveMap{{"1", {}}, {"total", {{"c", 1}}}} << ClientMap{};
}

void TestLogParser::combinedActiveRules()
{
    QFETCH(ActiveMap, active);
    QFETCH(ClientMap, expected);
    QCOMPARE(combinedActive(active), expected);
}

// Expected strings use describe's per-sample format, keys sorted by describeAll. Rows cover the
// same-second rule: after a logon and a logoff, or a connect, within one stamp text, a further
// keyed logoff in that second is refused, while a key-less one is honoured. A leading blank on the
// date changes the stamp text, so the rule no longer applies. A start line clears every key's
// sessions, a key-less logoff removes a session only when its detail matches the last logon, and
// an unparsable stamp sorts before all others.
void TestLogParser::rules_data()
{
    QTest::addColumn<QByteArray>("log");
    QTest::addColumn<QString>("expected");

    QTest::newRow("five fields open a session under total")
            << QByteArray("03/14/2022,09:30:00,Client logon,10.0.0.5,x\n")
            << "total: 0{10.0.0.5=1}";
    QTest::newRow("two logons count twice, one logoff lowers")
            << line(0, logon, "A") + line(5, logon, "A") + line(9, logoff, "A")
            << "111: 0{A=1} 5{A=2} 9{A=1} | total: 0{A=1} 5{A=2} 9{A=1}";
    QTest::newRow("logon and logoff in one second, then a refused logoff")
            << line(-10, logon, "A") + line(0, logon, "B") + line(0, logoff, "B") + line(0, logoff, "A")
            << "111: -10{A=1} 0{A=1} | total: -10{A=1} 0{A=1}";
    QTest::newRow("logoff after a connect in the same second is refused")
            << line(-10, logon, "A") + line(0, connect_, "C") + line(0, logoff, "A")
            << "111: -10{A=1} 0{A=1} | total: -10{A=1} 0{A=1}";
    QTest::newRow("refusal only within the same second")
            << line(-10, logon, "A") + line(0, connect_, "C") + line(1, logoff, "A")
            << "111: -10{A=1} 1{} | total: -10{A=1} 1{}";
    QTest::newRow("key-less logoff after a connect is honoured")
            << line5(-10, logon, "A") + line5(0, connect_, "C") + line5(0, logoff, "A")
            << "total: -10{A=1} 0{}";
    QTest::newRow("the date is not trimmed: a blank changes the stamp text")
            << line(-10, logon, "A") + line(0, connect_, "C")
               + QByteArray(" ") + line(0, logoff, "A")
            << "111: -10{A=1} 0{} | total: -10{A=1} 0{}";
    QTest::newRow("start as first line")
            << QByteArray("03/14/2022,09:30:00,Start Quorvex server,0.0.0.0,x\n")
            << "total: 0{}";
    QTest::newRow("start as first line with a key")
            << QByteArray("03/14/2022,09:30:00,Start Quorvex server,0.0.0.0,x,host,777\n")
            << "777: 0{}";
    QTest::newRow("start with fewer than five fields is skipped")
            << QByteArray("03/14/2022,09:30:00,Start Quorvex server,0.0.0.0\n") << "";
    QTest::newRow("start ends every session of every key")
            << line(0, logon, "A") + line5(5, logon, "B") + line(10, start, "0.0.0.0", "h", "999")
               + line(15, logoff, "A") + line(20, logon, "C")
            << "111: 0{A=1} 10{} 15{} 20{C=1} | total: 0{A=1} 5{A=1} 10{} 15{} 20{C=1}";
    QTest::newRow("samples of one second merge, last state wins")
            << line(0, logon, "A") + line(0, logon, "B") + line(0, logoff, "A")
            << "111: 0{B=1} | total: 0{B=1}";
    QTest::newRow("short and 0.0.0.0 lines are skipped")
            << QByteArray("03/14/2022,,09:30:00,,Client logon,,10.0.0.5,,\n")
               + line(1, logon, "0.0.0.0") + QByteArray("\n,,,\n")
            << "";
    QTest::newRow("0.0.0.0 leaves the same-second counter alone")
            << line(-10, logon, "A") + line(0, logon, "B") + line(0, logoff, "B")
               + line(0, logon, "0.0.0.0") + line(0, logoff, "A")
            << "111: -10{A=1} 0{A=1} | total: -10{A=1} 0{A=1}";
    QTest::newRow("fields are trimmed, event case matters")
            << QByteArray("03/14/2022, 09:30:00\t,\tClient logon , A\t,1, PC , 111 \n"
                          "03/14/2022,09:30:05,client logon,B,1,PC,111\n")
            << "111: 0{A=1} | total: 0{A=1}";
    QTest::newRow("unknown events change nothing")
            << line(0, "Server busy", "A") << "";
    QTest::newRow("two keys sum, key-less sessions then left out")
            << line(0, logon, "A", "PC", "111") + line(1, logon, "B", "PC", "222") + line5(2, logon, "C")
            << "111: 0{A=1} | 222: 1{B=1} | total: 0{A=1} 1{A=1,B=1} 2{A=1,B=1}";
    QTest::newRow("key-less logoff resolves to the last logon's key")
            << line(0, logon, "A", "PC1") + line6(5, logoff, "A", "PC1") + line(9, logon, "B", "PC2")
            << "111: 0{A=1} 9{B=1} | total: 0{A=1} 5{} 9{B=1}";
    QTest::newRow("key-less logoff with another detail removes nothing")
            << line(0, logon, "A", "PC1") + line6(5, logoff, "A", "PC9")
            << "111: 0{A=1} | total: 0{A=1} 5{A=1}";
    QTest::newRow("unparsable time stamp sorts first")
            << line(0, logon, "A") + QByteArray("03/14/2022,9h30,Client logon,B,1,PC,111\n")
            << "111: bad{A=1,B=1} 0{A=1} | total: bad{A=1,B=1} 0{A=1}";
}

// The whole log goes through parseText and the sorted description is compared with the row's
// string.
void TestLogParser::rules()
{
    QFETCH(QByteArray, log);
    QFETCH(QString, expected);
    QCOMPARE(describeAll(parseText(log)), expected);
}

void TestLogParser::lineEndsAndBlockBoundaries()
{
    // The first two lines end in CRLF and the last has no line feed at all, so both line-end forms
    // and the final flush are exercised.
    const QByteArray log = line(0, logon, "A").replace("\n", "\r\n")
            + line(5, logon, "B").replace("\n", "\r\n")
            + line(7, logoff, "A").chopped(1);   // no line feed at the end
    const QString expected = "111: 0{A=1} 5{A=1,B=1} 7{B=1} | total: 0{A=1} 5{A=1,B=1} 7{B=1}";
    QCOMPARE(describeAll(parseText(log)), expected);

    // Lines cut anywhere between blocks, also between CR and LF.
    for (int chunk = 1; chunk <= 9; ++chunk) {
        SampleStore store;
        LogParser parser(store);
        for (int i = 0; i < log.size(); i += chunk)
            parser.feed(log.constData() + i, std::size_t(qMin(chunk, log.size() - i)));
        parser.finish();
        QCOMPARE(describeAll(expand(store)), expected);
    }
}

void TestLogParser::parseStreamMatchesFileParse()
{
    // The start line at 4 clears A under 111 and the key-less B under total; the last line has no
    // line feed, so position must still count its bytes.
    const QByteArray log = line(0, logon, "A") + line5(3, logon, "B") + line(4, start, "0.0.0.0")
            + line(6, logon, "C", "PC", "222") + "03/14/2022,09:30:07,Client logon,D,1,PC,111";
    // The temporary directory and the file in it are removed when dir goes out of scope at the end
    // of the test.
    QTemporaryDir dir;
    const QString path = dir.filePath("log.txt");
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(log);
    f.close();

    // The test expects that building the model from a path has already read the whole file,
    // leaving its position at the file's byte count.
    LogData fromFile(path.toUtf8());
    QCOMPARE(fromFile.position(), qint64(log.size()));

    LogData fromStream(QByteArray{});
    std::istringstream in(log.toStdString());
    fromStream.parseStream(in);
    QCOMPARE(fromStream.position(), qint64(log.size()));
    // Parsing from a stream and from a file must give identical series as well as the same
    // position.
    QCOMPARE(describeAll(fromStream.series()), describeAll(fromFile.series()));
    QCOMPARE(describeAll(fromFile.series()),
             QString("111: 0{A=1} 4{} 7{D=1} | 222: 6{C=1} | total: 0{A=1} 3{A=1} 4{} 6{C=1} 7{C=1,D=1}"));

    // parseStream on a model that holds series appends to them; the new
    // samples do not inherit the clients of the old ones.
    std::istringstream more(std::string(line(20, logon, "E", "PC", "222")));
    // The new line is at 20 under key 222; total then shows only E, although C and D were active
    // at 7.
    fromFile.parseStream(more);
    QCOMPARE(describeAll(fromFile.series()),
             QString("111: 0{A=1} 4{} 7{D=1} | 222: 6{C=1} 20{E=1} | total: 0{A=1} 3{A=1} 4{} 6{C=1} 7{C=1,D=1} 20{E=1}"));
}

// Runs the tests without a GUI application object; the moc include is needed because the Q_OBJECT
// class is declared in this .cpp file rather than in a header.
QTEST_GUILESS_MAIN(TestLogParser)
#include "tst_logparser.moc"
