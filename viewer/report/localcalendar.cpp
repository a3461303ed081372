/*
 * Converts between seconds since the epoch and the local calendar. localInstant goes through the
 * timestamp cache's localSeconds. localDate and localStamp break a time down with localtime_r or
 * localtime_s.
 */
#include "localcalendar.h"

#include "timestampcache.h"

#include <cstdio>
#include <ctime>

namespace {

bool brokenDown(qint64 t, std::tm &tm)
{
    const std::time_t tt = static_cast<std::time_t>(t);
    // A time that does not fit in time_t fails here instead of wrapping to another date.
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
    // tm counts years from 1900 and months from 0, hence the two offsets.
    return QDate(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday);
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
