// The block parser against a plain line-by-line reading of the same rules
// (fields by readFields, time stamps by parseTimestamp, totals by
// combinedActive, one ordered map per key), over the example log and over a
// log full of same-second and key-less cases.

#include "logdata.h"
#include "logfields.h"
#include "testsupport.h"

#include <QtTest>

#include <fstream>
#include <map>
#include <sstream>

namespace {

using Series = QHash<QByteArray, QVector<UsageSample>>;

Series referenceParse(std::istream &in)
{
    QHash<QByteArray, ClientMap> activeByKey;
    QHash<QByteArray, std::map<qint64, UsageSample>> pendingByKey;
    QByteArray lastLogonKey, lastLogonDetail, lastLogonStamp, lastConnectStamp;
    qint32 logonsThisSecond = 0;

    while (!in.eof()) {
        const QVector<QByteArray> f = readFields(in, ',');
        if (f.size() < 5)
            continue;
        const QByteArray stamp = f[0] + " " + trimmed(f[1]);
        const qint64 t = parseTimestamp(stamp, "%m/%d/%Y %H:%M:%S");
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

} // namespace

class TestParserReference : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { pinTimeZone(); }
    void exampleLog();
    void tangledLog();
};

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
    QByteArray log;
    const char *events[] = {logon, logon, logoff, logoff, connect_, start, "Other"};
    const char *clients[] = {"A", "B", "C", "0.0.0.0"};
    const char *details[] = {"PC1", "PC2", ""};
    const char *keys[] = {"111", "222", "total", ""};
    quint32 state = 12345;
    auto next = [&state](int n) { state = state * 1103515245u + 12345u; return int((state >> 16) % quint32(n)); };
    int second = 0;
    for (int i = 0; i < 4000; ++i) {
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
    QTemporaryDir dir;
    const QString path = dir.filePath("tangled.log");
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(log);
    f.close();
    LogData data(path.toUtf8());
    std::istringstream in(log.toStdString());
    compareSeries(data.series(), referenceParse(in));
}

QTEST_GUILESS_MAIN(TestParserReference)
#include "tst_parserreference.moc"
