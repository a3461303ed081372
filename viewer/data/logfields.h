#pragma once

#include "usagesample.h"

#include <QByteArray>
#include <QHash>
#include <QVector>
#include <QtGlobal>

#include <iosfwd>

// Small reading helpers of the key server log parser.

// Reads one line (up to the next line feed; a carriage return in front of it
// belongs to the line end) and returns its non-empty pieces between
// `delimiter` characters, in order.
QVector<QByteArray> readFields(std::istream &in, char delimiter);

// The text without leading and trailing spaces and tabs.
QByteArray trimmed(const QByteArray &text);

// Reads `text` with a strptime-like `format` (%m %d %Y %H %M %S %% and
// literal characters; a blank in the format matches any run of blanks) as
// local time and returns whole seconds since the epoch, or -1 when the text
// does not match the format.
qint64 parseTimestamp(const QByteArray &text, const char *format);

// The clients of every key summed client by client. With two or more keys
// the key "total" is left out; with one key that key is used whatever its name.
ClientMap combinedActive(const QHash<QByteArray, ClientMap> &activeByKey);
