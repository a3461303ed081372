#pragma once

#include <QByteArray>
#include <QDate>
#include <QtGlobal>

// The local calendar of the time zone the log is read in, by the same rules
// as the log's time stamps: a local time that occurs twice is the earlier
// instant; one that the clocks skip is the C library's answer.

// Seconds since the epoch of the local time `hour`:`minute` on `date`; -1
// when the C library cannot convert it.
qint64 localInstant(const QDate &date, int hour = 0, int minute = 0);

// The local date of an instant (invalid when it cannot be broken down).
QDate localDate(qint64 t);

// The local hour that holds an instant: its weekday (1 Monday to 7 Sunday),
// its hour (0 to 23) and the instant the next local hour begins (on the
// night the clocks go back the same hour comes twice, each an hour long; on
// the night they go forward the skipped hour never comes). False when the
// instant cannot be broken down.
bool localHour(qint64 t, int &weekday, int &hour, qint64 &next);

// "YYYY-MM-DD HH:MM:SS" of an instant, local time.
QByteArray localStamp(qint64 t);

// A date option of the command-line tools: "YYYY-MM-DD" or "YYYY-MM-DD HH:MM",
// local time. A date alone is the start of that day, or with `endOfDay` the
// start of the next one. False when the text is not such a date or time.
bool parseDateOption(const QByteArray &text, bool endOfDay, qint64 &seconds);

// An argument of the command-line tools as "--name=VALUE" (true, with
// `name` and `value` set) or anything else (false; `name` is the whole
// argument and `value` empty, the value being the next argument).
bool splitOption(const QByteArray &arg, QByteArray &name, QByteArray &value);
