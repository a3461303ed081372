// The main window's dialog slots: settings written to conf.ini beside the
// program on accept only, labels handed to the dashboard, usage history and
// about box opened modally over the window.
//
// Each test program runs from a directory of its own, so the conf.ini and the
// default log written here beside it are this program's alone.

#include "aboutdialog.h"
#include "accessusagemodel.h"
#include "dashboard.h"
#include "logservice.h"
#include "labelsettings.h"
#include "mainwindow.h"
#include "optionsdialog.h"
#include "seatneeddialog.h"
#include "usagehistorydialog.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDateTimeEdit>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStatusBar>
#include <QTableView>
#include <QTimer>
#include <QtTest>

#include <atomic>
#include <functional>

namespace {

// Drives the main window's dialog slots end to end under QtTest. Each test builds a MainWindow,
// waits with settled until the dashboard's model is idle, and queues a whenShown callback before
// invoking a slot or triggering an action. The callback is needed because the dialog runs its own
// modal loop, and the call that opens it returns only after the callback closes it. All tests
// share the conf.ini beside the program, which cleanup removes after every test, and the default
// log, which initTestCase writes once and cleanupTestCase removes. Results are then checked in the
// rewritten file, the window's current label settings, the dashboard's labels and the status bar
// notice.
QString confPath()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/conf.ini");
}

// Directory of the default log; initTestCase creates it with the log inside and cleanupTestCase
// removes it with all its contents.
QString defaultLogDir()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/QuorvexServer");
}

// QVERIFY in this void helper marks the test failed and returns before writing if the open fails;
// Truncate makes each call replace whatever the file held before.
void writeFile(const QString &path, const QByteArray &content)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(content);
}

QByteArray readFile(const QString &path)
{
    QFile f(path);
    // A path that cannot be opened, such as a missing file or a folder, reads as an empty array,
    // so a later comparison fails instead of the test crashing.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Runs `act` on the dialog of type D once its modal loop has shown it.
template <typename D>
void whenShown(std::function<void(D *)> act)
{
    // Polls every 10 ms from inside the event loop that the modal dialog spins; the first visible
    // top-level widget of type D gets act, and otherwise the lambda schedules itself again.
    QTimer::singleShot(10, [act] {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (auto *d = qobject_cast<D *>(w); d && d->isVisible()) {
                act(d);
                return;
            }
        }
        whenShown<D>(act);  // not up yet
    });
}

bool invokeSlot(MainWindow &window, const char *slot)
{
    // With DirectConnection the slot runs inside this call, so it returns only after the dialog's
    // modal loop has ended; false means the window has no invokable member of that name.
    return QMetaObject::invokeMethod(&window, slot, Qt::DirectConnection);
}

// The model answers on its own thread: wait until every request is answered.
bool settled(MainWindow &window)
{
    // Gives up after 10 seconds and returns false, so QVERIFY fails the test instead of letting it
    // hang.
    return QTest::qWaitFor([&] { return !window.dashboardWidget()->busy(); }, 10000);
}

// Holds the label switch, a stored label for key 333, which the log never mentions, and an
// unrelated group that an accepted save is expected to drop.
const QByteArray confWithExtras = "[main]\n"
                                  "EnableSerialLabelMap=true\n"
                                  "[SerialMap]\n"
                                  "333=Old PC\n"
                                  "[Extra]\n"
                                  "foo=bar\n";

}  // namespace

class TestMainWindowDialogs : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // A default log beside the program with one keyed session (key 111).
        QVERIFY(QDir().mkpath(defaultLogDir()));
        writeFile(defaultLogDir() + QStringLiteral("/QuorvexServer.log"),
                  "03/14/2022,09:00:00,Client logon,10.0.0.1,x,PC1,111\n"
                  "03/14/2022,09:10:00,Client logoff/disconnect,10.0.0.1,x,PC1,111\n");
    }

    void cleanup()
    {
        // Removes both shapes conf.ini takes in these tests: a plain file, or the folder that the
        // folder row of settingsFileProblemsShown creates.
        QFile::remove(confPath());
        QDir(confPath()).removeRecursively();
    }

    void cleanupTestCase() { QDir(defaultLogDir()).removeRecursively(); }

    // Accepting with the app-name box ticked must turn the label switch on and keep 333's stored
    // label. It must also add the log's key 111 labelled with itself, and hand the same map to
    // both the window and the dashboard.
    void acceptRewritesSettingsFile()
    {
        writeFile(confPath(), confWithExtras);
        MainWindow window;
        QVERIFY(settled(window));
        QCOMPARE(window.dashboardWidget()->keyLabels().value(QStringLiteral("333")),
                 QStringLiteral("Old PC"));

        bool sawLogKey = false;
        whenShown<OptionsDialog>([&sawLogKey](OptionsDialog *d) {
            QCOMPARE(d->parentWidget()->objectName(), QStringLiteral("MainWindow"));
            // Before any edit, the dialog offers key 111 from the log with the key itself as its
            // default label.
            sawLogKey = d->currentSettings().serialMap.value(QStringLiteral("111"))
                        == QStringLiteral("111");
            d->findChild<QCheckBox *>(QStringLiteral("displayAppNameCheckbox"))->setChecked(true);
            d->accept();
        });
        // Returns only after the callback has accepted the dialog, so every check below sees the
        // saved result.
        QVERIFY(invokeSlot(window, "openSettingsDialog"));
        QVERIFY(sawLogKey);

        // The whole file is rewritten: the stored label of the key that left
        // the log stays, the log's key is added, the extra group is gone.
        const QByteArray written = readFile(confPath());
        QVERIFY2(!written.contains("Extra") && !written.contains("foo"), written.constData());
        const LabelSettings reread = readSettings(confPath());
        const QHash<QString, QString> expected{{QStringLiteral("111"), QStringLiteral("111")},
                                               {QStringLiteral("333"), QStringLiteral("Old PC")}};
        QVERIFY(reread.enableSerialLabelMap);
        QCOMPARE(reread.serialMap, expected);
        QCOMPARE(window.currentLabelSettings().serialMap, expected);
        QCOMPARE(window.dashboardWidget()->keyLabels(), expected);
    }

    void cancelWritesNothing()
    {
        writeFile(confPath(), confWithExtras);
        {
            MainWindow window;
            QVERIFY(settled(window));
            whenShown<OptionsDialog>([](OptionsDialog *d) {
                auto *view = d->findChild<QTableView *>(QStringLiteral("tableView"));
                // Every label in column 1 is edited before rejecting, so any write made on a
                // change would show up in the byte-for-byte compare below.
                const int rows = view->model()->rowCount();
                for (int r = 0; r < rows; ++r)
                    view->model()->setData(view->model()->index(r, 1), QStringLiteral("edited"));
                d->reject();
            });
            QVERIFY(invokeSlot(window, "openSettingsDialog"));
            QCOMPARE(readFile(confPath()), confWithExtras);
            QCOMPARE(window.currentLabelSettings().serialMap.value(QStringLiteral("333")),
                     QStringLiteral("Old PC"));
        }

        // Without a settings file, cancelling does not create one.
        QFile::remove(confPath());
        MainWindow window;
        QVERIFY(settled(window));
        whenShown<OptionsDialog>([](OptionsDialog *d) { d->reject(); });
        QVERIFY(invokeSlot(window, "openSettingsDialog"));
        QVERIFY(!QFileInfo::exists(confPath()));
    }

    // With the switch off the dashboard gets no labels, while the window still holds the stored
    // map, so a later save keeps it.
    void labelsOffGiveDashboardNoLabels()
    {
        writeFile(confPath(), "[main]\nEnableSerialLabelMap=false\n[SerialMap]\n111=Lab PC\n");
        MainWindow window;
        QVERIFY(settled(window));
        QVERIFY(window.dashboardWidget()->keyLabels().isEmpty());
        QCOMPARE(window.currentLabelSettings().serialMap.value(QStringLiteral("111")),
                 QStringLiteral("Lab PC"));

        // Accepting unchanged keeps the labels in the file, still switched off.
        whenShown<OptionsDialog>([](OptionsDialog *d) { d->accept(); });
        QVERIFY(invokeSlot(window, "openSettingsDialog"));
        const LabelSettings reread = readSettings(confPath());
        QVERIFY(!reread.enableSerialLabelMap);
        QCOMPARE(reread.serialMap.value(QStringLiteral("111")), QStringLiteral("Lab PC"));
        QVERIFY(window.dashboardWidget()->keyLabels().isEmpty());
    }

    // A conf.ini that cannot be read or written: the status bar says what
    // failed and where; the labels accepted apply for the session.
    void settingsFileProblemsShown_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("readNotice");
        QTest::addColumn<QString>("saveNotice");
        const QString path = QDir::toNativeSeparators(confPath());
        // Only the folder row expects a save notice; in the other two rows saving replaces the bad
        // file and the notice clears, so saveNotice is empty.
        QTest::newRow("a folder") << "folder" << "Settings not read: " + path + " cannot be read. Labels are off."
                                  << "Settings not saved to " + path
                                         + ": it is a folder. The new labels apply until the program ends.";
        QTest::newRow("random bytes") << "random"
                                      << "Settings not read: " + path
                                             + " is not an INI file. Labels are off until the settings are saved."
                                      << QString();
        QTest::newRow("another program's") << "other"
                                           << "Settings not read: " + path
                                                  + " holds no labels. Labels are off until the settings are saved."
                                           << QString();
    }

    void settingsFileProblemsShown()
    {
        QFETCH(QString, kind);
        QFETCH(QString, readNotice);
        QFETCH(QString, saveNotice);
        if (kind == "folder") {
            QVERIFY(QDir().mkpath(confPath()));
        } else if (kind == "random") {
            // Ten megabytes of pseudo-random bytes from a fixed-seed multiply-add step, taking the
            // top byte of each state, so every run writes the same content.
            QByteArray bytes(10 << 20, Qt::Uninitialized);
            quint32 x = 1;
            for (char &c : bytes) {
                x = x * 1664525u + 1013904223u;
                c = char(x >> 24);
            }
            writeFile(confPath(), bytes);
        } else {
            writeFile(confPath(), "[Window]\nwidth=800\n");
        }
        MainWindow window;
        QVERIFY(settled(window));
        // The read notice is shown in the status bar, so the bar must be visible as soon as the
        // window has settled.
        QVERIFY(!window.statusBar()->isHidden());
        QCOMPARE(window.statusNotice(), readNotice);
        QVERIFY(!window.currentLabelSettings().enableSerialLabelMap);

        whenShown<OptionsDialog>([](OptionsDialog *d) {
            d->findChild<QCheckBox *>(QStringLiteral("displayAppNameCheckbox"))->setChecked(true);
            auto *view = d->findChild<QTableView *>(QStringLiteral("tableView"));
            // Row 0 is the log's only key, 111, since none of these files supplies stored labels.
            view->model()->setData(view->model()->index(0, 1), QStringLiteral("Lab PC"));
            d->accept();
        });
        QVERIFY(invokeSlot(window, "openSettingsDialog"));
        QCOMPARE(window.statusNotice(), saveNotice);
        // The bar is hidden exactly when no save notice remains.
        QCOMPARE(window.statusBar()->isHidden(), saveNotice.isEmpty());
        QCOMPARE(window.dashboardWidget()->keyLabels().value(QStringLiteral("111")), QStringLiteral("Lab PC"));
        if (saveNotice.isEmpty()) {
            // problem starts as NotReadable, so the compare below proves that readSettings
            // overwrote it with None.
            SettingsProblem problem = SettingsProblem::NotReadable;
            QCOMPARE(readSettings(confPath(), &problem).serialMap.value(QStringLiteral("111")),
                     QStringLiteral("Lab PC"));
            QCOMPARE(problem, SettingsProblem::None);
        }
    }

    void usageDialogGetsDashboardRangeAndModel()
    {
        MainWindow window;
        QVERIFY(settled(window));
        // Sets the range to 08:00 to 10:00 on the log's day; the settled call after it waits for
        // the reload this starts.
        window.dashboardWidget()->updatePlots(QDateTime(QDate(2022, 3, 14), QTime(8, 0)),
                                              QDateTime(QDate(2022, 3, 14), QTime(10, 0)));
        QVERIFY(settled(window));
        const auto range = window.dashboardWidget()->displayedRange();
        // The dialog asks the model already loaded: no block of the log is
        // read again while it is open.
        std::atomic<int> blocksRead{0};
        // The observer is cleared again once counting is done, because the lambda holds blocksRead
        // by reference.
        window.dashboardWidget()->logService()->setBlockObserver([&](quint64) { ++blocksRead; });
        QDateTime shownStart, shownEnd;
        QWidget *parent = nullptr;
        QString firstRow;
        whenShown<UsageHistoryDialog>([&](UsageHistoryDialog *d) {
            parent = d->parentWidget();
            shownStart = d->findChild<QDateTimeEdit *>(QStringLiteral("startDateTime"))->dateTime();
            shownEnd = d->findChild<QDateTimeEdit *>(QStringLiteral("endDateTime"))->dateTime();
            // Waits inside the dialog's loop for the model to answer; on timeout firstRow stays
            // empty and the compare below fails.
            if (QTest::qWaitFor([d] { return !d->usageModel()->pending(); }, 10000)) {
                const QAbstractItemModel *m = d->usageModel();
                firstRow = m->index(0, 0).data().toString() + QLatin1Char('|')
                           + m->index(0, 1).data().toString();
            }
            d->reject();
        });
        QVERIFY(invokeSlot(window, "showUserUsageDialog"));
        QCOMPARE(parent, &window);
        // One row: the address and its 10-minute session, shown as days followed by hh:mm:ss.
        QCOMPARE(firstRow, QStringLiteral("10.0.0.1|0 d 00:10:00"));
        QCOMPARE(blocksRead.load(), 0);
        window.dashboardWidget()->logService()->setBlockObserver(nullptr);
        // The editors show whole seconds at most as fine as the range.
        QCOMPARE(shownStart.toSecsSinceEpoch(), range.first.toSecsSinceEpoch());
        QCOMPARE(shownEnd.toSecsSinceEpoch(), range.second.toSecsSinceEpoch());
        QVERIFY(window.findChildren<UsageHistoryDialog *>().isEmpty());  // discarded
    }

    void seatNeedDialogGetsDashboardRangeAndModel()
    {
        MainWindow window;
        QVERIFY(settled(window));
        window.dashboardWidget()->updatePlots(QDateTime(QDate(2022, 3, 14), QTime(8, 0)),
                                              QDateTime(QDate(2022, 3, 14), QTime(10, 0)));
        QVERIFY(settled(window));
        std::atomic<int> blocksRead{0};
        window.dashboardWidget()->logService()->setBlockObserver([&](quint64) { ++blocksRead; });
        QWidget *parent = nullptr;
        QString table;
        whenShown<SeatNeedDialog>([&](SeatNeedDialog *d) {
            parent = d->parentWidget();
            if (QTest::qWaitFor([d] { return !d->pending(); }, 10000))
                table = d->tableText();
            d->reject();
        });
        // This dialog is opened through its menu action rather than by slot name; the & in the
        // text marks N as the mnemonic.
        QAction *action = window.findChild<QAction *>(QStringLiteral("actionSeatNeed"));
        QVERIFY(action);
        QCOMPARE(action->text(), QStringLiteral("Seat &Need"));
        action->trigger();
        // Both values were captured in the callback, which ran before trigger returned; in the
        // table below, 0.17 is 10 minutes as hours (10/60) to two places.
        QCOMPARE(parent, &window);
        // 10.0.0.1 on 111 from 09:00 to 09:10 of the range 08:00-10:00.
        QCOMPARE(table, QStringLiteral("key\tseats\thours_at_or_above\tshare\n"
                                       "111\t1\t0.17\t1.0000\n"
                                       "total\t1\t0.17\t1.0000\n"));
        // Zero block reads means the dialog worked from the model the dashboard had already
        // loaded.
        QCOMPARE(blocksRead.load(), 0);
        window.dashboardWidget()->logService()->setBlockObserver(nullptr);
    }

    void usageWhileFollowingEndsNow()
    {
        // Following the present, the plot's range reaches an hour ahead;
        // the usage dialog ends at the present.
        MainWindow window;
        QVERIFY(settled(window));
        const QDateTime now = QDateTime::currentDateTime();
        // The end lies an hour past now and false is passed as the third argument; followsNow is
        // then expected to be true.
        window.dashboardWidget()->updatePlots(now.addDays(-1), now.addSecs(3600), false);
        QVERIFY(settled(window));
        QVERIFY(window.dashboardWidget()->followsNow());
        QDateTime shownStart, shownEnd;
        whenShown<UsageHistoryDialog>([&](UsageHistoryDialog *d) {
            shownStart = d->findChild<QDateTimeEdit *>(QStringLiteral("startDateTime"))->dateTime();
            shownEnd = d->findChild<QDateTimeEdit *>(QStringLiteral("endDateTime"))->dateTime();
            d->reject();
        });
        QVERIFY(invokeSlot(window, "showUserUsageDialog"));
        QCOMPARE(shownStart.toSecsSinceEpoch(), now.addDays(-1).toSecsSinceEpoch());
        // The end must fall within a minute after now, not at the range's end an hour ahead.
        const qint64 ahead = now.secsTo(shownEnd);
        QVERIFY2(ahead >= 0 && ahead < 60, qPrintable(QString::number(ahead)));
    }

    // The callback records the parent and modality while the box is up, then accepts it so that
    // trigger can return.
    void aboutBoxIsModalOverWindow()
    {
        MainWindow window;
        QVERIFY(settled(window));
        QWidget *parent = nullptr;
        bool modal = false;
        whenShown<AboutDialog>([&](AboutDialog *d) {
            parent = d->parentWidget();
            modal = d->isModal();
            d->accept();
        });
        QAction *about = window.findChild<QAction *>(QStringLiteral("actionAbout"));
        QVERIFY(about);
        about->trigger();
        QCOMPARE(parent, &window);
        QVERIFY(modal);
    }
};

// Creates the QApplication that the dialogs need and runs each private slot as a test, calling
// cleanup after every one.
QTEST_MAIN(TestMainWindowDialogs)
#include "tst_dialogs_mainwindow.moc"
