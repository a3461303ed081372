#pragma once

#include <QHash>
#include <QString>

// Key serial labels shown in the chart legend, stored in conf.ini.
struct LabelSettings
{
    bool enableSerialLabelMap = false;
    QHash<QString, QString> serialMap;
};

// What went wrong with the settings file, if anything. A missing file is
// no problem: it reads as the defaults.
enum class SettingsProblem
{
    None,
    NotReadable,    // there, but not a file that can be read (a folder, say)
    NotIniFormat,   // not INI text (binary data, say)
    NoSettings,     // INI text, but with neither of the groups "main" and "SerialMap"
    NotWritten,     // could not be written (a folder, a read-only folder or file)
};

// A file with a problem reads as the defaults as far as it cannot be read.
LabelSettings readSettings(const QString &filePath, SettingsProblem *problem = nullptr);
// For the command-line tools, where a labels file is asked for by name: false
// (and `settings` untouched) when `filePath` is not a readable file.
bool readLabelsFile(const QString &filePath, LabelSettings &settings);
// Rewrites the whole file; NotWritten when it could not.
SettingsProblem writeSettings(const LabelSettings &settings, const QString &filePath);
