#pragma once

#include "labelsettings.h"

#include <QDateTime>
#include <QMainWindow>
#include <QPair>

namespace Ui {
class MainWindow;
}

class Dashboard;
class QLabel;
class QProgressBar;

// The viewer's only window: menus, the dashboard as central widget, and the
// key label settings read from conf.ini beside the program.
class MainWindow : public QMainWindow
{
    Q_OBJECT

public:
    explicit MainWindow(QWidget *parent = nullptr);
    ~MainWindow() override;

    Dashboard *dashboardWidget() const { return dashboard; }
    QProgressBar *loadProgressBar() const { return loadBar; }
    const LabelSettings &currentLabelSettings() const { return labelSettings; }

    // conf.ini in the program's directory.
    static QString settingsFilePath();

private slots:
    void promptForLogFile();
    void showAboutDialog();
    void openSettingsDialog();
    void updateDashboardLabels();
    void showUserUsageDialog();
    void showSeatNeedDialog();
    void showLoadProgress(quint64 ticket, qint64 bytesDone, qint64 bytesTotal);
    void loadAnswered(quint64 ticket);

private:
    // The plotted range, ending at the present at the latest.
    QPair<QDateTime, QDateTime> rangeForDialogs() const;

    Ui::MainWindow *ui;
    Dashboard *dashboard;
    LabelSettings labelSettings;
    // Shown in the status bar while a log file is being read.
    QLabel *loadLabel = nullptr;
    QProgressBar *loadBar = nullptr;
};
