#include "timestampcache.h"

#include <algorithm>
#include <cstring>

namespace {

// White space as isspace() sees it in the C locale.
bool isBlank(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// Reads 1..maxDigits decimal digits after optional blanks; false when there
// is no digit or the value is outside [lo, hi].
bool readNumber(const char *&p, const char *end, int maxDigits, int lo, int hi, int &out)
{
    while (p < end && isBlank(*p))
        ++p;
    int value = 0;
    int digits = 0;
    while (p < end && digits < maxDigits && *p >= '0' && *p <= '9') {
        value = value * 10 + (*p - '0');
        ++p;
        ++digits;
    }
    if (digits == 0 || value < lo || value > hi)
        return false;
    out = value;
    return true;
}

} // namespace

bool scanTimestamp(const char *text, std::size_t length, const char *format, StampFields &out)
{
    const char *p = text;
    const char *end = text + length;
    StampFields f;
    for (const char *q = format; *q; ++q) {
        if (isBlank(*q)) {
            while (p < end && isBlank(*p))
                ++p;
            continue;
        }
        if (*q != '%') {
            if (p >= end || *p != *q)
                return false;
            ++p;
            continue;
        }
        ++q;
        bool ok = true;
        switch (*q) {
        case 'm': ok = readNumber(p, end, 2, 1, 12, f.month); break;
        case 'd': ok = readNumber(p, end, 2, 1, 31, f.day); break;
        case 'Y': ok = readNumber(p, end, 4, 0, 9999, f.year); break;
        case 'H': ok = readNumber(p, end, 2, 0, 23, f.hour); break;
        case 'M': ok = readNumber(p, end, 2, 0, 59, f.minute); break;
        case 'S': ok = readNumber(p, end, 2, 0, 61, f.second); break;
        case '%': ok = p < end && *p == '%'; ++p; break;
        default: return false;   // unsupported directive (or a lone % at the end)
        }
        if (!ok)
            return false;
    }
    out = f;
    return true;
}

namespace {

// Days from 1970-01-01 to the given civil date (proleptic Gregorian).
qint64 daysFromCivil(qint64 y, int m, int d)
{
    y -= m <= 2;
    const qint64 era = (y >= 0 ? y : y - 399) / 400;
    const qint64 yoe = y - era * 400;
    const qint64 doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const qint64 doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

// Seconds the local clock is ahead of UTC at instant t; false when the C
// library cannot break t down.
bool utcOffset(qint64 t, qint64 &offset)
{
    const std::time_t tt = static_cast<std::time_t>(t);
    if (static_cast<qint64>(tt) != t)
        return false;
    std::tm tm{};
#ifdef _WIN32
    if (localtime_s(&tm, &tt) != 0)
        return false;
#else
    if (!localtime_r(&tt, &tm))
        return false;
#endif
    const qint64 local = daysFromCivil(qint64(tm.tm_year) + 1900, tm.tm_mon + 1, tm.tm_mday) * 86400
            + tm.tm_hour * 3600 + tm.tm_min * 60 + tm.tm_sec;
    offset = local - t;
    return true;
}

// The local time as if it were UTC.
qint64 wallSeconds(const StampFields &f)
{
    return daysFromCivil(f.year, f.month, f.day) * 86400 + f.hour * 3600 + f.minute * 60 + f.second;
}

} // namespace

// mktime alone decides a repeated local time (the hour the clocks go back)
// by the daylight saving flag of whatever it converted before, so the same
// text could give two instants. Every instant whose local time is the given
// one is found from the UTC offsets around it. A local time that does not
// exist (the hour skipped when the clocks go forward) keeps mktime's answer.
bool localInstants(const StampFields &f, qint64 &earlier, qint64 &later)
{
    std::tm tm{};
    tm.tm_year = f.year - 1900;
    tm.tm_mon = f.month - 1;
    tm.tm_mday = f.day;
    tm.tm_hour = f.hour;
    tm.tm_min = f.minute;
    tm.tm_sec = f.second;
    tm.tm_isdst = -1;
    const qint64 guess = static_cast<qint64>(std::mktime(&tm));
    if (guess == -1) {
        earlier = later = -1;
        return false;
    }

    // An instant t has this local time when t + offset(t) equals it.
    const qint64 wall = wallSeconds(f);
    earlier = later = guess;
    bool found = false;
    for (const qint64 probe : {guess - 86400, guess, guess + 86400}) {
        qint64 offset;
        if (!utcOffset(probe, offset))
            continue;
        const qint64 t = wall - offset;
        qint64 check;
        if (utcOffset(t, check) && check == offset) {
            earlier = found ? std::min(earlier, t) : t;
            later = found ? std::max(later, t) : t;
            found = true;
        }
    }
    return true;
}

qint64 localSeconds(const StampFields &f)
{
    qint64 earlier, later;
    localInstants(f, earlier, later);
    return earlier;
}

TimestampCache::TimestampCache(const char *format)
    : format(format), usualFormat(std::strcmp(format, "%m/%d/%Y %H:%M:%S") == 0)
{
}

namespace {

bool digit(char c)
{
    return c >= '0' && c <= '9';
}

int twoDigits(const char *p)
{
    return (p[0] - '0') * 10 + (p[1] - '0');
}

// "MM/DD/YYYY HH:MM:SS" as the log writes it, read as scanTimestamp reads it
// with the format "%m/%d/%Y %H:%M:%S"; false for any other text.
bool scanUsualStamp(const char *t, std::size_t length, StampFields &f)
{
    if (length < 19 || t[2] != '/' || t[5] != '/' || t[10] != ' ' || t[13] != ':' || t[16] != ':')
        return false;
    for (int i : {0, 1, 3, 4, 6, 7, 8, 9, 11, 12, 14, 15, 17, 18})
        if (!digit(t[i]))
            return false;
    f.month = twoDigits(t);
    f.day = twoDigits(t + 3);
    f.year = twoDigits(t + 6) * 100 + twoDigits(t + 8);
    f.hour = twoDigits(t + 11);
    f.minute = twoDigits(t + 14);
    f.second = twoDigits(t + 17);
    return f.month >= 1 && f.month <= 12 && f.day >= 1 && f.day <= 31 && f.hour <= 23
            && f.minute <= 59 && f.second <= 61;
}

} // namespace

qint64 TimestampCache::seconds(const char *text, std::size_t length)
{
    // Another time of the day just read, on a day without a clock change.
    if (dayText[0] && dayLinear && length >= 19 && std::memcmp(text, dayText, 11) == 0
            && text[13] == ':' && text[16] == ':' && digit(text[11]) && digit(text[12])
            && digit(text[14]) && digit(text[15]) && digit(text[17]) && digit(text[18])) {
        const int h = twoDigits(text + 11);
        const int m = twoDigits(text + 14);
        const int sec = twoDigits(text + 17);
        if (h <= 23 && m <= 59 && sec <= 59)
            return dayStart + h * 3600 + m * 60 + sec;
    }
    StampFields f;
    const bool usual = usualFormat && scanUsualStamp(text, length, f);
    if (!usual && !scanTimestamp(text, length, format, f))
        return -1;
    if (f.second > 59)   // leap second texts roll into the next minute: no shortcut
        return perStamp(f);
    // Whether [first, last] of one local day or hour maps to instants one
    // after the other, each local time once: then its start is enough.
    const auto linear = [](const StampFields &first, const StampFields &last, qint64 span, qint64 &start) {
        qint64 a, a2, b, b2;
        if (!localInstants(first, a, a2) || !localInstants(last, b, b2))
            return false;
        start = a;
        return a == a2 && b == b2 && b - a == span;
    };
    if (!(haveDay && f.day == day && f.month == month && f.year == year)) {
        StampFields first = f;
        first.hour = 0;
        first.minute = 0;
        first.second = 0;
        StampFields last = f;
        last.hour = 23;
        last.minute = 59;
        last.second = 59;
        haveDay = true;
        year = f.year;
        month = f.month;
        day = f.day;
        dayLinear = linear(first, last, 86399, dayStart);
        haveHour = false;
        dayText[0] = 0;
        if (usual)
            std::memcpy(dayText, text, 11);
    }
    if (dayLinear)
        return dayStart + f.hour * 3600 + f.minute * 60 + f.second;
    // A day on which the clocks change: the offset is fixed within each hour
    // but the one of the change.
    if (!(haveHour && f.hour == hour)) {
        StampFields first = f;
        first.minute = 0;
        first.second = 0;
        StampFields last = f;
        last.minute = 59;
        last.second = 59;
        if (!linear(first, last, 3599, hourStart)) {
            haveHour = false;
            return perStamp(f);
        }
        haveHour = true;
        hour = f.hour;
    }
    return hourStart + f.minute * 60 + f.second;
}

qint64 TimestampCache::perStamp(const StampFields &f)
{
    qint64 earlier, later;
    if (!localInstants(f, earlier, later) || earlier == later)
        return earlier;
    const qint64 wall = wallSeconds(f);
    const qint64 wallDay = daysFromCivil(f.year, f.month, f.day);
    if (wallDay != foldDay) {
        foldDay = wallDay;
        foldLatest = wall;
        foldLater = false;
    } else if (!foldLater) {
        if (wall < foldLatest - foldStepBack)
            foldLater = true;   // the clocks went back
        else
            foldLatest = std::max(foldLatest, wall);
    }
    return foldLater ? later : earlier;
}
