#include "dashboard.h"
#include "daterangeselectionwidget.h"
#include "logservice.h"
#include "piechart.h"
#include "timeseriesplot.h"

#include <algorithm>
#include <atomic>
#include <map>

#include <QApplication>
#include <QChart>
#include <QDateTimeAxis>
#include <QValueAxis>
#include <QFile>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QMenu>
#include <QPieSeries>
#include <QPieSlice>
#include <QMutex>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

using namespace QtCharts;

// The model answers on its own thread: wait until every request is answered.
#define SETTLE(d) QVERIFY(QTest::qWaitFor([&] { return !(d).busy(); }, 10000))

namespace {

// One key server log line; key "" leaves the key (and detail) fields out.
QByteArray line(const QDateTime &t, const char *event, const char *client, const char *key)
{
    QByteArray text = t.toString("MM/dd/yyyy").toUtf8() + ',' + t.toString("hh:mm:ss").toUtf8() + ','
        + event + ',' + client + ",x";
    if (*key)
        text += QByteArray(",PC,") + key;
    return text + '\n';
}

// A log of a few parse blocks (1 MB each): lines the parser skips, then
// `tail`.
QByteArray blocksThen(const QByteArray &tail)
{
    QByteArray log;
    const QByteArray skipped = QByteArray(79, 'x') + '\n';
    while (log.size() < 3 * 1024 * 1024)
        log += skipped;
    return log + tail;
}

// Holds the worker in the parse of the first ticket at or above `from`,
// after its `atBlock`th block, until release(); counts the blocks read per
// ticket.
struct ParseGate
{
    explicit ParseGate(LogService *log, int atBlock = 1)
    {
        log->setBlockObserver([this, atBlock](quint64 ticket) {
            int n;
            {
                QMutexLocker lock(&mutex);
                n = ++blocks[ticket];
            }
            if (ticket >= from && n == atBlock && !held.exchange(true)) {
                onWorkerThread = QThread::currentThread() != mainThread;
                released = go.tryAcquire(1, 10000);
            }
        });
    }
    bool waitHeld() { return QTest::qWaitFor([this] { return held.load(); }, 10000); }
    void release() { go.release(); }
    int blocksOf(quint64 ticket)
    {
        QMutexLocker lock(&mutex);
        return blocks[ticket];
    }

    std::atomic<quint64> from{0};
    std::atomic<bool> held{false};
    std::atomic<bool> onWorkerThread{false};
    std::atomic<bool> released{false};
    QThread *mainThread = QThread::currentThread();
    QSemaphore go;
    QMutex mutex;
    std::map<quint64, int> blocks;
};

int answersOfKind(const QSignalSpy &spy, ViewAnswer::Kind kind)
{
    int n = 0;
    for (const QList<QVariant> &args : spy)
        n += args.at(0).value<ViewAnswer>().kind == kind;
    return n;
}

QStringList pieLabels(Dashboard &d)
{
    QStringList labels;
    const auto series = d.pie()->chart()->series();
    if (series.isEmpty())
        return labels;
    for (QPieSlice *slice : qobject_cast<QPieSeries *>(series.first())->slices())
        labels << slice->label();
    labels.sort();
    return labels;
}

QStringList plottedNames(Dashboard &d)
{
    QStringList names;
    for (QAbstractSeries *s : d.plot()->chart()->series())
        names << s->name();
    names.sort();
    return names;
}

QPoint pixelOf(TimeSeriesPlot *plot, const QDateTime &t, double y)
{
    const QPointF chartPos = plot->chart()->mapToPosition(QPointF(t.toMSecsSinceEpoch(), y));
    return plot->mapFromScene(plot->chart()->mapToScene(chartPos));
}

// Opens the pie's context menu at a point; returns the texts of the menu
// that appeared (none: empty list), triggering the entry named `trigger`.
QStringList contextMenu(Dashboard &d, const QString &trigger = QString())
{
    QStringList texts;
    QTimer::singleShot(0, [&] {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            auto *menu = qobject_cast<QMenu *>(w);
            if (!menu || !menu->isVisible())
                continue;
            for (QAction *a : menu->actions())
                texts << a->text();
            for (QAction *a : menu->actions())
                if (a->text() == trigger)
                    a->trigger();
            menu->close();
        }
    });
    QMetaObject::invokeMethod(&d, "pieChartContextMenu", Q_ARG(QPoint, QPoint(10, 10)));
    QTest::qWait(20);
    return texts;
}

} // namespace

class TestDashboard : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void rangesUnder30SecondsIgnored_data();
    void rangesUnder30SecondsIgnored();
    void totalLineOnlyWithTwoOrMoreKeys();
    void linesStartWithWhatIsOpen();
    void labelsReplaceKeyNames();
    void timerReloadsOnlyGrownLog();
    void clickInspectsInstantAndShowLatestRestores();
    void clickOnEmptyPlotShowsEpochUntilAnotherLog();
    void dragZoomsAndUpdatesBar();
    void presetAndCustomRangeSetFollowing();
    void parseRunsOffTheWindowThread();
    void openingAnotherFileAbandonsLoad();
    void growthChecksDoNotStack();
    void answerForALeftRangeIsDropped();

private:
    QString writeLog(const QByteArray &content);

    QTemporaryDir dir;
    QDateTime now;
    QDateTime early;   // two hours ago, clients A and B under key 111
    QByteArray twoKeyLog;
};

void TestDashboard::init()
{
    now = QDateTime::currentDateTime();
    now = now.addMSecs(-now.time().msec());
    early = now.addSecs(-7200);
    // Key 111 has activity in the last day, key 222 only three days ago.
    twoKeyLog = line(now.addDays(-3), "Client logon", "10.0.0.9", "222")
        + line(now.addDays(-3).addSecs(600), "Client logoff/disconnect", "10.0.0.9", "222")
        + line(early, "Client logon", "10.0.0.1", "111")
        + line(early, "Client logon", "10.0.0.2", "111")
        + line(now.addSecs(-3600), "Client logoff/disconnect", "10.0.0.1", "111");
}

QString TestDashboard::writeLog(const QByteArray &content)
{
    static int counter = 0;
    const QString path = dir.filePath(QString("log%1.log").arg(++counter));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        qFatal("cannot write %s", qPrintable(path));
    file.write(content);
    return path;
}

void TestDashboard::rangesUnder30SecondsIgnored_data()
{
    QTest::addColumn<int>("seconds");
    QTest::addColumn<bool>("applied");
    QTest::addColumn<QStringList>("names");
    QTest::newRow("29 s") << 29 << false << QStringList();
    QTest::newRow("reversed 29 s") << -29 << false << QStringList();
    QTest::newRow("30 s") << 30 << true << QStringList({"222"});
    // A reversed range is taken as given and selects no samples.
    QTest::newRow("reversed 30 s") << -30 << true << QStringList();
}

void TestDashboard::rangesUnder30SecondsIgnored()
{
    QFETCH(int, seconds);
    QFETCH(bool, applied);
    QFETCH(QStringList, names);

    Dashboard d;
    d.setLogFile(writeLog(twoKeyLog));
    SETTLE(d);
    const auto before = d.displayedRange();
    const QStringList namesBefore = plottedNames(d);
    QCOMPARE(namesBefore, QStringList({"111", "222", "total"}));

    // A range three days back: key 222 alone there.
    const QDateTime t0 = now.addDays(-3).addSecs(-5);
    d.updatePlots(t0, t0.addSecs(seconds), false);
    SETTLE(d);
    if (applied) {
        QCOMPARE(plottedNames(d), names);
        QCOMPARE(d.displayedRange().first, t0);
        QCOMPARE(d.displayedRange().second, t0.addSecs(seconds));
    } else {
        QCOMPARE(d.displayedRange(), before);
        QCOMPARE(plottedNames(d), namesBefore);
    }
}

// A line starts at the range's start with the users its key held there,
// and a key without a change in the range is a flat line; the records that
// tooltips and clicks read hold only real samples.
void TestDashboard::linesStartWithWhatIsOpen()
{
    Dashboard d;
    d.setLogFile(writeLog(twoKeyLog));
    SETTLE(d);
    const auto points = [&d](const char *name) {
        const SeriesRecord &r = d.plot()->records().at(name);
        return r.series ? QtCompat::seriesPoints(r.series) : QVector<QPointF>();
    };
    const auto ms = [](const QDateTime &t) { return double(t.toMSecsSinceEpoch()); };

    // From the middle of 111's two sessions, over the logoff an hour ago.
    const QDateTime t0 = early.addSecs(600);
    const QDateTime t1 = now.addSecs(-3000);
    const QDateTime logoff = now.addSecs(-3600);
    d.updatePlots(t0, t1, false);
    SETTLE(d);
    QCOMPARE(plottedNames(d), QStringList({"111", "222"}));
    QCOMPARE(points("111"), (QVector<QPointF>{{ms(t0), 2}, {ms(logoff), 2}, {ms(logoff), 1}, {ms(t1), 1}}));
    QCOMPARE(points("222"), (QVector<QPointF>{{ms(t0), 0}, {ms(t1), 0}}));   // idle since three days
    QCOMPARE(d.plot()->records().at("111").times, QVector<qint64>{logoff.toSecsSinceEpoch()});
    QCOMPARE(d.plot()->yAxis()->max(), 3.0);

    // No change inside: a flat line at 2, no sample to report.
    const QDateTime t2 = early.addSecs(1200);
    d.updatePlots(t0, t2, false);
    SETTLE(d);
    QCOMPARE(points("111"), (QVector<QPointF>{{ms(t0), 2}, {ms(t2), 2}}));
    QVERIFY(d.plot()->records().at("111").times.isEmpty());
}

void TestDashboard::totalLineOnlyWithTwoOrMoreKeys()
{
    Dashboard d;
    d.setLogFile(writeLog(twoKeyLog));
    SETTLE(d);

    // Default range, the past week: both keys and the total.
    QCOMPARE(plottedNames(d), QStringList({"111", "222", "total"}));

    // Past day: only key 111 is in use; 222 holds no users all day (a flat
    // line at 0, without samples), and the total would repeat 111's line.
    d.updatePlots(now.addDays(-1), now, false);
    SETTLE(d);
    QCOMPARE(plottedNames(d), QStringList({"111", "222"}));
    QCOMPARE(d.plot()->records().count("222"), std::size_t(1));
    QVERIFY(d.plot()->records().at("222").times.isEmpty());
    QCOMPARE(d.plot()->xAxis()->min(), now.addDays(-1));
    QCOMPARE(d.plot()->xAxis()->max(), now);
    // Whole users from none to a round number above the peak of 2.
    QCOMPARE(d.plot()->yAxis()->min(), 0.0);
    QCOMPARE(d.plot()->yAxis()->max(), 3.0);

    // Key-less sessions only: a single "total" series is drawn.
    d.setLogFile(writeLog(line(early, "Client logon", "10.0.0.7", "")));
    SETTLE(d);
    QCOMPARE(plottedNames(d), QStringList({"total"}));
}

void TestDashboard::labelsReplaceKeyNames()
{
    Dashboard d;
    d.setLogFile(writeLog(twoKeyLog));
    SETTLE(d);
    d.updatePlots(now.addDays(-5), now, true);
    SETTLE(d);
    const auto range = d.displayedRange();

    d.setKeyLabels({{"111", "Lab PC"}, {"333", "unused"}});
    SETTLE(d);
    QCOMPARE(plottedNames(d), QStringList({"222", "Lab PC", "total"}));
    QStringList legend;
    for (QLegendMarker *marker : d.plot()->chart()->legend()->markers())
        legend << marker->label();
    legend.sort();
    QCOMPARE(legend, QStringList({"222", "Lab PC", "total"}));
    QCOMPARE(d.displayedRange(), range);

    d.setKeyLabels({{"total", "All keys"}});
    SETTLE(d);
    QCOMPARE(plottedNames(d), QStringList({"111", "222", "All keys"}));

    d.setKeyLabels({});
    SETTLE(d);
    QCOMPARE(plottedNames(d), QStringList({"111", "222", "total"}));

    // A name two keys would share gets the serial, so each keeps its line.
    d.setKeyLabels({{"111", "Lab"}, {"222", "Lab"}});
    SETTLE(d);
    QCOMPARE(plottedNames(d), QStringList({"Lab (111)", "Lab (222)", "total"}));
    d.setKeyLabels({{"111", "222"}});
    SETTLE(d);
    QCOMPARE(plottedNames(d), QStringList({"222 (111)", "222 (222)", "total"}));
    for (const auto &entry : d.plot()->records())
        QVERIFY(std::is_sorted(entry.second.times.begin(), entry.second.times.end()));
}

void TestDashboard::timerReloadsOnlyGrownLog()
{
    Dashboard d;
    const QString path = writeLog(twoKeyLog);
    d.setLogFile(path);
    SETTLE(d);
    QVERIFY(d.followsNow());
    QCOMPARE(pieLabels(d), QStringList({"10.0.0.2 {1}"}));
    const auto range = d.displayedRange();

    // Unchanged file: nothing is redrawn.
    d.plot()->clearSeries();
    QMetaObject::invokeMethod(&d, "timerTimeout");
    SETTLE(d);
    QVERIFY(d.plot()->records().empty());
    QCOMPARE(d.displayedRange(), range);

    // Grown file: pie and plot follow, the plot up to an hour ahead.
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::Append));
        file.write(line(now.addSecs(-10), "Client logon", "10.0.0.3", "111"));
    }
    QMetaObject::invokeMethod(&d, "timerTimeout");
    SETTLE(d);
    QCOMPARE(pieLabels(d), QStringList({"10.0.0.2 {1}", "10.0.0.3 {1}"}));
    QCOMPARE(d.displayedRange().first, range.first);
    const qint64 ahead = QDateTime::currentDateTime().secsTo(d.displayedRange().second);
    QVERIFY2(ahead > 3590 && ahead <= 3600, qPrintable(QString::number(ahead)));
    QCOMPARE(plottedNames(d), QStringList({"111", "222", "total"}));

    // A fixed range from the date bar stops following; the pie still refreshes.
    QMetaObject::invokeMethod(&d, "dateWidgetChanged", Q_ARG(QDateTime, now.addDays(-4)),
                              Q_ARG(QDateTime, now.addDays(-2)));
    SETTLE(d);
    QVERIFY(!d.followsNow());
    const auto fixed = d.displayedRange();
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::Append));
        file.write(line(now.addSecs(-5), "Client logon", "10.0.0.4", "111"));
    }
    QMetaObject::invokeMethod(&d, "timerTimeout");
    SETTLE(d);
    QCOMPARE(d.displayedRange(), fixed);
    QCOMPARE(pieLabels(d), QStringList({"10.0.0.2 {1}", "10.0.0.3 {1}", "10.0.0.4 {1}"}));
}

void TestDashboard::clickInspectsInstantAndShowLatestRestores()
{
    Dashboard d;
    const QString path = writeLog(twoKeyLog);
    d.setLogFile(path);
    SETTLE(d);
    d.resize(900, 900);
    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    d.updatePlots(early.addSecs(-1800), now, false);
    SETTLE(d);

    // No past instant shown yet: no context menu.
    QCOMPARE(contextMenu(d), QStringList());

    // Click on the line of key 111, just after its point at `early` (value 2);
    // the next point is an hour later with value 1.
    const QPoint p = pixelOf(d.plot(), early.addSecs(60), 2.0 - 60.0 / 3600.0);
    QTest::mouseClick(d.plot()->viewport(), Qt::LeftButton, {}, p);
    SETTLE(d);
    QCOMPARE(d.pie()->chart()->title(), "Users at " + early.toString("yyyy-M-d H:mm:ss"));
    QCOMPARE(pieLabels(d), QStringList({"10.0.0.1 {1}", "10.0.0.2 {1}"}));
    QVERIFY(d.showsPastTime());
    // The click's own zero-width range is ignored.
    QCOMPARE(d.displayedRange().first, early.addSecs(-1800));

    // While a past instant is shown a grown log does not replace the pie.
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::Append));
        file.write(line(now.addSecs(-10), "Client logon", "10.0.0.3", "111"));
    }
    QMetaObject::invokeMethod(&d, "timerTimeout");
    SETTLE(d);
    QCOMPARE(pieLabels(d), QStringList({"10.0.0.1 {1}", "10.0.0.2 {1}"}));

    QCOMPARE(contextMenu(d, "Show latest"), QStringList({"Show latest"}));
    SETTLE(d);
    QCOMPARE(d.pie()->chart()->title(), QString("Active Users"));
    QCOMPARE(pieLabels(d), QStringList({"10.0.0.2 {1}", "10.0.0.3 {1}"}));
    QVERIFY(!d.showsPastTime());
    QCOMPARE(contextMenu(d), QStringList());
}

void TestDashboard::clickOnEmptyPlotShowsEpochUntilAnotherLog()
{
    Dashboard d;
    d.setLogFile(writeLog(QByteArray()));
    SETTLE(d);
    d.resize(900, 900);
    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    QTest::mouseClick(d.plot()->viewport(), Qt::LeftButton, {}, QPoint(200, 100));
    SETTLE(d);
    QCOMPARE(d.pie()->chart()->title(), QString("Users at 1970-1-1 2:00:00"));
    QCOMPARE(pieLabels(d), QStringList());

    // Another log file: the pie goes back to the latest clients.
    d.setLogFile(writeLog(twoKeyLog));
    SETTLE(d);
    QCOMPARE(d.pie()->chart()->title(), QString("Active Users"));
    QCOMPARE(pieLabels(d), QStringList({"10.0.0.2 {1}"}));
    QVERIFY(!d.showsPastTime());
}

void TestDashboard::dragZoomsAndUpdatesBar()
{
    Dashboard d;
    d.setLogFile(writeLog(twoKeyLog));
    SETTLE(d);
    d.resize(900, 900);
    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    d.updatePlots(now.addSecs(-4 * 3600), now, false);
    SETTLE(d);
    const QString title = d.pie()->chart()->title();

    const QPoint from = pixelOf(d.plot(), now.addSecs(-3 * 3600), 1);
    const QPoint to = pixelOf(d.plot(), now.addSecs(-3600), 1);
    QTest::mousePress(d.plot()->viewport(), Qt::LeftButton, {}, from);
    QMouseEvent move(QEvent::MouseMove, to, d.plot()->viewport()->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(d.plot()->viewport(), &move);
    QTest::mouseRelease(d.plot()->viewport(), Qt::LeftButton, {}, to);
    SETTLE(d);

    const auto range = d.displayedRange();
    QVERIFY(qAbs(range.first.secsTo(now.addSecs(-3 * 3600))) < 120);
    QVERIFY(qAbs(range.second.secsTo(now.addSecs(-3600))) < 120);
    QVERIFY(d.followsNow());   // zooming keeps following
    QCOMPARE(d.pie()->chart()->title(), title);
    auto *button = d.dateRange()->findChild<QToolButton *>("presetButton");
    QCOMPARE(button->text(), range.first.toString("yyyy-M-d hh:mm") + " to " + range.second.toString("yyyy-M-d hh:mm"));
}

void TestDashboard::presetAndCustomRangeSetFollowing()
{
    Dashboard d;
    d.setLogFile(writeLog(twoKeyLog));
    SETTLE(d);
    for (QAction *a : d.dateRange()->presetMenu()->actions())
        if (a->text() == "Past day")
            a->trigger();
    SETTLE(d);
    QVERIFY(d.followsNow());
    QVERIFY(qAbs(d.displayedRange().first.secsTo(d.displayedRange().second) - 86400) < 5);
    QCOMPARE(plottedNames(d), QStringList({"111", "222"}));

    auto *zoom = d.dateRange()->findChild<QToolButton *>("zoomOutButton");
    QTest::mouseClick(zoom, Qt::LeftButton);
    SETTLE(d);
    QVERIFY(!d.followsNow());
    QVERIFY(qAbs(d.displayedRange().first.secsTo(d.displayedRange().second) - 2 * 86400) < 120);
}

void TestDashboard::parseRunsOffTheWindowThread()
{
    Dashboard d;
    const QString small = writeLog(twoKeyLog);
    d.setLogFile(small);
    SETTLE(d);
    const QString big = writeLog(blocksThen(line(early, "Client logon", "10.0.0.8", "111")));
    ParseGate gate(d.logService());

    QSignalSpy answers(d.logService(), &LogService::answered);
    gate.from = d.logService()->lastLoadTicket() + 1;
    d.setLogFile(big);
    // The worker is held inside the parse, and this thread goes on: the
    // window answers and still shows the file loaded before.
    QVERIFY(gate.waitHeld());
    QVERIFY(d.logService()->parsing());
    QCOMPARE(pieLabels(d), QStringList({"10.0.0.2 {1}"}));
    QCOMPARE(plottedNames(d), QStringList({"111", "222", "total"}));
    QCOMPARE(d.logFileName(), small);
    // Ticks while the parse runs start nothing.
    for (int i = 0; i < 3; ++i)
        QMetaObject::invokeMethod(&d, "timerTimeout");
    gate.release();
    SETTLE(d);
    QVERIFY(gate.released);
    QVERIFY(gate.onWorkerThread);
    QCOMPARE(answers.size(), 1);
    QCOMPARE(answersOfKind(answers, ViewAnswer::Load), 1);
    QCOMPARE(d.logFileName(), big);
    QCOMPARE(pieLabels(d), QStringList({"10.0.0.8 {1}"}));
    QCOMPARE(plottedNames(d), QStringList({"111"}));
}

void TestDashboard::openingAnotherFileAbandonsLoad()
{
    Dashboard d;
    SETTLE(d);
    const QString big = writeLog(blocksThen(line(early, "Client logon", "10.0.0.8", "111")));
    const QString small = writeLog(twoKeyLog);
    ParseGate gate(d.logService());
    gate.from = d.logService()->lastLoadTicket() + 1;
    d.setLogFile(big);
    const quint64 bigTicket = d.logService()->lastLoadTicket();
    QVERIFY(gate.waitHeld());
    d.setLogFile(small);
    gate.release();
    SETTLE(d);
    // The first file was left after the block it was held in.
    QCOMPARE(gate.blocksOf(bigTicket), 1);
    QCOMPARE(d.logFileName(), small);
    QCOMPARE(pieLabels(d), QStringList({"10.0.0.2 {1}"}));
    QCOMPARE(plottedNames(d), QStringList({"111", "222", "total"}));
}

void TestDashboard::growthChecksDoNotStack()
{
    Dashboard d;
    const QString path = writeLog(twoKeyLog);
    d.setLogFile(path);
    SETTLE(d);
    ParseGate gate(d.logService());
    gate.from = d.logService()->lastLoadTicket() + 1;
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::Append));
        file.write(line(now.addSecs(-10), "Client logon", "10.0.0.3", "111"));
    }
    QSignalSpy answers(d.logService(), &LogService::answered);
    QMetaObject::invokeMethod(&d, "timerTimeout");
    QVERIFY(gate.waitHeld());
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::Append));
        file.write(line(now.addSecs(-5), "Client logon", "10.0.0.4", "111"));
    }
    for (int i = 0; i < 3; ++i)
        QMetaObject::invokeMethod(&d, "timerTimeout");
    gate.release();
    SETTLE(d);
    QCOMPARE(answers.size(), 1);
    QCOMPARE(answersOfKind(answers, ViewAnswer::Reload), 1);
    // The next tick reads what came meanwhile.
    QMetaObject::invokeMethod(&d, "timerTimeout");
    SETTLE(d);
    QCOMPARE(pieLabels(d), QStringList({"10.0.0.2 {1}", "10.0.0.3 {1}", "10.0.0.4 {1}"}));
}

void TestDashboard::answerForALeftRangeIsDropped()
{
    Dashboard d;
    const QString path = writeLog(twoKeyLog);
    d.setLogFile(path);
    SETTLE(d);
    QVERIFY(d.followsNow());
    ParseGate gate(d.logService());
    gate.from = d.logService()->lastLoadTicket() + 1;
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::Append));
        file.write(line(now.addSecs(-10), "Client logon", "10.0.0.3", "111"));
    }
    // A growth check asks for the followed range up to an hour ahead; the
    // user picks a fixed range before it is answered.
    QMetaObject::invokeMethod(&d, "timerTimeout");
    QVERIFY(gate.waitHeld());
    const QDateTime t0 = now.addDays(-4);
    const QDateTime t1 = now.addDays(-2);
    QMetaObject::invokeMethod(&d, "dateWidgetChanged", Q_ARG(QDateTime, t0), Q_ARG(QDateTime, t1));
    gate.release();
    SETTLE(d);
    QCOMPARE(d.displayedRange(), qMakePair(t0, t1));
    QCOMPARE(d.plot()->xAxis()->min(), t0);
    QCOMPARE(d.plot()->xAxis()->max(), t1);
    QCOMPARE(plottedNames(d), QStringList({"222"}));
    // The pie did not change range, so the growth reaches it.
    QCOMPARE(pieLabels(d), QStringList({"10.0.0.2 {1}", "10.0.0.3 {1}"}));
}

QTEST_MAIN(TestDashboard)
#include "tst_dashboard.moc"
