#include "dashboard.h"
#include "daterangeselectionwidget.h"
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
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QLegend>
#include <QLegendMarker>
#include <QPieSeries>
#include <QProgressBar>
#include <QSemaphore>
#include <QSettings>
#include <QSplitter>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QtTest>
#include <QContextMenuEvent>

#include <functional>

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
    void titleNamesLogShown();
    void noLogLinesSaid();
    void labelsFollowFlag_data();
    void labelsFollowFlag();
    void openLogFileDialog();
    void progressWhileReading();
    void exitClosesWindow();
    void menusFromKeyboard();
    void keyboard();
    void pieMenuFromKeyboard();
    void tabOrder();
    void windowStateKeptAcrossRestart();
    void lastLogMissingAtStart();
    void windowStateIsTheUsersOwn();

private:
    static QString appFile(const QString &relative)
    {
        return QCoreApplication::applicationDirPath() + "/" + relative;
    }
    bool showActive(MainWindow &w, const QString &log);
    static void write(const QString &path, const QByteArray &content)
    {
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            qFatal("cannot write %s", qPrintable(path));
        file.write(content);
    }

    QTemporaryDir dir;
    // A log of one session, on key 111 at 2022-03-14 09:00.
    const QByteArray oneLogon = "03/14/2022,09:00:00,Client logon,10.0.0.5,x,PC,111\n";
    const QStringList owned{"conf.ini", "QuorvexServer/QuorvexServer.log"};
};

void TestMainWindow::initTestCase()
{
    // Nothing here reaches the real user's configuration folder.
    QStandardPaths::setTestModeEnabled(true);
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

    // Every menu and entry has its underlined letter; the everyday ones a
    // shortcut (shown after the text here).
    std::function<QString(QMenu *)> describe = [&describe](QMenu *menu) {
        QStringList entries;
        for (QAction *a : menu->actions()) {
            if (a->isSeparator())
                entries << "-";
            else if (a->menu())
                entries << a->menu()->objectName() + "=" + a->text() + " [" + describe(a->menu()) + "]";
            else
                entries << a->objectName() + "=" + a->text()
                               + (a->shortcut().isEmpty() ? QString() : " " + a->shortcut().toString());
        }
        return entries.join(", ");
    };
    QStringList layout;
    for (QAction *menuAction : w.menuBar()->actions())
        layout << menuAction->menu()->objectName() + "=" + menuAction->text() + ": " + describe(menuAction->menu());
    QCOMPARE(layout, QStringList({"menuFile=&File: actionLogFile=&Open Log File Ctrl+O, "
                                  "actionReloadLog=&Reload Log File F5, -, actionExit=E&xit Ctrl+Q",
                                  "menuEdit=&Edit: actionSettings=&Settings",
                                  "menuView=&View: actionUserUsage=&User Usage, actionSeatNeed=Seat &Need, "
                                  "menuRange=&Range [=Past day Ctrl+1, =Past week Ctrl+2, =Past 2 weeks Ctrl+3, "
                                  "=Past month Ctrl+4, =Past 2 month Ctrl+5, =Past year Ctrl+6, =Custom Ctrl+7]",
                                  "menuHelp=&Help: actionAbout=&About"}));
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

void TestMainWindow::titleNamesLogShown()
{
    write(appFile("QuorvexServer/QuorvexServer.log"), oneLogon);

    MainWindow w;
    QCOMPARE(w.windowTitle(), QDir::toNativeSeparators(QCoreApplication::applicationDirPath())
                                  + QDir::separator() + "QuorvexServer/QuorvexServer.log");
    SETTLE(w);
    auto *pie = qobject_cast<QPieSeries *>(w.dashboardWidget()->pie()->chart()->series().value(0));
    QCOMPARE(pie->count(), 1);

    // Another log opened: the title names it, not the first one.
    const QString other = dir.filePath("other.log");
    write(other, QByteArray());
    w.dashboardWidget()->setLogFile(other);
    SETTLE(w);
    QCOMPARE(w.dashboardWidget()->logFileName(), other);
    QCOMPARE(w.windowTitle(), other);
    // One that cannot be opened leaves the log shown, and the title.
    w.dashboardWidget()->setLogFile(dir.filePath("missing.log"));
    SETTLE(w);
    QCOMPARE(w.windowTitle(), other);
}

// A file without one line of the key server (a binary renamed, another
// program's text): the status bar says so until a log is open.
void TestMainWindow::noLogLinesSaid()
{
    QByteArray binary;
    for (int i = 0; i < 200000; ++i)
        binary += char((i * 7919 + i / 13) % 256);
    const QString bin = dir.filePath("renamed.log");
    const QString text = dir.filePath("notes.log");
    const QString empty = dir.filePath("empty.log");
    const QString log = dir.filePath("real.log");
    write(bin, binary);
    write(text, "a,b,c,d,e,f,g\nsome notes, not a log\n");
    write(empty, QByteArray());
    write(log, oneLogon);

    MainWindow w;
    SETTLE(w);
    Dashboard *d = w.dashboardWidget();
    for (const QString &path : {bin, text}) {
        d->setLogFile(path);
        SETTLE(w);
        QCOMPARE(w.statusNotice(), "No log lines found in " + QDir::toNativeSeparators(path) + ".");
        QVERIFY(!w.statusBar()->isHidden());
    }
    d->setLogFile(log);
    SETTLE(w);
    QCOMPARE(w.statusNotice(), QString());
    QVERIFY(w.statusBar()->isHidden());
    // An empty file may still become a log: nothing said.
    d->setLogFile(empty);
    SETTLE(w);
    QCOMPARE(w.statusNotice(), QString());

    // Following: a file without log lines that grows some is a log.
    d->setLogFile(text);
    SETTLE(w);
    QVERIFY(!w.statusNotice().isEmpty());
    QFile grow(text);
    QVERIFY(grow.open(QIODevice::Append));
    grow.write(oneLogon);
    grow.close();
    QTRY_COMPARE_WITH_TIMEOUT(w.statusNotice(), QString(), 10000);
    QVERIFY(w.statusBar()->isHidden());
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

// Answers the next file dialog: choose `choice`, or cancel when it is
// empty; `seen` looks at the dialog first.
static void answerFileDialog(const QString &choice, std::function<void(QFileDialog *)> seen = {})
{
    QTimer::singleShot(50, [choice, seen] {
        for (QWidget *top : QApplication::topLevelWidgets()) {
            auto *dialog = qobject_cast<QFileDialog *>(top);
            if (!dialog || !dialog->isVisible())
                continue;
            if (seen)
                seen(dialog);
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
    QCOMPARE(w.windowTitle(), first);
    auto *action = w.findChild<QAction *>("actionLogFile");

    QString filter;
    QString caption;
    QStringList preselected;
    const auto answer = [&](const QString &choice) {
        answerFileDialog(choice, [&](QFileDialog *dialog) {
            filter = dialog->nameFilters().join(";");
            caption = dialog->windowTitle();
            preselected = dialog->selectedFiles();
        });
    };

    answer(QString());
    action->trigger();
    QCOMPARE(filter, QString("Log (*.log)"));
    QCOMPARE(caption, QString("Open Log File"));
    QCOMPARE(preselected, QStringList({first}));
    QCOMPARE(w.dashboardWidget()->logFileName(), first);

    answer(second);
    action->trigger();
    SETTLE(w);
    QCOMPARE(w.dashboardWidget()->logFileName(), second);
    QCOMPARE(w.windowTitle(), second);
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

// Runs `act` on the first visible top-level widget of type T once it shows
// (a modal dialog or a popup menu), within ten seconds.
template <typename T>
static void whenUp(std::function<void(T *)> act, int tries = 500)
{
    QTimer::singleShot(20, [act, tries] {
        for (QWidget *top : QApplication::topLevelWidgets()) {
            if (auto *t = qobject_cast<T *>(top); t && t->isVisible()) {
                act(t);
                return;
            }
        }
        if (tries > 0)
            whenUp<T>(act, tries - 1);
    });
}

// Shows the window reading `log` (written with one logon), active, once the
// log is read.
bool TestMainWindow::showActive(MainWindow &w, const QString &log)
{
    write(log, oneLogon);
    w.dashboardWidget()->setLogFile(log);
    w.show();
    QApplication::setActiveWindow(&w);
    return QTest::qWaitForWindowActive(&w)
        && QTest::qWaitFor([&] { return !w.dashboardWidget()->busy(); }, 10000);
}

void TestMainWindow::menusFromKeyboard()
{
    MainWindow w;
    w.show();
    QApplication::setActiveWindow(&w);
    QVERIFY(QTest::qWaitForWindowActive(&w));
    auto *menuFile = w.findChild<QMenu *>("menuFile");
    auto *menuView = w.findChild<QMenu *>("menuView");
    // Alt+F and F10 open the File menu, Alt+V the View menu.
    const struct
    {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        QMenu *menu;
    } cases[] = {{Qt::Key_F, Qt::AltModifier, menuFile}, {Qt::Key_F10, Qt::NoModifier, menuFile},
                 {Qt::Key_V, Qt::AltModifier, menuView}};
    for (const auto &c : cases) {
        QTest::keyClick(&w, c.key, c.modifiers);
        QTRY_COMPARE(QApplication::activePopupWidget(), static_cast<QWidget *>(c.menu));
        // Escape closes the menu, a second one leaves the menu bar.
        QTest::keyClick(c.menu, Qt::Key_Escape);
        QTRY_VERIFY(!QApplication::activePopupWidget());
        QTest::keyClick(w.menuBar(), Qt::Key_Escape);
    }
}

void TestMainWindow::keyboard()
{
    const QString log = dir.filePath("keys.log");
    MainWindow w;
    QVERIFY(showActive(w, log));
    Dashboard *d = w.dashboardWidget();

    // The range presets: Ctrl+1 is "Past day", following the present.
    QTest::keyClick(&w, Qt::Key_1, Qt::ControlModifier);
    auto range = d->displayedRange();
    QCOMPARE(range.first.secsTo(range.second), qint64(86400));
    QCOMPARE(d->dateRange()->presetSeconds(), qint64(86400));
    QVERIFY(d->followsNow());
    QCOMPARE(d->dateRange()->findChild<QToolButton *>("presetButton")->text(), QString("Past day"));
    // Ctrl+- doubles the span around its middle.
    QTest::keyClick(&w, Qt::Key_Minus, Qt::ControlModifier);
    QTRY_COMPARE(d->displayedRange().first.secsTo(d->displayedRange().second), qint64(2 * 86400));
    QVERIFY(!d->followsNow());
    // Ctrl+7 opens the custom range box ready for typing; Escape closes it.
    auto *box = d->dateRange()->findChild<QWidget *>("customRangeBox");
    QTest::keyClick(&w, Qt::Key_7, Qt::ControlModifier);
    QVERIFY(box->isVisible());
    QCOMPARE(QApplication::focusWidget(), d->dateRange()->findChild<QWidget *>("fromEdit"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QTRY_VERIFY(!box->isVisible());

    // F5 reads the log again.
    const quint64 loads = d->logService()->lastLoadTicket();
    QTest::keyClick(&w, Qt::Key_F5);
    QVERIFY(d->logService()->lastLoadTicket() > loads);
    SETTLE(w);
    QCOMPARE(d->logFileName(), log);

    // Ctrl+O asks for a log file; Ctrl+Q ends the program.
    QString caption;
    whenUp<QFileDialog>([&caption](QFileDialog *dialog) {
        caption = dialog->windowTitle();
        dialog->reject();
    });
    QTest::keyClick(&w, Qt::Key_O, Qt::ControlModifier);
    QTRY_COMPARE_WITH_TIMEOUT(caption, QString("Open Log File"), 10000);
    QApplication::setActiveWindow(&w);
    QVERIFY(QTest::qWaitForWindowActive(&w));
    QTest::keyClick(&w, Qt::Key_Q, Qt::ControlModifier);
    QVERIFY(!w.isVisible());
}

void TestMainWindow::pieMenuFromKeyboard()
{
    const QString log = dir.filePath("pie.log");
    MainWindow w;
    QVERIFY(showActive(w, log));
    Dashboard *d = w.dashboardWidget();
    // The pie's context menu key offers "Show latest" for a past instant.
    d->showActiveUsers(time_t(QDateTime(QDate(2022, 3, 14), QTime(9, 30)).toSecsSinceEpoch()));
    SETTLE(w);
    d->pie()->setFocus(Qt::TabFocusReason);
    QStringList offered;
    whenUp<QMenu>([&offered](QMenu *m) {
        for (QAction *a : m->actions())
            offered << a->text();
        m->close();
    });
    // The menu key, as the platform hands it to the widget with the focus.
    const QPoint middle = d->pie()->rect().center();
    QContextMenuEvent menuKey(QContextMenuEvent::Keyboard, middle, d->pie()->mapToGlobal(middle));
    QApplication::sendEvent(QApplication::focusWidget(), &menuKey);
    QTRY_COMPARE(offered, QStringList({"Show latest"}));
}

void TestMainWindow::tabOrder()
{
    // Twelve keys: the plot lists them beside itself.
    QByteArray lines;
    for (int k = 0; k < 12; ++k)
        lines += "03/14/2022,09:00:0" + QByteArray::number(k % 10) + ",Client logon,10.0.0." + QByteArray::number(k)
            + ",x,PC," + QByteArray::number(100 + k) + "\n";
    const QString log = dir.filePath("tab.log");
    write(log, lines);
    MainWindow w;
    w.dashboardWidget()->setLogFile(log);
    w.resize(800, 600);
    w.show();
    QApplication::setActiveWindow(&w);
    QVERIFY(QTest::qWaitForWindowActive(&w));
    Dashboard *d = w.dashboardWidget();
    d->updatePlots(QDateTime(QDate(2022, 3, 14), QTime(8, 0)), QDateTime(QDate(2022, 3, 14), QTime(10, 0)));
    SETTLE(w);
    QTRY_VERIFY(d->plot()->keyList()->isVisible());

    const auto chain = [&] {
        d->pie()->setFocus(Qt::TabFocusReason);
        QStringList names;
        for (int i = 0; i < 40; ++i) {
            QWidget *f = QApplication::focusWidget();
            if (!f)
                break;
            // A date-time editor takes Tab from section to section first.
            const QString name = f == d->pie() ? QString("pie") : f == d->plot()->keyList() ? QString("keys") : f->objectName();
            if (names.isEmpty() || names.last() != name)
                names << name;
            QTest::keyClick(f, Qt::Key_Tab);
            if (QApplication::focusWidget() == d->pie())
                break;
        }
        return names;
    };
    QCOMPARE(chain(), QStringList({"pie", "presetButton", "zoomOutButton", "keys"}));
    QTest::keyClick(&w, Qt::Key_7, Qt::ControlModifier);
    QCOMPARE(chain(), QStringList({"pie", "presetButton", "zoomOutButton", "fromEdit", "toEdit", "applyButton",
                                   "cancelButton", "keys"}));
}

void TestMainWindow::windowStateKeptAcrossRestart()
{
    QTemporaryDir stateDir;
    const QString statePath = stateDir.filePath("tallyscope.ini");
    const auto state = [&] { return std::make_unique<QSettings>(statePath, QSettings::IniFormat); };
    const QString hand = dir.filePath("hand.log");
    write(hand, oneLogon
                + "03/14/2022,09:00:05,Client logon,10.0.0.6,x,PC,222\n"
                "03/14/2022,09:30:00,Client logon,10.0.0.7,x,PC,222\n");
    const QDateTime from(QDate(2022, 3, 14), QTime(8, 0));
    const QDateTime to(QDate(2022, 3, 14), QTime(10, 0));

    QRect geometry;
    QList<int> splitterSizes;
    {
        MainWindow w(nullptr, state());
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        Dashboard *d = w.dashboardWidget();
        w.setGeometry(60, 50, 720, 540);
        // Opened by hand; the line of key 222 hidden with a legend click;
        // the splitter moved; "Past month" chosen.
        answerFileDialog(hand);
        w.findChild<QAction *>("actionLogFile")->trigger();
        SETTLE(w);
        QCOMPARE(d->logFileName(), hand);
        d->updatePlots(from, to);
        SETTLE(w);
        QLegendMarker *marker = nullptr;
        for (QAbstractSeries *line : d->plot()->chart()->series())
            if (line->name() == "222")
                marker = d->plot()->chart()->legend()->markers(line).value(0);
        QVERIFY(marker);
        emit marker->clicked();
        auto *splitter = d->findChild<QSplitter *>();
        splitter->setSizes({170, 300});
        QTest::qWait(20);
        splitterSizes = splitter->sizes();
        QApplication::setActiveWindow(&w);
        QVERIFY(QTest::qWaitForWindowActive(&w));
        QTest::keyClick(&w, Qt::Key_4, Qt::ControlModifier);
        QCOMPARE(d->dateRange()->presetSeconds(), qint64(2592000));
        geometry = w.geometry();
        QVERIFY(w.close());
    }

    MainWindow w(nullptr, state());
    Dashboard *d = w.dashboardWidget();
    QCOMPARE(d->logFileName(), hand);
    QCOMPARE(w.windowTitle(), hand);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QCOMPARE(w.geometry(), geometry);
    QCOMPARE(d->findChild<QSplitter *>()->sizes(), splitterSizes);
    QCOMPARE(d->dateRange()->presetSeconds(), qint64(2592000));
    QCOMPARE(d->dateRange()->findChild<QToolButton *>("presetButton")->text(), QString("Past month"));
    QCOMPARE(d->displayedRange().first.secsTo(d->displayedRange().second), qint64(2592000));
    QVERIFY(d->followsNow());
    QCOMPARE(d->plot()->hiddenSeriesKeys(), QSet<QByteArray>({"222"}));
    d->updatePlots(from, to);
    SETTLE(w);
    QStringList visible;
    for (QAbstractSeries *line : d->plot()->chart()->series())
        visible << line->name() + (line->isVisible() ? "" : " hidden");
    QCOMPARE(visible, QStringList({"111", "222 hidden", "total"}));
    QCOMPARE(w.statusNotice(), QString());
}

void TestMainWindow::lastLogMissingAtStart()
{
    // The log opened last is gone: the default log is read, and the status
    // bar says so.
    QTemporaryDir stateDir;
    const QString statePath = stateDir.filePath("tallyscope.ini");
    const QString gone = dir.filePath("gone.log");
    {
        QSettings state(statePath, QSettings::IniFormat);
        state.setValue("log/lastOpened", gone);
    }
    write(appFile("QuorvexServer/QuorvexServer.log"), oneLogon);
    MainWindow w(nullptr, std::make_unique<QSettings>(statePath, QSettings::IniFormat));
    SETTLE(w);
    QCOMPARE(w.dashboardWidget()->logFileName(), defaultLogPath());
    QCOMPARE(w.statusNotice(), "The log opened last, " + QDir::toNativeSeparators(gone)
                                   + ", is not there; the default log is read instead.");
    QVERIFY(!w.statusBar()->isHidden());
    // Kept for when it is back: only a log opened by hand replaces it.
    QVERIFY(w.close());
    QCOMPARE(QSettings(statePath, QSettings::IniFormat).value("log/lastOpened").toString(), gone);
}

void TestMainWindow::windowStateIsTheUsersOwn()
{
    // The program's window state: an INI file in the user's configuration
    // folder, not beside the program with conf.ini.
    const std::unique_ptr<QSettings> state = MainWindow::userWindowState();
    QCOMPARE(state->format(), QSettings::IniFormat);
    QCOMPARE(state->scope(), QSettings::UserScope);
    QCOMPARE(state->fileName(), QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
                                    + "/VARDEN/tallyscope.ini");
    QVERIFY(!state->fileName().startsWith(QCoreApplication::applicationDirPath()));
}

QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
