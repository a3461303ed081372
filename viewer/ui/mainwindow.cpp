#include "mainwindow.h"

#include "aboutdialog.h"
#include "dashboard.h"
#include "daterangeselectionwidget.h"
#include "optionsdialog.h"
#include "piechart.h"
#include "ui_mainwindow.h"
#include "seatneeddialog.h"
#include "timeseriesplot.h"
#include "usagehistorydialog.h"
#include "windowstate.h"

#include "displaytext.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QProgressBar>
#include <QSettings>
#include <QShortcut>
#include <QSplitter>

namespace {

// A path as the user's system writes it, cut to a length a status bar can show.
QString shownPath(const QString &path)
{
    return displayText(QDir::toNativeSeparators(path), 256);
}

QString readProblemText(SettingsProblem problem, const QString &path)
{
    switch (problem) {
    case SettingsProblem::None:
    case SettingsProblem::NotWritten:
        break;
    case SettingsProblem::NotReadable:
        return MainWindow::tr("Settings not read: %1 cannot be read. Labels are off.").arg(shownPath(path));
    case SettingsProblem::NotIniFormat:
        return MainWindow::tr("Settings not read: %1 is not an INI file. Labels are off until the settings "
                              "are saved.")
            .arg(shownPath(path));
    case SettingsProblem::NoSettings:
        return MainWindow::tr("Settings not read: %1 holds no labels. Labels are off until the settings are "
                              "saved.")
            .arg(shownPath(path));
    }
    return QString();
}

QString saveProblemText(const QString &path)
{
    const QFileInfo file(path);
    const QFileInfo folder(file.absolutePath());
    QString why;
    if (file.isDir())
        why = MainWindow::tr("it is a folder");
    else if (file.exists() && !file.isWritable())
        why = MainWindow::tr("the file is read-only");
    else if (!folder.isDir())
        why = MainWindow::tr("its folder cannot be made");
    else if (!folder.isWritable())
        why = MainWindow::tr("its folder is read-only");
    else
        why = MainWindow::tr("it could not be written");
    return MainWindow::tr("Settings not saved to %1: %2. The new labels apply until the program ends.")
        .arg(shownPath(path), why);
}

} // namespace

MainWindow::MainWindow(QWidget *parent, std::unique_ptr<QSettings> state)
    : QMainWindow(parent)
    , ui(new Ui::MainWindow)
    , dashboard(nullptr)
    , windowState(std::move(state))
{
    ui->setupUi(this);

    WindowState kept;
    if (windowState)
        kept = readWindowState(*windowState);
    // The log the user opened last, while it is there.
    QString startLog;
    if (!kept.lastLog.isEmpty()) {
        if (QFileInfo(kept.lastLog).isFile())
            startLog = kept.lastLog;
        else
            notices.insert(Notice::LastLog, tr("The log opened last, %1, is not there; the default log is read "
                                               "instead.")
                                                .arg(shownPath(kept.lastLog)));
    }
    dashboard = new Dashboard(nullptr, startLog);
    setCentralWidget(dashboard);

    noticeLabel = new QLabel();
    noticeLabel->setObjectName(QStringLiteral("noticeLabel"));
    noticeLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // A long notice is cut at the window's edge, never widens the window;
    // its tooltip has the whole of it.
    noticeLabel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    loadLabel = new QLabel();
    loadBar = new QProgressBar();
    loadBar->setRange(0, 100);
    loadBar->setMaximumWidth(240);
    statusBar()->addWidget(noticeLabel, 1);
    statusBar()->addWidget(loadLabel, 1);
    statusBar()->addPermanentWidget(loadBar);
    LogService *log = dashboard->logService();
    connect(log, &LogService::loadProgress, this, &MainWindow::showLoadProgress);
    // After the dashboard's own connection: it has taken the answer in.
    connect(log, &LogService::answered, this, &MainWindow::logAnswered);

    updateTitle();

    SettingsProblem problem = SettingsProblem::None;
    labelSettings = readSettings(settingsFilePath(), &problem);
    setNotice(Notice::Settings, readProblemText(problem, settingsFilePath()));
    updateDashboardLabels();

    connect(ui->actionExit, &QAction::triggered, this, &QWidget::close);
    connect(ui->actionAbout, &QAction::triggered, this, &MainWindow::showAboutDialog);
    connect(ui->actionLogFile, &QAction::triggered, this, &MainWindow::promptForLogFile);
    connect(ui->actionReloadLog, &QAction::triggered, this, [this] {
        const QString path = dashboard->logFileName();
        if (!path.isEmpty())
            dashboard->setLogFile(path);
    });
    connect(ui->actionSettings, &QAction::triggered, this, &MainWindow::openSettingsDialog);
    connect(ui->actionUserUsage, &QAction::triggered, this, &MainWindow::showUserUsageDialog);
    connect(ui->actionSeatNeed, &QAction::triggered, this, &MainWindow::showSeatNeedDialog);
    setUpKeyboard();

    if (windowState)
        restoreWindowState(kept);
    updateStatusBar();
}

MainWindow::~MainWindow()
{
    delete ui;
}

QString MainWindow::settingsFilePath()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/conf.ini");
}

std::unique_ptr<QSettings> MainWindow::userWindowState()
{
    return std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("VARDEN"),
                                       QStringLiteral("tallyscope"));
}

void MainWindow::setUpKeyboard()
{
    // The range presets in the menu bar too, where their shortcuts show.
    QMenu *range = ui->menuView->addMenu(tr("&Range"));
    range->setObjectName(QStringLiteral("menuRange"));
    range->addActions(dashboard->dateRange()->presetMenu()->actions());

    // F10 opens the first menu, as in most desktops; Alt and the underlined
    // letters reach each menu.
    auto *menuKey = new QShortcut(QKeySequence(Qt::Key_F10), this);
    connect(menuKey, &QShortcut::activated, this,
            [this] { ui->menubar->setActiveAction(ui->menuFile->menuAction()); });

    // Tab goes from top to bottom: the pie (whose context menu key offers
    // "Show latest"), the range bar and its custom range box when open, and
    // the plot's key list when it is shown. The plot itself has nothing for
    // the keyboard.
    dashboard->plot()->setFocusPolicy(Qt::NoFocus);
    QWidget *previous = dashboard->pie();
    for (const char *name : {"presetButton", "zoomOutButton", "fromEdit", "toEdit", "applyButton", "cancelButton"}) {
        if (auto *next = dashboard->dateRange()->findChild<QWidget *>(QLatin1String(name))) {
            setTabOrder(previous, next);
            previous = next;
        }
    }
    setTabOrder(previous, dashboard->plot()->keyList());
}

void MainWindow::restoreWindowState(const WindowState &state)
{
    if (!state.geometry.isEmpty())
        restoreGeometry(state.geometry);
    if (auto *splitter = dashboard->findChild<QSplitter *>(); splitter && !state.splitter.isEmpty())
        splitter->restoreState(state.splitter);
    dashboard->plot()->setHiddenSeriesKeys(state.hiddenKeys);
    if (state.presetSeconds > 0)
        dashboard->dateRange()->choosePreset(state.presetSeconds);
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    if (windowState) {
        WindowState state = readWindowState(*windowState);
        state.geometry = saveGeometry();
        if (auto *splitter = dashboard->findChild<QSplitter *>())
            state.splitter = splitter->saveState();
        state.hiddenKeys = dashboard->plot()->hiddenSeriesKeys();
        state.presetSeconds = dashboard->dateRange()->presetSeconds();
        // Only a log the user chose, and only once it is shown.
        if (!logOpenedByHand.isEmpty() && logOpenedByHand == dashboard->logFileName())
            state.lastLog = logOpenedByHand;
        writeWindowState(*windowState, state);
    }
    QMainWindow::closeEvent(event);
}

void MainWindow::updateTitle()
{
    // The log shown, also after another one was opened.
    const QString logName = dashboard->logFileName();
    setWindowTitle(logName.isEmpty() ? tr("VARDEN Network Log Viewer") : logName);
}

QString MainWindow::statusNotice() const
{
    return noticeLabel->text();
}

void MainWindow::setNotice(Notice about, const QString &text)
{
    if (text.isEmpty())
        notices.remove(about);
    else
        notices.insert(about, text);
    updateStatusBar();
}

void MainWindow::updateStatusBar()
{
    const QStringList texts = notices.values();
    const QString text = texts.join(QStringLiteral("  |  "));
    if (noticeLabel->text() != text) {
        noticeLabel->setText(text);
        noticeLabel->setToolTip(texts.join(QLatin1Char('\n')));
    }
    noticeLabel->setVisible(!text.isEmpty());
    loadLabel->setVisible(loading);
    loadBar->setVisible(loading);
    statusBar()->setVisible(loading || !text.isEmpty());
}

void MainWindow::promptForLogFile()
{
    QFileDialog dialog(nullptr, tr("Open Log File"), QString(), QString());
    dialog.setNameFilter(tr("Log (*.log)"));
    dialog.selectFile(dashboard->logFileName());
    if (dialog.exec() != QDialog::Accepted)
        return;
    const QStringList files = dialog.selectedFiles();
    if (files.size() == 1) {
        logOpenedByHand = files.first();
        setNotice(Notice::LastLog, QString());
        dashboard->setLogFile(files.first());
    }
}

void MainWindow::showAboutDialog()
{
    AboutDialog dialog(this);
    dialog.exec();
}

void MainWindow::openSettingsDialog()
{
    const KeyList keys = dashboard->keyList();
    OptionsDialog dialog(labelSettings, keys, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    labelSettings = dialog.currentSettings();
    const QString path = settingsFilePath();
    const bool saved = writeSettings(labelSettings, path) == SettingsProblem::None;
    setNotice(Notice::Settings, saved ? QString() : saveProblemText(path));
    updateDashboardLabels();
}

void MainWindow::updateDashboardLabels()
{
    QHash<QString, QString> labels = labelSettings.serialMap;
    if (!labelSettings.enableSerialLabelMap)
        labels.clear();
    dashboard->setKeyLabels(labels);
}

QPair<QDateTime, QDateTime> MainWindow::rangeForDialogs() const
{
    QPair<QDateTime, QDateTime> range = dashboard->displayedRange();
    // While following, the plotted range reaches an hour past the present
    // (so new samples land inside it); use can only be counted up to now.
    const QDateTime now = QDateTime::currentDateTime();
    if (dashboard->followsNow() && range.second > now)
        range.second = now;
    return range;
}

void MainWindow::showUserUsageDialog()
{
    const QPair<QDateTime, QDateTime> range = rangeForDialogs();
    UsageHistoryDialog dialog(dashboard->logService(), range.first, range.second, this);
    dialog.exec();
}

void MainWindow::showSeatNeedDialog()
{
    const QPair<QDateTime, QDateTime> range = rangeForDialogs();
    SeatNeedDialog dialog(dashboard->logService(), range.first, range.second, dashboard->keyLabels(), this);
    dialog.exec();
}

void MainWindow::showLoadProgress(quint64 ticket, qint64 bytesDone, qint64 bytesTotal)
{
    LogService *log = dashboard->logService();
    // A file read in one block needs no progress; a load that another one
    // has replaced reports nothing more.
    if (ticket != log->lastLoadTicket() || bytesDone >= bytesTotal)
        return;
    if (!loading) {
        const QString path = QString::fromUtf8(log->lastLoadPath());
        loadLabel->setText(tr("Reading %1").arg(displayText(QFileInfo(path).fileName())));
        loadLabel->setToolTip(displayText(path, 1024));
        loading = true;
        updateStatusBar();
    }
    loadBar->setValue(int(bytesDone * 100 / qMax<qint64>(bytesTotal, 1)));
}

void MainWindow::loadAnswered(quint64 ticket)
{
    if (loading && ticket == dashboard->logService()->lastLoadTicket()) {
        loading = false;
        updateStatusBar();
    }
}

void MainWindow::logAnswered(const ViewAnswer &answer)
{
    loadAnswered(answer.ticket);
    updateTitle();
    // What a read of the file found: a file of bytes without one line of
    // the key server is no log (an empty one may still become one).
    if (answer.changed && answer.kind != ViewAnswer::Query) {
        const bool noLines = answer.bytesRead > 0 && answer.eventLines == 0;
        setNotice(Notice::LogContent,
                  noLines ? tr("No log lines found in %1.").arg(shownPath(QString::fromUtf8(answer.path)))
                          : QString());
    }
}
