#pragma once

// Helpers shared by the data layer tests.

#include "usagesample.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QStringList>
#include <QTime>
#include <QVector>

#include <algorithm>
#include <cstdlib>
#include <ctime>

// Local time in the tests is Helsinki time, whatever the machine says.
inline void pinTimeZone()
{
    qputenv("TZ", "Europe/Helsinki");
    tzset();
}

// Seconds since the epoch of 03/14/2022 09:30:00 Helsinki time (UTC+2).
constexpr qint64 base = 1647243000;

// "t{a=1,b=2}" per sample, times relative to `base` ("bad" for -1).
inline QString describe(const QVector<UsageSample> &series)
{
    QStringList parts;
    for (const UsageSample &s : series) {
        QStringList clients;
        for (auto c = s.activeClients.cbegin(); c != s.activeClients.cend(); ++c)
            clients << QString::fromUtf8(c.key()) + "=" + QString::number(c.value());
        clients.sort();
        const QString t = s.time == -1 ? QStringLiteral("bad") : QString::number(s.time - base);
        parts << t + "{" + clients.join(",") + "}";
    }
    return parts.join(" ");
}

// A full seven-field line at 09:30:00 + `second` seconds on 03/14/2022.
inline QByteArray line(int second, const char *event, const char *client,
                       const char *detail = "PC", const char *key = "111")
{
    const QTime t = QTime(9, 30, 0).addSecs(second);
    return "03/14/2022," + t.toString("HH:mm:ss").toLatin1() + "," + event + "," + client
            + ",1," + detail + "," + key + "\n";
}

// The same without key (six fields) or without key and detail (five fields).
inline QByteArray line6(int second, const char *event, const char *client, const char *detail)
{
    const QTime t = QTime(9, 30, 0).addSecs(second);
    return "03/14/2022," + t.toString("HH:mm:ss").toLatin1() + "," + event + "," + client
            + ",1," + detail + "\n";
}

inline QByteArray line5(int second, const char *event, const char *client)
{
    const QTime t = QTime(9, 30, 0).addSecs(second);
    return "03/14/2022," + t.toString("HH:mm:ss").toLatin1() + "," + event + "," + client + ",1\n";
}

const char logon[] = "Client logon";
const char logoff[] = "Client logoff/disconnect";
const char connect_[] = "Client connect";
const char start[] = "Start Quorvex server";

// The night the clocks go back in Helsinki (30 Oct 2022, 04:00 EEST becomes
// 03:00 EET), key 111: U1..U7 from 03:00 to 03:45 in the first pass through
// the repeated hour (with connect lines 3 s out of order in between), V1
// and V2 from 03:10 to 03:40 in the second. Instants: 03:00 EEST is
// 1667088000, 03:45 EEST 1667090700, 03:10 EET 1667092200, 03:40 EET
// 1667094000.
inline QByteArray autumnNightLog()
{
    const auto ev = [](const char *time, const char *event, const QByteArray &client) {
        return "10/30/2022," + QByteArray(time) + "," + event + "," + client + ",1,PC" + client + ",111\n";
    };
    QByteArray log;
    for (int u = 1; u <= 7; ++u)
        log += ev("03:00:00", logon, "U" + QByteArray::number(u));
    log += ev("03:20:05", connect_, "X") + ev("03:20:02", connect_, "X");
    for (int u = 1; u <= 7; ++u)
        log += ev("03:45:00", logoff, "U" + QByteArray::number(u));
    log += ev("03:10:00", logon, "V1") + ev("03:10:00", logon, "V2");
    log += ev("03:40:00", logoff, "V1") + ev("03:40:00", logoff, "V2");
    return log;
}
