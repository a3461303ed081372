/*
 * Polls one labels file by size and modification time and hands each fresh read to KeyNames.
 */
#include "labelsfile.h"

#include "keynames.h"
#include "labelsettings.h"

#include <QFileInfo>

LabelsFile::LabelsFile(const QByteArray &path)
    : path(path)
{
}

bool LabelsFile::reloadIfChanged(KeyNames &names)
{
    if (path.isEmpty())
        return false;
    const QFileInfo info(QString::fromUtf8(path));
    if (!info.isFile() || !info.isReadable())
        return false;
    if (info.size() == size && info.lastModified() == modified)
        return false;
    LabelSettings settings;
    if (!readLabelsFile(info.filePath(), settings))
        return false;
    // The stamps are kept only after a successful read, so a file that failed to read is tried
    // again on the next call.
    size = info.size();
    modified = info.lastModified();
    names.setSettings(settings);
    return true;
}
