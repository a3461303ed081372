/*
 * Converts between instants and the local calendar through the C library. brokenDown() wraps
 * localtime_r or localtime_s, and localInstant() hands calendar fields to localSeconds(). The
 * command-line parsers check text field by field before converting it.
 */
#include "localcalendar.h"

#include "timestampcache.h"

#include <algorithm>
#include <cstdio>
#include <ctime>

namespace {

bool digits(const QByteArray &text, int at, int count, int &value)
{
    value = 0;
    for (int i = at; i < at + count; ++i) {
        const char c = text.at(i);
        if (c < '0' || c > '9')
            return false;
        value = value * 10 + (c - '0');
    }
    return true;
}

bool brokenDown(qint64 t, std::tm &tm)
{
    const std::time_t tt = static_cast<std::time_t>(t);
    // An instant that does not fit in time_t fails instead of being truncated.
    if (static_cast<qint64>(tt) != t)
        return false;
#ifdef _WIN32
    return localtime_s(&tm, &tt) == 0;
#else
    return localtime_r(&tt, &tm) != nullptr;
#endif
}

} // namespace

qint64 localInstant(const QDate &date, int hour, int minute)
{
    if (!date.isValid())
        return -1;
    StampFields f;
    f.year = date.year();
    f.month = date.month();
    f.day = date.day();
    f.hour = hour;
    f.minute = minute;
    return localSeconds(f);
}

QDate localDate(qint64 t)
{
    std::tm tm{};
    if (!brokenDown(t, tm))
        return QDate();
    return QDate(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday);
}

bool localHour(qint64 t, int &weekday, int &hour, qint64 &next)
{
    std::tm tm{};
    if (!brokenDown(t, tm))
        return false;
    // tm_wday counts from Sunday as 0, so Sunday becomes 7 and Monday stays 1.
    weekday = tm.tm_wday == 0 ? 7 : tm.tm_wday;
    hour = tm.tm_hour;
    // At 10:25:30, next is 3600 - (25*60 + 30) = 2070 seconds later, at 11:00:00; a leap second of
    // 60 counts as 59.
    next = t + 3600 - (tm.tm_min * 60 + std::min(tm.tm_sec, 59));
    return true;
}

QByteArray localStamp(qint64 t)
{
    std::tm tm{};
    if (!brokenDown(t, tm))
        return QByteArray("?");
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", tm.tm_year + 1900, tm.tm_mon + 1,
                  tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec);
    return QByteArray(text);
}

bool parseDateOption(const QByteArray &text, bool endOfDay, qint64 &seconds)
{
    if (text.size() != 10 && text.size() != 16)
        return false;
    int year, month, day;
    if (!digits(text, 0, 4, year) || text.at(4) != '-' || !digits(text, 5, 2, month) || text.at(7) != '-'
            || !digits(text, 8, 2, day))
        return false;
    const QDate date(year, month, day);
    if (!date.isValid() || year < 1)
        return false;
    qint64 t;
    if (text.size() == 10) {
        // With endOfDay a date alone gives the midnight that starts the next day, so a range
        // ending on that date includes all of it.
        t = localInstant(endOfDay ? date.addDays(1) : date);
    } else {
        int hour, minute;
        if (text.at(10) != ' ' || !digits(text, 11, 2, hour) || text.at(13) != ':'
                || !digits(text, 14, 2, minute) || hour > 23 || minute > 59)
            return false;
        t = localInstant(date, hour, minute);
    }
    if (t == -1)
        return false;
    seconds = t;
    return true;
}

bool splitOption(const QByteArray &arg, QByteArray &name, QByteArray &value)
{
    const int eq = arg.indexOf('=');
    // eq > 2 requires a name after the dashes: "--=x" falls through to the plain case.
    if (arg.startsWith("--") && eq > 2) {
        name = arg.left(eq);
        value = arg.mid(eq + 1);
        return true;
    }
    name = arg;
    value.clear();
    return false;
}
