#pragma once

#include <QHash>
#include <QString>

// What the viewer keeps in conf.ini beside the program: one member per group
// of the file. A group is read and written as a whole by readSettings() and
// writeSettings(), so a further group is a member here and one line in each.
//
//   [main]       EnableSerialLabelMap=true|false
//   [SerialMap]  <key serial>=<label>
//   [Seats]      <key serial>=<seats owned>
struct LabelSettings
{
    // Key serial labels shown in the chart legend.
    bool enableSerialLabelMap = false;
    QHash<QString, QString> serialMap;
    // Seats owned per key serial, for the keys whose count is known (at
    // least 1). A key without an entry has an unknown count; so has one
    // whose value in the file is 0, negative or not a whole number.
    QHash<QString, int> seats;
};

// What went wrong with the settings file, if anything. A missing file is
// no problem: it reads as the defaults.
enum class SettingsProblem
{
    None,
    NotReadable,    // there, but not a file that can be read (a folder, say)
    NotIniFormat,   // not INI text (binary data, say)
    NoSettings,     // INI text, but with none of the groups "main", "SerialMap" and "Seats"
    NotWritten,     // could not be written (a folder, a read-only folder or file)
};

// A file with a problem reads as the defaults as far as it cannot be read.
LabelSettings readSettings(const QString &filePath, SettingsProblem *problem = nullptr);
// For the command-line tools, where a labels file is asked for by name: false
// (and `settings` untouched) when `filePath` is not a readable file.
bool readLabelsFile(const QString &filePath, LabelSettings &settings);
// Rewrites the whole file (its groups are those of LabelSettings); NotWritten
// when it could not.
SettingsProblem writeSettings(const LabelSettings &settings, const QString &filePath);

// A seat count as the file holds it: the count, or 0 (unknown) for a value
// that is not a whole number of at least 1.
int seatCountFromText(const QString &text);
