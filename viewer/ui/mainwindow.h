#pragma once

#include "labelsettings.h"

#include <QDateTime>
#include <QMainWindow>
#include <QMap>
#include <QPair>
#include <QSettings>

#include <memory>

namespace Ui {
class MainWindow;
}

class Dashboard;
class QLabel;
class QProgressBar;
struct ViewAnswer;
struct WindowState;

// The viewer's only window: menus, the dashboard as central widget, and the
// key label settings read from conf.ini beside the program. Failures (a
// settings file that cannot be read or written, a file without log lines)
// are told in the status bar, which shows only while it has something to say.
class MainWindow : public QMainWindow
{
    Q_OBJECT

public:
    // With `windowState`, the window takes its size and place, the splitter,
    // the hidden keys, the range preset and the log opened last by hand from
    // it, and writes them back when it closes.
    explicit MainWindow(QWidget *parent = nullptr, std::unique_ptr<QSettings> windowState = nullptr);
    ~MainWindow() override;

    Dashboard *dashboardWidget() const { return dashboard; }
    QProgressBar *loadProgressBar() const { return loadBar; }
    // What the status bar says, "" when nothing.
    QString statusNotice() const;
    const LabelSettings &currentLabelSettings() const { return labelSettings; }

    // conf.ini in the program's directory.
    static QString settingsFilePath();
    // The user's own window state: tallyscope.ini in the user's
    // configuration folder, under VARDEN.
    static std::unique_ptr<QSettings> userWindowState();

protected:
    void closeEvent(QCloseEvent *event) override;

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
    // What a notice in the status bar is about; each has at most one. They
    // are shown in this order: what explains the data shown first.
    enum class Notice { LogContent, LastLog, Settings };

    // The plotted range, ending at the present at the latest.
    QPair<QDateTime, QDateTime> rangeForDialogs() const;
    void logAnswered(const ViewAnswer &answer);
    void updateTitle();
    void setNotice(Notice about, const QString &text);
    void updateStatusBar();
    void setUpKeyboard();
    void restoreWindowState(const WindowState &state);

    Ui::MainWindow *ui;
    Dashboard *dashboard;
    LabelSettings labelSettings;
    std::unique_ptr<QSettings> windowState;
    QString logOpenedByHand;
    QMap<Notice, QString> notices;
    QLabel *noticeLabel = nullptr;
    // Shown in the status bar while a log file is being read.
    bool loading = false;
    QLabel *loadLabel = nullptr;
    QProgressBar *loadBar = nullptr;
};
