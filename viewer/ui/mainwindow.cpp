#include "mainwindow.h"

#include "aboutdialog.h"
#include "dashboard.h"
#include "optionsdialog.h"
#include "ui_mainwindow.h"
#include "usagehistorydialog.h"

#include <QCoreApplication>
#include <QFileDialog>

MainWindow::MainWindow(QWidget *parent)
    : QMainWindow(parent)
    , ui(new Ui::MainWindow)
    , dashboard(nullptr)
{
    ui->setupUi(this);

    dashboard = new Dashboard();
    setCentralWidget(dashboard);

    statusBar()->hide();

    const QString logName = dashboard->logFileName();
    setWindowTitle(logName.isEmpty() ? tr("VARDEN Network Log Viewer") : logName);

    labelSettings = readSettings(settingsFilePath());
    updateDashboardLabels();

    connect(ui->actionExit, &QAction::triggered, this, &QWidget::close);
    connect(ui->actionAbout, &QAction::triggered, this, &MainWindow::showAboutDialog);
    connect(ui->actionLogFile, &QAction::triggered, this, &MainWindow::promptForLogFile);
    connect(ui->actionSettings, &QAction::triggered, this, &MainWindow::openSettingsDialog);
    connect(ui->actionUserUsage, &QAction::triggered, this, &MainWindow::showUserUsageDialog);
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
    const KeyList keys = dashboard->logData().keyList();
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

void MainWindow::showUserUsageDialog()
{
    const QPair<QDateTime, QDateTime> range = dashboard->displayedRange();
    UsageHistoryDialog dialog(dashboard->logFileName(), range.first, range.second, this);
    dialog.exec();
}
