#pragma once

#include <QByteArray>
#include <QtGlobal>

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
