/*
 * Reads and writes the viewer's INI settings through QSettings. readSettings() fills a
 * LabelSettings group by group, then classifies the file with readProblem(). writeSettings()
 * clears the file and writes every group back. readLabelsFile() reads only after checking that the
 * path is a readable file. Seat counts pass through seatCountFromText(), so only whole numbers of
 * at least 1 are kept.
 */
#include "labelsettings.h"

#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStringList>

namespace {

const QString mainGroup = QStringLiteral("main");
const QString labelsGroup = QStringLiteral("SerialMap");
const QString seatsGroup = QStringLiteral("Seats");

// A missing file is no problem. A folder, an access error or a file that cannot be opened is
// NotReadable before its format is looked at. A file with keys but none of the three groups is
// NoSettings, while an empty file passes.
SettingsProblem readProblem(const QSettings &file, const QString &filePath)
{
    const QFileInfo info(filePath);
    if (!info.exists())
        return SettingsProblem::None;
    QFile probe(filePath);
    if (info.isDir() || file.status() == QSettings::AccessError || !probe.open(QIODevice::ReadOnly))
        return SettingsProblem::NotReadable;
    if (file.status() == QSettings::FormatError)
        return SettingsProblem::NotIniFormat;
    const QStringList groups = file.childGroups();
    if (!file.allKeys().isEmpty() && !groups.contains(mainGroup) && !groups.contains(labelsGroup)
        && !groups.contains(seatsGroup))
        return SettingsProblem::NoSettings;
    return SettingsProblem::None;
}

// Every key of a group with its value as text, handed to `take`. A value
// written by hand with commas and no quotes reads as a list: its parts are
// joined again (a label "Lab, north" stays whole).
template <typename Take>
void readGroup(QSettings &file, const QString &group, Take take)
{
    file.beginGroup(group);
    const QStringList keys = file.childKeys();
    for (const QString &key : keys) {
        const QVariant value = file.value(key);
        take(key, value.userType() == QMetaType::QStringList ? value.toStringList().join(QStringLiteral(", "))
                                                             : value.toString());
    }
    file.endGroup();
}

template <typename Value>
void writeGroup(QSettings &file, const QString &group, const QHash<QString, Value> &entries)
{
    file.beginGroup(group);
    for (auto it = entries.cbegin(); it != entries.cend(); ++it)
        file.setValue(it.key(), it.value());
    file.endGroup();
}

} // namespace

int seatCountFromText(const QString &text)
{
    bool ok = false;
    // Surrounding spaces are ignored: " 3 " gives 3, while "2.5", "0" and "-1" give 0.
    const int n = text.trimmed().toInt(&ok);
    return ok && n >= 1 ? n : 0;
}

LabelSettings readSettings(const QString &filePath, SettingsProblem *problem)
{
    QSettings file(filePath, QSettings::IniFormat);
    LabelSettings settings;
    file.beginGroup(mainGroup);
    settings.enableSerialLabelMap = file.value(QStringLiteral("EnableSerialLabelMap"), false).toBool();
    file.endGroup();
    readGroup(file, labelsGroup, [&settings](const QString &serial, const QString &label) {
        settings.serialMap.insert(serial, label);
    });
    readGroup(file, seatsGroup, [&settings](const QString &serial, const QString &count) {
        const int n = seatCountFromText(count);
        if (n > 0)
            settings.seats.insert(serial, n);
    });
    // The problem is judged after reading, so a file with a problem still yields the defaults plus
    // whatever QSettings could read from it.
    if (problem)
        *problem = readProblem(file, filePath);
    return settings;
}

bool readLabelsFile(const QString &filePath, LabelSettings &settings)
{
    const QFileInfo info(filePath);
    if (!info.isFile() || !info.isReadable())
        return false;
    settings = readSettings(info.filePath());
    return true;
}

SettingsProblem writeSettings(const LabelSettings &settings, const QString &filePath)
{
    if (QFileInfo(filePath).isDir())
        return SettingsProblem::NotWritten;
    QSettings file(filePath, QSettings::IniFormat);
    // Clearing first drops keys and groups the settings no longer hold, so the file ends with
    // exactly the groups written.
    file.clear();
    file.beginGroup(mainGroup);
    file.setValue(QStringLiteral("EnableSerialLabelMap"), settings.enableSerialLabelMap);
    file.endGroup();
    writeGroup(file, labelsGroup, settings.serialMap);
    writeGroup(file, seatsGroup, settings.seats);
    // sync() writes the file now, so status() tells whether the write worked.
    file.sync();
    // A format error here is the old content's, which has been replaced.
    return file.status() == QSettings::AccessError ? SettingsProblem::NotWritten : SettingsProblem::None;
}
