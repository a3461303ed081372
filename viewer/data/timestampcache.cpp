#include "timestampcache.h"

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

qint64 localSeconds(const StampFields &f)
{
    std::tm tm{};
    tm.tm_year = f.year - 1900;
    tm.tm_mon = f.month - 1;
    tm.tm_mday = f.day;
    tm.tm_hour = f.hour;
    tm.tm_min = f.minute;
    tm.tm_sec = f.second;
    tm.tm_isdst = -1;
    const std::time_t t = std::mktime(&tm);
    return static_cast<qint64>(t);
}

TimestampCache::TimestampCache(const char *format)
    : format(format)
{
}

qint64 TimestampCache::seconds(const char *text, std::size_t length)
{
    StampFields f;
    if (!scanTimestamp(text, length, format, f))
        return -1;
    if (f.second > 59)   // leap second texts roll into the next minute: no shortcut
        return localSeconds(f);
    if (!(haveDay && f.day == day && f.month == month && f.year == year)) {
        StampFields first = f;
        first.hour = 0;
        first.minute = 0;
        first.second = 0;
        StampFields last = f;
        last.hour = 23;
        last.minute = 59;
        last.second = 59;
        const qint64 a = localSeconds(first);
        const qint64 b = localSeconds(last);
        haveDay = true;
        year = f.year;
        month = f.month;
        day = f.day;
        dayLinear = a != -1 && b != -1 && b - a == 86399;
        dayStart = a;
        haveHour = false;
    }
    if (dayLinear)
        return dayStart + f.hour * 3600 + f.minute * 60 + f.second;
    // A day on which the clocks change: the offset is fixed within each hour.
    if (!(haveHour && f.hour == hour)) {
        StampFields first = f;
        first.minute = 0;
        first.second = 0;
        StampFields last = f;
        last.minute = 59;
        last.second = 59;
        const qint64 a = localSeconds(first);
        const qint64 b = localSeconds(last);
        if (a == -1 || b == -1 || b - a != 3599) {
            haveHour = false;
            return localSeconds(f);
        }
        haveHour = true;
        hour = f.hour;
        hourStart = a;
    }
    return hourStart + f.minute * 60 + f.second;
}
