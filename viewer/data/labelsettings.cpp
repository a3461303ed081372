#include "labelsettings.h"

#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStringList>

namespace {

const QString kMainGroup = QStringLiteral("main");
const QString kSerialMapGroup = QStringLiteral("SerialMap");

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
    if (!file.allKeys().isEmpty() && !groups.contains(kMainGroup) && !groups.contains(kSerialMapGroup))
        return SettingsProblem::NoSettings;
    return SettingsProblem::None;
}

} // namespace

LabelSettings readSettings(const QString &filePath, SettingsProblem *problem)
{
    QSettings file(filePath, QSettings::IniFormat);
    LabelSettings settings;
    file.beginGroup(kMainGroup);
    settings.enableSerialLabelMap = file.value(QStringLiteral("EnableSerialLabelMap"), false).toBool();
    file.endGroup();
    file.beginGroup(kSerialMapGroup);
    const QStringList serials = file.childKeys();
    for (const QString &serial : serials)
        settings.serialMap.insert(serial, file.value(serial, QString()).toString());
    file.endGroup();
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
    file.clear();
    file.beginGroup(kMainGroup);
    file.setValue(QStringLiteral("EnableSerialLabelMap"), settings.enableSerialLabelMap);
    file.endGroup();
    file.beginGroup(kSerialMapGroup);
    for (auto it = settings.serialMap.cbegin(); it != settings.serialMap.cend(); ++it)
        file.setValue(it.key(), it.value());
    file.endGroup();
    file.sync();
    // A format error here is the old content's, which has been replaced.
    return file.status() == QSettings::AccessError ? SettingsProblem::NotWritten : SettingsProblem::None;
}
