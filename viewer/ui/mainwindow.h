#pragma once

#include "labelsettings.h"

#include <QMainWindow>

namespace Ui {
class MainWindow;
}

class Dashboard;

// The viewer's only window: menus, the dashboard as central widget, and the
// key label settings read from conf.ini beside the program.
class MainWindow : public QMainWindow
{
    Q_OBJECT

public:
    explicit MainWindow(QWidget *parent = nullptr);
    ~MainWindow() override;

    Dashboard *dashboardWidget() const { return dashboard; }
    const LabelSettings &currentLabelSettings() const { return labelSettings; }

    // conf.ini in the program's directory.
    static QString settingsFilePath();

private slots:
    void promptForLogFile();
    void showAboutDialog();
    void openSettingsDialog();
    void updateDashboardLabels();
    void showUserUsageDialog();

private:
    Ui::MainWindow *ui;
    Dashboard *dashboard;
    LabelSettings labelSettings;
};
