#include "labelsettings.h"

#include <QFileInfo>
#include <QSettings>
#include <QStringList>

LabelSettings readSettings(const QString &filePath)
{
    QSettings file(filePath, QSettings::IniFormat);
    LabelSettings settings;
    file.beginGroup(QStringLiteral("main"));
    settings.enableSerialLabelMap = file.value(QStringLiteral("EnableSerialLabelMap"), false).toBool();
    file.endGroup();
    file.beginGroup(QStringLiteral("SerialMap"));
    const QStringList serials = file.childKeys();
    for (const QString &serial : serials)
        settings.serialMap.insert(serial, file.value(serial, QString()).toString());
    file.endGroup();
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

void writeSettings(const LabelSettings &settings, const QString &filePath)
{
    QSettings file(filePath, QSettings::IniFormat);
    file.clear();
    file.beginGroup(QStringLiteral("main"));
    file.setValue(QStringLiteral("EnableSerialLabelMap"), settings.enableSerialLabelMap);
    file.endGroup();
    file.beginGroup(QStringLiteral("SerialMap"));
    for (auto it = settings.serialMap.cbegin(); it != settings.serialMap.cend(); ++it)
        file.setValue(it.key(), it.value());
    file.endGroup();
    file.sync();
}
