// Usage history, seat need, key label settings and about dialogs with their
// models.

#include "aboutdialog.h"
#include "accessusagemodel.h"
#include "logservice.h"
#include "optionsdialog.h"
#include "plotmath.h"
#include "seatneeddialog.h"
#include "serialappmaptablemodel.h"
#include "usagehistorydialog.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDateTimeEdit>
#include <QDialogButtonBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QtCharts/QChart>
#include <QtCharts/QLineSeries>
#include <QtCharts/QValueAxis>
#include <QtTest>

using QtCharts::QAbstractSeries;
using QtCharts::QLineSeries;
using QtCharts::QValueAxis;

namespace {

// Clients on the "total" series, 14 March 2022 local time:
//   A 09:00:00-09:01:40 (100 s), B 09:01:00-09:05:00 (240 s), C 09:06:00-09:06:30 (30 s).
const char *const usageLog =
    "03/14/2022,09:00:00,Client logon,10.0.0.1,x\n"
    "03/14/2022,09:01:00,Client logon,10.0.0.2,x\n"
    "03/14/2022,09:01:40,Client logoff/disconnect,10.0.0.1,x\n"
    "03/14/2022,09:05:00,Client logoff/disconnect,10.0.0.2,x\n"
    "03/14/2022,09:06:00,Client logon,10.0.0.3,x\n"
    "03/14/2022,09:06:30,Client logoff/disconnect,10.0.0.3,x\n";

// Keys on 14 March 2022: 111 has A 09:00-10:00 and B 09:30-09:45, 222 has
// C 09:10-09:40. total: 1 or more 60 min, 2 or more 09:10-09:45 (35 min),
// 3 09:30-09:40 (10 min).
const char *const needLog =
    "03/14/2022,09:00:00,Client logon,A,1,PCA,111\n"
    "03/14/2022,09:10:00,Client logon,C,1,PCC,222\n"
    "03/14/2022,09:30:00,Client logon,B,1,PCB,111\n"
    "03/14/2022,09:40:00,Client logoff/disconnect,C,1,PCC,222\n"
    "03/14/2022,09:45:00,Client logoff/disconnect,B,1,PCB,111\n"
    "03/14/2022,10:00:00,Client logoff/disconnect,A,1,PCA,111\n";

// Builds a local time on the day used by both logs, so test ranges line up with their entries.
QDateTime at(int h, int m, int s = 0)
{
    return QDateTime(QDate(2022, 3, 14), QTime(h, m, s), Qt::LocalTime);
}

// Flattens a two-column model into col0|col1 rows joined by semicolons, so a whole table compares
// as one string. An empty model gives an empty string.
QString tableText(const QAbstractItemModel *model)
{
    QStringList lines;
    for (int r = 0; r < model->rowCount(); ++r)
        lines << model->index(r, 0).data().toString() + QLatin1Char('|')
                     + model->index(r, 1).data().toString();
    return lines.join(QLatin1Char(';'));
}

// A log model on its own thread, with `path` loaded.
std::unique_ptr<LogService> loaded(const QString &path)
{
    // Polls busy() for up to 10 s while the event loop runs. On timeout qFatal stops the whole
    // test program, not only the current test.
    auto log = std::make_unique<LogService>();
    log->load(path.toUtf8());
    if (!QTest::qWaitFor([&] { return !log->busy(); }, 10000))
        qFatal("no answer from the log model");
    return log;
}

// Waits for the answer to the model's last range.
bool settled(const AccessUsageModel &model)
{
    // True once the model holds the answer to its latest range, false after 10 s. Callers wrap it
    // in QVERIFY, so a hang fails the test instead of letting it compare stale rows.
    return QTest::qWaitFor([&] { return !model.pending(); }, 10000);
}

}  // namespace

class TestDialogs : public QObject
{
    Q_OBJECT

private:
    // The directory lives for the whole run, so every log written into it stays readable by the
    // services loaded from it.
    QTemporaryDir dir;
    QString logPath;
    // The usage log is loaded once in initTestCase and shared by every test that writes no log of
    // its own.
    std::unique_ptr<LogService> log;

private slots:
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        logPath = dir.filePath(QStringLiteral("usage.log"));
        QFile f(logPath);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(usageLog);
        f.close();
        log = loaded(logPath);
    }

    // Days are unpadded; hours, minutes and seconds are padded to two digits. For example, 93784 s
    // is one day of 86400 s plus 7384 s, which is 2 h 3 min 4 s.
    void durationFormat_data()
    {
        QTest::addColumn<qint64>("seconds");
        QTest::addColumn<QString>("text");
        QTest::newRow("zero") << qint64(0) << "0 d 00:00:00";
        QTest::newRow("59 s") << qint64(59) << "0 d 00:00:59";
        QTest::newRow("one day") << qint64(86400) << "1 d 00:00:00";
        QTest::newRow("all fields") << qint64(93784) << "1 d 02:03:04";
        QTest::newRow("days unpadded") << qint64(12 * 86400 + 86399) << "12 d 23:59:59";
    }
    void durationFormat()
    {
        QFETCH(qint64, seconds);
        QFETCH(QString, text);
        QCOMPARE(AccessUsageModel::formatDuration(seconds), text);
    }

    void usageRowsLargestFirst()
    {
        AccessUsageModel model(log.get());
        model.setRange(at(9, 0), at(10, 0));
        QVERIFY(settled(model));
        QCOMPARE(model.rowCount(), 3);
        QCOMPARE(model.columnCount(), 2);
        QCOMPARE(tableText(&model), QStringLiteral("10.0.0.2|0 d 00:04:00;10.0.0.1|0 d 00:01:40;"
                                                   "10.0.0.3|0 d 00:00:30"));

        // A narrower range re-queries. Sessions open at its start count from
        // there (10.0.0.1 for 20 s, 10.0.0.2 for 3:40); a client whose
        // session opens at the range's end is listed with 0.
        model.setRange(at(9, 1, 20), at(9, 6));
        // Clipped to 09:01:20-09:06, the session ending at 09:05:00 keeps 220 s (3:40), and the
        // one ending at 09:01:40 keeps 20 s. The session starting at 09:06 lies at the range's
        // end, so its client is listed with zero.
        QVERIFY(settled(model));
        QCOMPARE(tableText(&model),
                 QStringLiteral("10.0.0.2|0 d 00:03:40;10.0.0.1|0 d 00:00:20;10.0.0.3|0 d 00:00:00"));

        // A reversed range is not swapped; it gives an empty table.
        model.setRange(at(10, 0), at(9, 0));  // end before start: nothing
        QVERIFY(settled(model));
        QCOMPARE(model.rowCount(), 0);

        // Two ranges asked in a row: only the answer to the second is shown.
        model.setRange(at(9, 0), at(10, 0));
        model.setRange(at(9, 1, 20), at(9, 6));
        // Both answers arrive while settled runs the event loop, after the spy is attached. A
        // single reset means the answer to the earlier range is dropped rather than shown and then
        // replaced.
        QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
        QVERIFY(settled(model));
        QCOMPARE(resets.size(), 1);
        QCOMPARE(tableText(&model),
                 QStringLiteral("10.0.0.2|0 d 00:03:40;10.0.0.1|0 d 00:00:20;10.0.0.3|0 d 00:00:00"));
    }

    // A client text of any length shows cut in its cell (more of it in the
    // tooltip), while the model and the clipboard keep the whole text.
    void longClientTextsCutInCellsOnly()
    {
        // 100000 characters followed by an end marker, so a cut anywhere in the name loses the
        // marker.
        const QString longName = QString(100000, QLatin1Char('c')) + QStringLiteral("-end");
        const QString path = dir.filePath(QStringLiteral("long.log"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("03/14/2022,09:00:00,Client logon," + longName.toUtf8() + ",x\n"
                "03/14/2022,09:00:10,Client logoff/disconnect," + longName.toUtf8() + ",x\n");
        f.close();
        const auto longLog = loaded(path);

        UsageHistoryDialog dialog(longLog.get(), at(9, 0), at(10, 0));
        QVERIFY(settled(*dialog.usageModel()));
        auto *view = dialog.findChild<QTableView *>(QStringLiteral("tableView"));
        const QModelIndex cell = view->model()->index(0, 0);
        const QString shown = cell.data().toString();
        // The cell shows 64 characters: the first 63 of the name followed by an ellipsis, U+2026.
        QCOMPARE(shown.size(), 64);
        QVERIFY(shown.endsWith(QChar(0x2026)));
        QVERIFY(longName.startsWith(shown.left(63)));
        // The tooltip may show more of the name, but no more than 1024 characters.
        QVERIFY(cell.data(Qt::ToolTipRole).toString().size() <= 1024);
        // FullTextRole gives back the whole name, and the clipboard check below expects the same
        // full text.
        QCOMPARE(cell.data(AccessUsageModel::FullTextRole).toString(), longName);
        // The duration column has no tooltip.
        QVERIFY(!view->model()->index(0, 1).data(Qt::ToolTipRole).isValid());

        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        view->selectRow(0);
        // Emitting the signal opens the context menu without a real right-click. The menu is then
        // found as a child of the dialog.
        emit view->customContextMenuRequested(QPoint(5, 5));
        auto *menu = dialog.findChild<QMenu *>();
        QVERIFY(menu);
        menu->actions().first()->trigger();
        // With the row selected, the menu's one action copies the header line and the row,
        // tab-separated, with the full name and no trailing newline.
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("IP\tTotal Usage Duration (d HH:mm:ss)\n") + longName + QStringLiteral("\t0 d 00:00:10"));
        menu->close();
    }

    void usageModelHeadersAndFlags()
    {
        AccessUsageModel model(log.get());
        model.setRange(at(9, 0), at(10, 0));
        QVERIFY(settled(model));
        QCOMPARE(model.headerData(0, Qt::Horizontal).toString(), QStringLiteral("IP"));
        QCOMPARE(model.headerData(1, Qt::Horizontal).toString(),
                 QStringLiteral("Total Usage Duration\n(d HH:mm:ss)"));
        // A section past the last column gives an empty string rather than an invalid variant.
        QCOMPARE(model.headerData(2, Qt::Horizontal), QVariant(QString()));
        // Vertical headers number the rows from 1.
        QCOMPARE(model.headerData(0, Qt::Vertical).toInt(), 1);
        QCOMPARE(model.headerData(2, Qt::Vertical).toInt(), 3);
        QVERIFY(!model.headerData(0, Qt::Horizontal, Qt::ToolTipRole).isValid());

        const QModelIndex cell = model.index(0, 1);
        // Usage cells are read-only: they have no edit flag and no EditRole data, and setData
        // refuses.
        QCOMPARE(model.flags(cell), Qt::ItemIsSelectable | Qt::ItemIsEnabled);
        QVERIFY(!model.data(cell, Qt::EditRole).isValid());
        QVERIFY(!model.data(QModelIndex()).isValid());
        QVERIFY(!model.setData(cell, QStringLiteral("x"), Qt::EditRole));
    }

    void usageModelWithUnreadableLogIsEmpty()
    {
        // No default log beside the test program either.
        const auto missing = loaded(dir.filePath(QStringLiteral("missing.log")));
        // A service whose file cannot be read still answers queries, with no rows for any range.
        AccessUsageModel model(missing.get());
        model.setRange(at(0, 0), at(23, 59));
        QVERIFY(settled(model));
        QCOMPARE(model.rowCount(), 0);
    }

    void usageDialogFormAndRange()
    {
        UsageHistoryDialog dialog(log.get(), at(9, 0), at(10, 0));
        QVERIFY(settled(*dialog.usageModel()));
        QCOMPARE(dialog.windowTitle(), QStringLiteral("User Usage"));
        // The size and object names come from the dialog's form, and the tests below look the
        // widgets up by these names.
        QCOMPARE(dialog.size(), QSize(468, 484));
        auto *start = dialog.findChild<QDateTimeEdit *>(QStringLiteral("startDateTime"));
        auto *end = dialog.findChild<QDateTimeEdit *>(QStringLiteral("endDateTime"));
        auto *view = dialog.findChild<QTableView *>(QStringLiteral("tableView"));
        QVERIFY(start && end && view);
        QCOMPARE(start->dateTime(), at(9, 0));
        QCOMPARE(end->dateTime(), at(10, 0));
        QCOMPARE(view->contextMenuPolicy(), Qt::CustomContextMenu);
        QCOMPARE(dialog.findChild<QGroupBox *>(QStringLiteral("groupBox"))->title(),
                 QStringLiteral("Query Range"));
        QCOMPARE(dialog.findChild<QGroupBox *>(QStringLiteral("groupBox_2"))->title(),
                 QStringLiteral("Total Usage"));
        QCOMPARE(dialog.findChild<QLabel *>(QStringLiteral("label"))->text(),
                 QStringLiteral("Start time"));
        QCOMPARE(dialog.findChild<QLabel *>(QStringLiteral("label_2"))->text(),
                 QStringLiteral("End time"));
        auto *buttons = dialog.findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"));
        QCOMPARE(buttons->standardButtons(), QDialogButtonBox::Close);
        // Two separators mean three rows for the 09:00-10:00 range passed to the constructor.
        QCOMPARE(tableText(view->model()).count(QLatin1Char(';')), 2);

        // Either editor re-queries at once.
        start->setDateTime(at(9, 1, 20));
        // Each editor change starts a new query, and settled waits only for the last one. The
        // table therefore matches the 09:01:20-09:06 range checked in usageRowsLargestFirst.
        end->setDateTime(at(9, 6));
        QVERIFY(settled(*dialog.usageModel()));
        QCOMPARE(tableText(view->model()),
                 QStringLiteral("10.0.0.2|0 d 00:03:40;10.0.0.1|0 d 00:00:20;10.0.0.3|0 d 00:00:00"));

        buttons->button(QDialogButtonBox::Close)->click();
        // Close rejects the dialog.
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
    }

    // The curves, their legend and colours, and the copied table.
    void seatNeedCurvesAndTable()
    {
        const QString path = dir.filePath(QStringLiteral("need.log"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(needLog);
        f.close();
        const std::unique_ptr<LogService> needs = loaded(path);

        const QHash<QString, QString> labels{{QStringLiteral("111"), QStringLiteral("Lab")}};
        // Key 111 appears under its label Lab. Key 222 has no label and keeps its number.
        SeatNeedDialog dialog(needs.get(), at(9, 0), at(11, 0), labels);
        auto *copy = dialog.findChild<QPushButton *>(QStringLiteral("copyButton"));
        QVERIFY(copy);
        // pending() stays true until the answer arrives, and only then is the Copy button expected
        // to be enabled.
        QVERIFY(QTest::qWaitFor([&] { return !dialog.pending(); }, 10000));
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Seat Need"));
        QVERIFY(copy->isEnabled());

        // 111: 2 or more for 15 of 60 min, so 2 seats for 95 %; total: 3
        // for 10 of 60 min.
        QStringList names;
        QList<QColor> colours;
        const QList<QAbstractSeries *> series = dialog.chart()->series();
        for (QAbstractSeries *s : series) {
            names << s->name();
            colours << static_cast<QLineSeries *>(s)->pen().color();
        }
        // Each curve is named by its label or key, then the seats needed for 95 % and 99 %. Keys
        // come first and total comes last.
        QCOMPARE(names, QStringList({"Lab: 2 seats for 95 %, 2 for 99 %", "222: 1 seats for 95 %, 1 for 99 %",
                                     "total: 3 seats for 95 %, 3 for 99 %"}));
        // Keys take palette colours in order, and the total curve has its own colour.
        QCOMPARE(colours, QList<QColor>({PlotMath::keyPalette().at(0), PlotMath::keyPalette().at(1),
                                         PlotMath::totalColour()}));
        // Steps: hours at N or more over (N - 1, N], then down to 0.
        QCOMPARE(QtCompat::seriesPoints(static_cast<QLineSeries *>(series.at(0))),
                 QVector<QPointF>({{0, 1}, {1, 1}, {1, 0.25}, {2, 0.25}, {2, 0}}));
        // Points are x in seats and y in hours: key 111 is at 1 or more for 1 h and at 2 for 0.25
        // h, and the curve drops to 0 after its top seat. The seat axis reaches 3, the most that
        // total reaches.
        const auto *seats = qobject_cast<QValueAxis *>(dialog.chart()->axes(Qt::Horizontal).value(0));
        QVERIFY(seats);
        QCOMPARE(seats->max(), 3.0);

        // Each row holds key, label, seat count, hours with that many or more in use, and that
        // time as a share of the key's hours at 1 or more. For example, total at 2 seats is 35 of
        // 60 min, 0.58 h and 0.5833.
        const QString table = QStringLiteral("key\tlabel\tseats\thours_at_or_above\tshare\n"
                                             "111\tLab\t1\t1.00\t1.0000\n"
                                             "111\tLab\t2\t0.25\t0.2500\n"
                                             "222\t\t1\t0.50\t1.0000\n"
                                             "total\t\t1\t1.00\t1.0000\n"
                                             "total\t\t2\t0.58\t0.5833\n"
                                             "total\t\t3\t0.17\t0.1667\n");
        QCOMPARE(dialog.tableText(), table);
        // Clearing first ensures that the compare below proves the button wrote the text.
        QGuiApplication::clipboard()->clear();
        copy->click();
        QCOMPARE(QGuiApplication::clipboard()->text(), table);

        // One key in use: no total line, which would repeat it. A range
        // without sessions: no line, and it says so.
        SeatNeedDialog one(needs.get(), at(9, 0), at(9, 5), {});
        // From 09:00 to 09:05 only key 111 is in use, so there is one curve and no total curve.
        // The table still ends with a total row of 5 min, shown as 0.08 h, and with no labels it
        // has no label column.
        QVERIFY(QTest::qWaitFor([&] { return !one.pending(); }, 10000));
        QCOMPARE(one.chart()->series().size(), 1);
        QCOMPARE(one.chart()->series().at(0)->name(), QStringLiteral("111: 1 seats for 95 %, 1 for 99 %"));
        QVERIFY(one.tableText().endsWith(QStringLiteral("total\t1\t0.08\t1.0000\n")));
        // No session touches 12:00-13:00, so the chart has no series, its title says so, and the
        // table holds only the header.
        SeatNeedDialog none(needs.get(), at(12, 0), at(13, 0), {});
        QVERIFY(QTest::qWaitFor([&] { return !none.pending(); }, 10000));
        QVERIFY(none.chart()->series().isEmpty());
        QCOMPARE(none.chart()->title(), QStringLiteral("No session open in this range."));
        QCOMPARE(none.tableText(), QStringLiteral("key\tseats\thours_at_or_above\tshare\n"));
    }

    void seatNeedDrawsTheBusiestKeys()
    {
        // Key 1000 + k has one session of k minutes from 09:00, k = 1..30.
        const int keys = SeatNeedDialog::mostCurves + 6;
        QByteArray text;
        // All logons come first; key 1000 + k logs off k minutes after 09:00, so higher keys have
        // more time in use.
        for (int k = 1; k <= keys; ++k)
            text += QStringLiteral("03/14/2022,09:00:00,Client logon,c%1,1,PC,%2\n").arg(k).arg(1000 + k).toUtf8();
        for (int k = 1; k <= keys; ++k)
            text += QStringLiteral("03/14/2022,%1,Client logoff/disconnect,c%2,1,PC,%3\n")
                            .arg(QTime(9, 0).addSecs(60 * k).toString(QStringLiteral("HH:mm:ss")))
                            .arg(k)
                            .arg(1000 + k)
                            .toUtf8();
        const QString path = dir.filePath(QStringLiteral("many.log"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(text);
        f.close();
        const std::unique_ptr<LogService> many = loaded(path);

        SeatNeedDialog dialog(many.get(), at(9, 0), at(10, 0), {});
        QVERIFY(QTest::qWaitFor([&] { return !dialog.pending(); }, 10000));
        QStringList names;
        for (QAbstractSeries *s : dialog.chart()->series())
            names << s->name().section(QLatin1Char(':'), 0, 0);
        QStringList busiest;
        // The drawn keys are the last mostCurves keys, the ones with the longest sessions, in
        // ascending key order, with total after them.
        for (int k = keys - SeatNeedDialog::mostCurves + 1; k <= keys; ++k)
            busiest << QString::number(1000 + k);
        busiest << QStringLiteral("total");
        QCOMPARE(names, busiest);
        QCOMPARE(dialog.chart()->title(),
                 QStringLiteral("The 24 keys with the most time in use of 30 are drawn; Copy Table copies every key."));
        // The table keeps every key.
        QVERIFY(dialog.tableText().contains(QStringLiteral("\n1001\t1\t0.02\t1.0000\n")));
    }

    void copyWholeRowsWithShortcut()
    {
        UsageHistoryDialog dialog(log.get(), at(9, 0), at(10, 0));
        QVERIFY(settled(*dialog.usageModel()));
        auto *view = dialog.findChild<QTableView *>(QStringLiteral("tableView"));
        dialog.show();
        // The copy shortcut reaches the focused widget of the active window, so the dialog is
        // activated and the view focused first.
        QApplication::setActiveWindow(&dialog);
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        view->setFocus();

        // With nothing selected, the shortcut leaves the clipboard untouched.
        QApplication::clipboard()->setText(QStringLiteral("untouched"));
        QTest::keySequence(view, QKeySequence(QKeySequence::Copy));
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("untouched"));

        // Rows selected in the order 1 then 0 are copied in model order, after the header, with no
        // trailing newline.
        view->selectionModel()->select(view->model()->index(1, 0),
                                       QItemSelectionModel::Select | QItemSelectionModel::Rows);
        view->selectionModel()->select(view->model()->index(0, 0),
                                       QItemSelectionModel::Select | QItemSelectionModel::Rows);
        QTest::keySequence(view, QKeySequence(QKeySequence::Copy));
        QCOMPARE(QApplication::clipboard()->text(),
                 QStringLiteral("IP\tTotal Usage Duration (d HH:mm:ss)\n"
                                "10.0.0.2\t0 d 00:04:00\n10.0.0.1\t0 d 00:01:40"));
    }

    // "Copy Table" copies every row under the header, selection or not.
    void copyTableButton()
    {
        UsageHistoryDialog dialog(log.get(), at(9, 0), at(10, 0));
        QVERIFY(settled(*dialog.usageModel()));
        auto *view = dialog.findChild<QTableView *>(QStringLiteral("tableView"));
        // A single selected cell must not narrow what Copy Table copies.
        view->selectionModel()->select(view->model()->index(1, 1), QItemSelectionModel::Select);
        auto *copy = dialog.findChild<QPushButton *>(QStringLiteral("copyButton"));
        QVERIFY(copy);
        QCOMPARE(copy->text(), QStringLiteral("Copy Table"));
        dialog.show();
        copy->click();
        QVERIFY(dialog.isVisible());   // copying does not close it
        QCOMPARE(QApplication::clipboard()->text(),
                 QStringLiteral("IP\tTotal Usage Duration (d HH:mm:ss)\n10.0.0.2\t0 d 00:04:00\n"
                                "10.0.0.1\t0 d 00:01:40\n10.0.0.3\t0 d 00:00:30"));

        // An empty range: the header alone.
        dialog.findChild<QDateTimeEdit *>(QStringLiteral("startDateTime"))->setDateTime(at(7, 0));
        // Nothing is logged between 07:00 and 08:00.
        dialog.findChild<QDateTimeEdit *>(QStringLiteral("endDateTime"))->setDateTime(at(8, 0));
        QVERIFY(settled(*dialog.usageModel()));
        QCOMPARE(view->model()->rowCount(), 0);
        copy->click();
        // With no rows, only the header line is copied, with no trailing newline.
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("IP\tTotal Usage Duration (d HH:mm:ss)"));
    }

    void copyOneColumnFromContextMenu()
    {
        UsageHistoryDialog dialog(log.get(), at(9, 0), at(10, 0));
        QVERIFY(settled(*dialog.usageModel()));
        auto *view = dialog.findChild<QTableView *>(QStringLiteral("tableView"));
        // Only duration cells in rows 2 and 0 are selected. The copy holds that column's header
        // and those cells in row order.
        view->selectionModel()->select(view->model()->index(2, 1), QItemSelectionModel::Select);
        view->selectionModel()->select(view->model()->index(0, 1), QItemSelectionModel::Select);

        emit view->customContextMenuRequested(QPoint(5, 5));
        auto *menu = dialog.findChild<QMenu *>();
        QVERIFY(menu);
        QCOMPARE(menu->actions().size(), 1);
        QAction *copy = menu->actions().first();
        QCOMPARE(copy->text(), QStringLiteral("Copy to clipboard"));
        copy->trigger();
        QCOMPARE(QApplication::clipboard()->text(),
                 QStringLiteral("Total Usage Duration (d HH:mm:ss)\n0 d 00:04:00\n0 d 00:00:30"));
        menu->close();
    }

    void serialModelHeadersFlagsAndEditing()
    {
        // One key with a label: column 0 holds the key and column 1 the label.
        SerialAppMapTableModel model({{QStringLiteral("111"), QStringLiteral("Lab PC")}});
        QCOMPARE(model.rowCount(), 1);
        QCOMPARE(model.columnCount(), 2);
        QCOMPARE(model.headerData(0, Qt::Horizontal).toString(), QStringLiteral("USB Key #"));
        QCOMPARE(model.headerData(1, Qt::Horizontal).toString(),
                 QStringLiteral("Enter Label to Display"));
        QCOMPARE(model.headerData(2, Qt::Horizontal), QVariant(QString()));
        QCOMPARE(model.headerData(0, Qt::Vertical).toInt(), 1);
        QVERIFY(!model.headerData(0, Qt::Horizontal, Qt::ToolTipRole).isValid());

        const QModelIndex serial = model.index(0, 0);
        const QModelIndex label = model.index(0, 1);
        QCOMPARE(model.flags(serial), Qt::ItemIsSelectable | Qt::ItemIsEnabled);
        QCOMPARE(model.flags(label), Qt::ItemIsSelectable | Qt::ItemIsEditable | Qt::ItemIsEnabled);
        QCOMPARE(label.data(Qt::EditRole).toString(), QStringLiteral("Lab PC"));
        QVERIFY(!label.data(Qt::ToolTipRole).isValid());

        // setData refuses DisplayRole and an invalid index. An accepted EditRole change emits
        // dataChanged once.
        QVERIFY(!model.setData(label, QStringLiteral("x"), Qt::DisplayRole));
        QVERIFY(!model.setData(QModelIndex(), QStringLiteral("x"), Qt::EditRole));
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        QVERIFY(model.setData(label, QStringLiteral("Office"), Qt::EditRole));
        QCOMPARE(changed.size(), 1);
        QCOMPARE(model.toSerialMap(),
                 (QHash<QString, QString>{{QStringLiteral("111"), QStringLiteral("Office")}}));
    }

    void optionsDialogAddsLogKeysAndKeepsStoredLabels()
    {
        // Key 333 is absent from the log but stored with a label and seats. Key 222 is in the log
        // but not stored.
        LabelSettings stored;
        stored.enableSerialLabelMap = true;
        stored.serialMap.insert(QStringLiteral("333"), QStringLiteral("Old PC"));  // gone from the log
        stored.serialMap.insert(QStringLiteral("111"), QStringLiteral("Lab"));
        stored.seats.insert(QStringLiteral("111"), 4);
        stored.seats.insert(QStringLiteral("333"), 2);
        OptionsDialog dialog(stored, KeyList{"111", "222"});

        QCOMPARE(dialog.windowTitle(), QStringLiteral("Settings"));
        QCOMPARE(dialog.size(), QSize(380, 305));
        QCOMPARE(dialog.findChild<QGroupBox *>(QStringLiteral("groupBox"))->title(),
                 QStringLiteral("Labeling for USB Keys"));
        auto *check = dialog.findChild<QCheckBox *>(QStringLiteral("displayAppNameCheckbox"));
        QCOMPARE(check->text(), QStringLiteral("Display Selected Label"));
        QVERIFY(check->isChecked());
        QCOMPARE(dialog.findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"))->standardButtons(),
                 QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
        auto *view = dialog.findChild<QTableView *>(QStringLiteral("tableView"));
        // Rows are the union of the log's keys and the stored keys: 111, 222 and 333.
        QCOMPARE(view->model()->rowCount(), 3);

        // Key 222, with no stored label, gets its own key as its label. Key 333 keeps its stored
        // label.
        const QHash<QString, QString> expected{{QStringLiteral("111"), QStringLiteral("Lab")},
                                               {QStringLiteral("222"), QStringLiteral("222")},
                                               {QStringLiteral("333"), QStringLiteral("Old PC")}};
        LabelSettings result = dialog.currentSettings();
        QVERIFY(result.enableSerialLabelMap);
        QCOMPARE(result.serialMap, expected);
        // Seat counts are not in the table, but they pass through currentSettings unchanged.
        QCOMPARE(result.seats, stored.seats);   // saved with the labels

        // currentSettings reads the checkbox directly, without OK being pressed.
        check->setChecked(false);
        QVERIFY(!dialog.currentSettings().enableSerialLabelMap);
    }

    void optionsDialogEditsOnlyLabels()
    {
        OptionsDialog dialog(LabelSettings(), KeyList{"111"});
        auto *view = dialog.findChild<QTableView *>(QStringLiteral("tableView"));
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));

        // The view logs this warning when asked to edit a non-editable cell. ignoreMessage also
        // fails the test if the warning never appears.
        QTest::ignoreMessage(QtWarningMsg, "edit: editing failed");
        view->edit(view->model()->index(0, 0));
        QVERIFY(!view->viewport()->findChild<QLineEdit *>());

        view->edit(view->model()->index(0, 1));
        auto *editor = view->viewport()->findChild<QLineEdit *>();
        QVERIFY(editor);
        editor->setText(QStringLiteral("Lab PC"));
        QTest::keyClick(editor, Qt::Key_Return);  // commits through a queued call
        // QTRY polls until the queued commit lands in the model.
        QTRY_COMPARE(dialog.currentSettings().serialMap,
                 (QHash<QString, QString>{{QStringLiteral("111"), QStringLiteral("Lab PC")}}));
    }

    void optionsDialogWithNoKeysIsEmpty()
    {
        // With no keys and default settings, the table is empty and the label map is switched off.
        OptionsDialog dialog(LabelSettings(), KeyList{});
        QCOMPARE(dialog.findChild<QTableView *>(QStringLiteral("tableView"))->model()->rowCount(), 0);
        const LabelSettings result = dialog.currentSettings();
        QVERIFY(!result.enableSerialLabelMap);
        QVERIFY(result.serialMap.isEmpty());
    }

    void aboutDialogTexts()
    {
        // The release date label takes the default locale when the dialog is built. The locale is
        // therefore set only around the constructor and restored right after, so other tests keep
        // the system locale.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        AboutDialog dialog;
        QLocale::setDefault(QLocale::system());

        QCOMPARE(dialog.windowTitle(), QStringLiteral("VARDEN Network Log Viewer"));
        QCOMPARE(dialog.findChild<QLabel *>(QStringLiteral("versionLabel"))->text(),
                 QStringLiteral("<p align=\"center\">Version: 1.4.1</p>"));
        QCOMPARE(dialog.findChild<QLabel *>(QStringLiteral("releaseDateLabel"))->text(),
                 QStringLiteral("<p align=\"center\">Release Date: 5/25/23</p>"));
        QCOMPARE(dialog.findChild<QLabel *>(QStringLiteral("label"))->text(),
                 QStringLiteral("<html><head/><body><p align=\"center\"><span style=\" "
                                "font-size:12pt; font-weight:600;\">VARDEN's Network Log "
                                "Viewer</span></p></body></html>"));
        QCOMPARE(dialog.findChild<QLabel *>(QStringLiteral("label_2"))->text(),
                 QStringLiteral("<html><head/><body><p align=\"center\">A program for displaying "
                                "network license log files</p></body></html>"));
        QCOMPARE(dialog.findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"))->standardButtons(),
                 QDialogButtonBox::Close);
        // Not resizable.
        QCOMPARE(dialog.minimumSize(), QSize(521, 402));
        QCOMPARE(dialog.maximumSize(), QSize(521, 402));

        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        AboutDialog german;
        QLocale::setDefault(QLocale::system());
        // The same date in the German short form, day first with leading zeros and dots.
        QCOMPARE(german.findChild<QLabel *>(QStringLiteral("releaseDateLabel"))->text(),
                 QStringLiteral("<p align=\"center\">Release Date: 25.05.23</p>"));
    }
};

QTEST_MAIN(TestDialogs)
#include "tst_dialogs.moc"
