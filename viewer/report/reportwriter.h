#pragma once

#include <QByteArray>
#include <QtGlobal>

struct BusyReport;
struct SeatNeedReport;
struct UsageReport;

// Seconds as hours with two decimals, rounded half up ("1.50").
QByteArray hoursText(qint64 seconds);

// A CSV field, quoted when it holds a comma, a quote, a carriage return or a
// line feed (quotes inside doubled).
QByteArray csvField(const QByteArray &field);

// Header line, then one line per period and key (periods in order, keys in
// the report's order); lines end in CR LF.
QByteArray csvReport(const UsageReport &report);

// Per key: a title, an aligned table of its periods and a one-line summary.
QByteArray textReport(const UsageReport &report);

// `part` as a share of `whole` with four decimals, rounded half up
// ("0.0417"); "0.0000" when `whole` is 0.
QByteArray shareText(qint64 part, qint64 whole);

// `part` as a percentage of `whole` with one decimal, rounded half up
// ("12.5"); "0.0" when `whole` is 0.
QByteArray percentText(qint64 part, qint64 whole);

// Seat need: header line, then per key (the report's order) one line per
// seat count, ascending; lines end in CR LF.
QByteArray csvSeatNeed(const SeatNeedReport &report);

// Seat need per key: a title, an aligned table of the seat counts and the
// seats that cover 95 %, 99 % and 100 % of the time in use.
QByteArray textSeatNeed(const SeatNeedReport &report);

// Busy hours: header line, then per key (the report's order) one line per
// weekday (1 Monday to 7 Sunday) and hour, the hours at the limit empty
// when the key's seats are not known; lines end in CR LF.
QByteArray csvBusy(const BusyReport &report);

// Busy hours per key: a title, a grid of the peaks by weekday and hour and,
// when the key's seats are known, one of the hours at the limit.
QByteArray textBusy(const BusyReport &report);
