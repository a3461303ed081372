#pragma once

#include <QtGlobal>

#include <cstddef>
#include <ctime>

// Broken-down time as read from a log time stamp (no normalisation yet).
struct StampFields
{
    int year = 0;
    int month = 0;   // 1..12
    int day = 0;     // 1..31
    int hour = 0;
    int minute = 0;
    int second = 0;
};

// Matches text against a strptime-like format; false when it does not match.
// Text after the last directive is ignored, as strptime does.
bool scanTimestamp(const char *text, std::size_t length, const char *format, StampFields &out);

// Local time to seconds since the epoch by the time zone rules; -1 when mktime
// fails. A local time that occurs twice (the clocks go back) is the earlier
// instant, the one still on daylight time, whatever was converted before; a
// local time that the clocks skip gets mktime's answer.
qint64 localSeconds(const StampFields &fields);

// Both instants of a local time: `earlier` as localSeconds() gives it, and
// `later`, which differs only for a local time that occurs twice. False when
// mktime fails.
bool localInstants(const StampFields &fields, qint64 &earlier, qint64 &later);

// Converts log time stamps to seconds since the epoch, in the order the log
// has them. Consecutive log lines share the date, so the local time of the
// start of the day is computed once and reused when the UTC offset is the
// same all day; on a day when the clocks change the same is done per hour,
// and an hour that contains the change is converted per stamp.
//
// The local times repeated when the clocks go back are read in file order:
// a stamp takes the earlier (daylight) instant until the log steps back
// across the change, that is, until a stamp of the repeated times lies more
// than `foldStepBack` seconds before the latest one read there (a few
// seconds of disorder between neighbouring lines do not count); from then on
// the repeated times of that day take the later (standard) instant. So the
// result depends on the stamps read before; the state is part of the
// object, and a copy continues from where the original was.
class TimestampCache
{
public:
    static constexpr int foldStepBack = 60;

    explicit TimestampCache(const char *format);

    qint64 seconds(const char *text, std::size_t length);

private:
    qint64 perStamp(const StampFields &f);

    const char *format;
    bool usualFormat;   // the log's own format: its usual texts are read directly
    bool haveDay = false;
    bool dayLinear = false;
    int year = 0, month = 0, day = 0;
    qint64 dayStart = 0;
    char dayText[11] = {};   // "MM/DD/YYYY " of the day, when read in that layout
    bool haveHour = false;
    int hour = 0;
    qint64 hourStart = 0;

    // The repeated local times read last: their day (days since 1970-01-01
    // of the local date), the latest of them read while on the earlier
    // pass (local time as if it were UTC), and whether the log has stepped
    // back to the later pass.
    qint64 foldDay = -1;
    qint64 foldLatest = 0;
    bool foldLater = false;
};
