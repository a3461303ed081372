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
// For the command-line tools, where a labels file is asked for by name: false
// (and `settings` untouched) when `filePath` is not a readable file.
bool readLabelsFile(const QString &filePath, LabelSettings &settings);
void writeSettings(const LabelSettings &settings, const QString &filePath);
