#include "dashboard.h"
#include "logservice.h"
#include "mainwindow.h"
#include "piechart.h"
#include "timeseriesplot.h"

#include <QAction>
#include <QApplication>
#include <QChart>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPieSeries>
#include <QProgressBar>
#include <QSemaphore>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

using namespace QtCharts;

// The model answers on its own thread: wait until every request is answered.
#define SETTLE(w) QVERIFY(QTest::qWaitFor([&] { return !(w).dashboardWidget()->busy(); }, 10000))

// The program's directory holds conf.ini and the default log; these tests
// put files there and move away anything that was there before.
class TestMainWindow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void cleanupTestCase();
    void formAndMenus();
    void titleWithoutLog();
    void titleNamesDefaultLogAndStays();
    void labelsFollowFlag_data();
    void labelsFollowFlag();
    void openLogFileDialog();
    void progressWhileReading();
    void exitClosesWindow();

private:
    static QString appFile(const QString &relative)
    {
        return QCoreApplication::applicationDirPath() + "/" + relative;
    }
    static void write(const QString &path, const QByteArray &content)
    {
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            qFatal("cannot write %s", qPrintable(path));
        file.write(content);
    }

    QTemporaryDir dir;
    const QStringList owned{"conf.ini", "QuorvexServer/QuorvexServer.log"};
};

void TestMainWindow::initTestCase()
{
    qunsetenv("WINDIR");
    qunsetenv("windir");
    for (const QString &rel : owned) {
        if (QFile::exists(appFile(rel)))
            QVERIFY(QFile::rename(appFile(rel), dir.filePath(QString(rel).replace('/', '_'))));
    }
}

void TestMainWindow::cleanup()
{
    for (const QString &rel : owned)
        QFile::remove(appFile(rel));
}

void TestMainWindow::cleanupTestCase()
{
    for (const QString &rel : owned) {
        const QString saved = dir.filePath(QString(rel).replace('/', '_'));
        if (QFile::exists(saved))
            QFile::rename(saved, appFile(rel));
    }
}

void TestMainWindow::formAndMenus()
{
    MainWindow w;
    QCOMPARE(w.objectName(), QString("MainWindow"));
    QCOMPARE(w.size(), QSize(800, 600));
    QCOMPARE(w.centralWidget(), static_cast<QWidget *>(w.dashboardWidget()));
    QVERIFY(w.statusBar()->isHidden());

    QStringList layout;
    for (QAction *menuAction : w.menuBar()->actions()) {
        QStringList entries;
        for (QAction *a : menuAction->menu()->actions())
            entries << a->objectName() + "=" + a->text();
        layout << menuAction->menu()->objectName() + "=" + menuAction->text() + ": " + entries.join(", ");
    }
    QCOMPARE(layout, QStringList({"menuFile=File: actionLogFile=Open Log File, actionExit=Exit",
                                  "menuEdit=Edit: actionSettings=Settings",
                                  "menuView=View: actionUserUsage=User Usage, actionSeatNeed=Seat Need",
                                  "menuHelp=Help: actionAbout=About"}));
}

void TestMainWindow::titleWithoutLog()
{
    MainWindow w;
    QCOMPARE(w.windowTitle(), QString("VARDEN Network Log Viewer"));
    SETTLE(w);
    Dashboard *d = w.dashboardWidget();
    QVERIFY(d->plot()->chart()->series().isEmpty());
    auto *pie = qobject_cast<QPieSeries *>(d->pie()->chart()->series().value(0));
    QVERIFY(pie);
    QCOMPARE(pie->count(), 0);
    // The window says that no log was found, where it looked and what to do.
    QLabel *notice = d->noLogNotice();
    QVERIFY(!notice->isHidden());
    QVERIFY(notice->text().startsWith("No log found."));
    QVERIFY(notice->text().contains(QDir::toNativeSeparators(appFile("QuorvexServer/QuorvexServer.log"))));
    QVERIFY(notice->text().contains("File > Open Log File picks one."));
    // Until a log is open.
    const QString other = dir.filePath("other.log");
    write(other, QByteArray());
    d->setLogFile(other);
    SETTLE(w);
    QVERIFY(notice->isHidden());
}

void TestMainWindow::titleNamesDefaultLogAndStays()
{
    const QDateTime t = QDateTime::currentDateTime().addSecs(-600);
    const QByteArray logon = t.toString("MM/dd/yyyy,hh:mm:ss").toUtf8() + ",Client logon,10.0.0.5,x,PC,111\n";
    const QString defaultLog = appFile("QuorvexServer/QuorvexServer.log");
    write(defaultLog, logon);

    MainWindow w;
    QCOMPARE(w.windowTitle(), QDir::toNativeSeparators(QCoreApplication::applicationDirPath())
                                  + QDir::separator() + "QuorvexServer/QuorvexServer.log");
    SETTLE(w);
    auto *pie = qobject_cast<QPieSeries *>(w.dashboardWidget()->pie()->chart()->series().value(0));
    QCOMPARE(pie->count(), 1);

    const QString other = dir.filePath("other.log");
    write(other, QByteArray());
    w.dashboardWidget()->setLogFile(other);
    SETTLE(w);
    QCOMPARE(w.dashboardWidget()->logFileName(), other);
    QCOMPARE(w.windowTitle().endsWith("QuorvexServer/QuorvexServer.log"), true);
}

void TestMainWindow::labelsFollowFlag_data()
{
    QTest::addColumn<QByteArray>("ini");
    QTest::addColumn<int>("storedLabels");
    QTest::addColumn<int>("shownLabels");
    QTest::newRow("no file") << QByteArray() << 0 << 0;
    QTest::newRow("flag off") << QByteArray("[main]\nEnableSerialLabelMap=false\n[SerialMap]\n111=Lab PC\n") << 1 << 0;
    QTest::newRow("flag on") << QByteArray("[main]\nEnableSerialLabelMap=true\n[SerialMap]\n111=Lab PC\n") << 1 << 1;
}

void TestMainWindow::labelsFollowFlag()
{
    QFETCH(QByteArray, ini);
    QFETCH(int, storedLabels);
    QFETCH(int, shownLabels);
    if (!ini.isNull())
        write(appFile("conf.ini"), ini);

    MainWindow w;
    QCOMPARE(w.currentLabelSettings().serialMap.size(), storedLabels);
    QCOMPARE(w.dashboardWidget()->keyLabels().size(), shownLabels);
    if (shownLabels)
        QCOMPARE(w.dashboardWidget()->keyLabels().value("111"), QString("Lab PC"));
}

void TestMainWindow::openLogFileDialog()
{
    const QString first = dir.filePath("first.log");
    const QString second = dir.filePath("second.log");
    write(first, QByteArray());
    write(second, QByteArray());

    MainWindow w;
    w.dashboardWidget()->setLogFile(first);
    SETTLE(w);
    const QString title = w.windowTitle();
    auto *action = w.findChild<QAction *>("actionLogFile");

    // Answers the file dialog: choose `choice`, or cancel when it is empty.
    QString filter;
    QStringList preselected;
    auto answer = [&](const QString &choice) {
        QTimer::singleShot(50, [&, choice] {
            for (QWidget *top : QApplication::topLevelWidgets()) {
                auto *dialog = qobject_cast<QFileDialog *>(top);
                if (!dialog || !dialog->isVisible())
                    continue;
                filter = dialog->nameFilters().join(";");
                preselected = dialog->selectedFiles();
                if (choice.isEmpty()) {
                    dialog->reject();
                } else {
                    // Wait until the dialog has listed the directory (it
                    // applies its own preselection then), and type the choice
                    // into its file name field, as a user would.
                    auto *model = dialog->findChild<QFileSystemModel *>();
                    QVERIFY(model);
                    const QModelIndex dirIndex = model->index(QFileInfo(choice).absolutePath());
                    QTRY_VERIFY_WITH_TIMEOUT(model->rowCount(dirIndex) >= 2, 10000);
                    QTest::qWait(100);
                    auto *edit = dialog->findChild<QLineEdit *>("fileNameEdit");
                    QVERIFY(edit);
                    edit->setText(QFileInfo(choice).fileName());
                    QMetaObject::invokeMethod(dialog, "accept");
                }
            }
        });
    };

    answer(QString());
    action->trigger();
    QCOMPARE(filter, QString("Log (*.log)"));
    QCOMPARE(preselected, QStringList({first}));
    QCOMPARE(w.dashboardWidget()->logFileName(), first);

    answer(second);
    action->trigger();
    SETTLE(w);
    QCOMPARE(w.dashboardWidget()->logFileName(), second);
    QCOMPARE(w.windowTitle(), title);
}

void TestMainWindow::progressWhileReading()
{
    // A log of a few 1 MB parse blocks: skipped lines, then one logon.
    const QString big = dir.filePath("big.log");
    QByteArray log;
    while (log.size() < 3 * 1024 * 1024)
        log += QByteArray(79, 'x') + '\n';
    log += QDateTime::currentDateTime().toString("MM/dd/yyyy,hh:mm:ss").toUtf8()
        + ",Client logon,10.0.0.5,x,PC,111\n";
    write(big, log);

    MainWindow w;
    SETTLE(w);
    LogService *service = w.dashboardWidget()->logService();
    // Hold the worker after the second block of the file.
    QSemaphore go;
    std::atomic<bool> held{false};
    std::atomic<quint64> from{service->lastLoadTicket() + 1};
    std::atomic<int> blocks{0};
    service->setBlockObserver([&](quint64 ticket) {
        if (ticket >= from && ++blocks == 2) {
            held = true;
            go.tryAcquire(1, 10000);
        }
    });
    w.dashboardWidget()->setLogFile(big);
    QVERIFY(QTest::qWaitFor([&] { return held.load(); }, 10000));
    QTRY_VERIFY(!w.statusBar()->isHidden());
    QVERIFY(w.loadProgressBar()->value() > 0 && w.loadProgressBar()->value() < 100);
    const auto labels = w.statusBar()->findChildren<QLabel *>();
    QVERIFY(std::any_of(labels.begin(), labels.end(),
                        [](QLabel *l) { return l->text() == "Reading big.log"; }));
    go.release();
    SETTLE(w);
    QVERIFY(w.statusBar()->isHidden());
    service->setBlockObserver(nullptr);
    auto *pie = qobject_cast<QPieSeries *>(w.dashboardWidget()->pie()->chart()->series().value(0));
    QCOMPARE(pie->count(), 1);
}

void TestMainWindow::exitClosesWindow()
{
    MainWindow w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.findChild<QAction *>("actionExit")->trigger();
    QVERIFY(!w.isVisible());
}

QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
