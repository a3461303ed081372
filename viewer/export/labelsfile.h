#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QtGlobal>

class KeyNames;

// The labels file (the viewer's conf.ini) while the exporter serves: read
// again when it has changed, so that new labels and seats show in the next
// scrape without a restart.
class LabelsFile
{
public:
    // An empty path: no labels file.
    explicit LabelsFile(const QByteArray &path = QByteArray());

    // Reads the file into `names` (labels and seats) when its size or time
    // of modification differ from those of the last read. A file that is
    // missing or unreadable keeps what was read before (an editor that
    // replaces the file leaves it missing for a moment). True when `names`
    // took a new read.
    bool reloadIfChanged(KeyNames &names);

private:
    QByteArray path;
    qint64 size = -1;
    QDateTime modified;
};
