#include "mainwindow.h"

#include "aboutdialog.h"
#include "dashboard.h"
#include "optionsdialog.h"
#include "ui_mainwindow.h"
#include "seatneeddialog.h"
#include "usagehistorydialog.h"

#include "displaytext.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>

MainWindow::MainWindow(QWidget *parent)
    : QMainWindow(parent)
    , ui(new Ui::MainWindow)
    , dashboard(nullptr)
{
    ui->setupUi(this);

    dashboard = new Dashboard();
    setCentralWidget(dashboard);

    statusBar()->hide();
    loadLabel = new QLabel();
    loadBar = new QProgressBar();
    loadBar->setRange(0, 100);
    loadBar->setMaximumWidth(240);
    statusBar()->addWidget(loadLabel, 1);
    statusBar()->addPermanentWidget(loadBar);
    LogService *log = dashboard->logService();
    connect(log, &LogService::loadProgress, this, &MainWindow::showLoadProgress);
    connect(log, &LogService::answered, this,
            [this](const ViewAnswer &answer) { loadAnswered(answer.ticket); });

    const QString logName = dashboard->logFileName();
    setWindowTitle(logName.isEmpty() ? tr("VARDEN Network Log Viewer") : logName);

    labelSettings = readSettings(settingsFilePath());
    updateDashboardLabels();

    connect(ui->actionExit, &QAction::triggered, this, &QWidget::close);
    connect(ui->actionAbout, &QAction::triggered, this, &MainWindow::showAboutDialog);
    connect(ui->actionLogFile, &QAction::triggered, this, &MainWindow::promptForLogFile);
    connect(ui->actionSettings, &QAction::triggered, this, &MainWindow::openSettingsDialog);
    connect(ui->actionUserUsage, &QAction::triggered, this, &MainWindow::showUserUsageDialog);
    connect(ui->actionSeatNeed, &QAction::triggered, this, &MainWindow::showSeatNeedDialog);
}

MainWindow::~MainWindow()
{
    delete ui;
}

QString MainWindow::settingsFilePath()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/conf.ini");
}

void MainWindow::promptForLogFile()
{
    QFileDialog dialog(nullptr, QString(), QString(), QString());
    dialog.setNameFilter(tr("Log (*.log)"));
    dialog.selectFile(dashboard->logFileName());
    if (dialog.exec() != QDialog::Accepted)
        return;
    const QStringList files = dialog.selectedFiles();
    if (files.size() == 1)
        dashboard->setLogFile(files.first());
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
    writeSettings(labelSettings, settingsFilePath());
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
    if (statusBar()->isHidden()) {
        const QString path = QString::fromUtf8(log->lastLoadPath());
        loadLabel->setText(tr("Reading %1").arg(displayText(QFileInfo(path).fileName())));
        loadLabel->setToolTip(displayText(path, 1024));
        statusBar()->show();
    }
    loadBar->setValue(int(bytesDone * 100 / qMax<qint64>(bytesTotal, 1)));
}

void MainWindow::loadAnswered(quint64 ticket)
{
    if (ticket == dashboard->logService()->lastLoadTicket())
        statusBar()->hide();
}
