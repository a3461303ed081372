#pragma once

#include <QByteArray>
#include <QSet>
#include <QString>

class QSettings;

// What the main window keeps of itself from one run to the next, per user
// (not in conf.ini, which holds the labels shared by everyone who runs the
// program from its folder).
struct WindowState
{
    QByteArray geometry;          // QWidget::saveGeometry: size, place, maximised
    QByteArray splitter;          // QSplitter::saveState of the pie/plot splitter
    QSet<QByteArray> hiddenKeys;  // keys whose lines are hidden
    qint64 presetSeconds = 0;     // the range preset chosen last; 0: none kept
    QString lastLog;              // the log opened last with File > Open Log File
};

WindowState readWindowState(QSettings &settings);
void writeWindowState(QSettings &settings, const WindowState &state);
