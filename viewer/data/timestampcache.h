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
// fails. A local time that occurs twice (the clocks go back) is always the
// earlier instant, the one still on daylight time, whatever was converted
// before; a local time that the clocks skip gets mktime's answer.
qint64 localSeconds(const StampFields &fields);

// Converts log time stamps to seconds since the epoch. Consecutive log lines
// share the date, so the local time of the start of the day is computed once
// and reused when the UTC offset is the same all day; on a day when the
// clocks change the same is done per hour, and an hour that contains the
// change is converted per stamp. The result depends only on the text.
class TimestampCache
{
public:
    explicit TimestampCache(const char *format);

    qint64 seconds(const char *text, std::size_t length);

private:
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
};
