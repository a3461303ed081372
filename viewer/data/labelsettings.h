#pragma once

#include <QHash>
#include <QString>

// Key serial labels shown in the chart legend, stored in conf.ini.
struct LabelSettings
{
    bool enableSerialLabelMap = false;
    QHash<QString, QString> serialMap;
};

LabelSettings readSettings(const QString &filePath);
void writeSettings(const LabelSettings &settings, const QString &filePath);
