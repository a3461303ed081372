/*
 * Exercises DateRangeSelectionWidget through its signals and through child widgets it looks up by
 * object name: the preset button and menu, the From and To editors, the custom range box with
 * Apply, Cancel and a hint label, and the zoom-out button. Presets are expected to report only a
 * span in seconds through latestDataRequested. Apply and zoom-out instead emit dateRangeChanged
 * with a fixed pair of times. Each test builds a fresh widget with null start and end times, so
 * every case begins from the default state that startsAtPastWeek pins down.
 */
#include "daterangeselectionwidget.h"

#include <QAction>
#include <QDateTimeEdit>
#include <QFile>
#include <QGroupBox>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QToolButton>
#include <QLabel>
#include <QtTest>

class TestDateRangeSelectionWidget : public QObject
{
    Q_OBJECT

private slots:
    void startsAtPastWeek();
    void presets_data();
    void presets();
    void customTogglesBoxAndCancelHidesIt();
    void applyEmitsEditorRange();
    void zoomOutDoublesSpanAroundMiddle_data();
    void zoomOutDoublesSpanAroundMiddle();
    void zoomOutWidensEditedRangeAfterCancel();
    void reversedCustomRangeIsSwappedWithHint();

private:
    // These object names must match the ones the widget gives its children; a renamed child makes
    // findChild return null, and the callers dereference the result without checking.
    static QToolButton *presetButton(DateRangeSelectionWidget &w)
    {
        return w.findChild<QToolButton *>("presetButton");
    }
    static QDateTimeEdit *editor(DateRangeSelectionWidget &w, const char *name)
    {
        return w.findChild<QDateTimeEdit *>(name);
    }
    // Returns the first preset action whose text matches exactly, or null when no action has that
    // text.
    static QAction *action(DateRangeSelectionWidget &w, const QString &text)
    {
        for (QAction *a : w.presetMenu()->actions())
            if (a->text() == text)
                return a;
        return nullptr;
    }
};

void TestDateRangeSelectionWidget::startsAtPastWeek()
{
    // Null start and end times leave the initial range to the widget, which the checks below
    // expect to be the past week ending now.
    DateRangeSelectionWidget w{QDateTime(), QDateTime(), nullptr};
    QCOMPARE(presetButton(w)->text(), QString("Past week"));
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    const qint64 to = editor(w, "toEdit")->dateTime().toSecsSinceEpoch();
    const qint64 from = editor(w, "fromEdit")->dateTime().toSecsSinceEpoch();
    // The 120 s slack covers the clock moving between building the widget and reading the editors.
    QVERIFY(qAbs(to - now) < 120);
    // 604800 s is seven days of 86400 s, the span of the Past week preset.
    QVERIFY(qAbs((to - from) - 604800) < 120);
    QVERIFY(w.findChild<QGroupBox *>("customRangeBox")->isHidden());

    QStringList texts;
    for (QAction *a : w.presetMenu()->actions())
        texts << a->text();
    // The menu order is checked as well as the texts, with Custom last.
    QCOMPARE(texts, QStringList({"Past day", "Past week", "Past 2 weeks", "Past month",
                                 "Past 2 month", "Past year", "Custom"}));

    // The zoom-out icon comes from the resource file.
    QVERIFY(QFile::exists(":/img/zoomer.png"));
    QToolButton *zoom = w.findChild<QToolButton *>("zoomOutButton");
    QVERIFY(!zoom->icon().isNull());
    QCOMPARE(zoom->iconSize(), QSize(20, 20));
}

void TestDateRangeSelectionWidget::presets_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<qint64>("seconds");
    // Each row pairs a menu text with the span in seconds that the preset must report. A month
    // counts as 30 days (2592000 = 30 × 86400) and a year as 365 days.
    QTest::newRow("day") << "Past day" << qint64(86400);
    QTest::newRow("week") << "Past week" << qint64(604800);
    QTest::newRow("2 weeks") << "Past 2 weeks" << qint64(1209600);
    QTest::newRow("month") << "Past month" << qint64(2592000);
    QTest::newRow("2 months") << "Past 2 month" << qint64(5184000);
    QTest::newRow("year") << "Past year" << qint64(31536000);
}

void TestDateRangeSelectionWidget::presets()
{
    QFETCH(QString, text);
    QFETCH(qint64, seconds);

    DateRangeSelectionWidget w{QDateTime(), QDateTime(), nullptr};
    QSignalSpy latest(&w, &DateRangeSelectionWidget::latestDataRequested);
    QSignalSpy fixed(&w, &DateRangeSelectionWidget::dateRangeChanged);
    action(w, "Past day")->trigger();   // move away from the start preset first
    // Clearing drops the emission from the move to Past day, so the counts below see only the
    // preset under test.
    latest.clear();

    action(w, text)->trigger();
    // A preset reports its span once through latestDataRequested and leaves dateRangeChanged
    // silent.
    QCOMPARE(latest.count(), 1);
    QCOMPARE(latest.at(0).at(0).value<qint64>(), seconds);
    QCOMPARE(fixed.count(), 0);
    QCOMPARE(presetButton(w)->text(), text);
    const qint64 from = editor(w, "fromEdit")->dateTime().toSecsSinceEpoch();
    const qint64 to = editor(w, "toEdit")->dateTime().toSecsSinceEpoch();
    QVERIFY(qAbs((to - from) - seconds) < 120);
}

void TestDateRangeSelectionWidget::customTogglesBoxAndCancelHidesIt()
{
    DateRangeSelectionWidget w{QDateTime(), QDateTime(), nullptr};
    QSignalSpy latest(&w, &DateRangeSelectionWidget::latestDataRequested);
    QSignalSpy fixed(&w, &DateRangeSelectionWidget::dateRangeChanged);
    auto *box = w.findChild<QGroupBox *>("customRangeBox");

    // Custom toggles the box: the first trigger shows it, the second hides it, and the third opens
    // it again for the Cancel check.
    action(w, "Custom")->trigger();
    QVERIFY(!box->isHidden());
    action(w, "Custom")->trigger();
    QVERIFY(box->isHidden());
    action(w, "Custom")->trigger();
    QTest::mouseClick(w.findChild<QPushButton *>("cancelButton"), Qt::LeftButton);
    QVERIFY(box->isHidden());
    // Neither toggling nor Cancel emits a signal or changes the button text, so the widget keeps
    // its starting preset.
    QCOMPARE(latest.count(), 0);
    QCOMPARE(fixed.count(), 0);
    QCOMPARE(presetButton(w)->text(), QString("Past week"));
}

void TestDateRangeSelectionWidget::applyEmitsEditorRange()
{
    DateRangeSelectionWidget w{QDateTime(), QDateTime(), nullptr};
    const QDateTime t0(QDate(2023, 5, 1), QTime(8, 5));
    const QDateTime t1(QDate(2023, 5, 12), QTime(17, 30));
    // showRange fills the editors and writes the button text as yyyy-M-d hh:mm, with month and day
    // unpadded and hours and minutes padded.
    w.showRange(t0, t1);
    QCOMPARE(presetButton(w)->text(), QString("2023-5-1 08:05 to 2023-5-12 17:30"));

    QSignalSpy fixed(&w, &DateRangeSelectionWidget::dateRangeChanged);
    action(w, "Custom")->trigger();
    // Apply on untouched editors sends the shown range back as it is and closes the box.
    QTest::mouseClick(w.findChild<QPushButton *>("applyButton"), Qt::LeftButton);
    QVERIFY(w.findChild<QGroupBox *>("customRangeBox")->isHidden());
    QCOMPARE(fixed.count(), 1);
    QCOMPARE(fixed.at(0).at(0).toDateTime(), t0);
    QCOMPARE(fixed.at(0).at(1).toDateTime(), t1);
    QCOMPARE(presetButton(w)->text(), QString("2023-5-1 08:05 to 2023-5-12 17:30"));
}

void TestDateRangeSelectionWidget::zoomOutDoublesSpanAroundMiddle_data()
{
    QTest::addColumn<QDateTime>("from");
    QTest::addColumn<QDateTime>("to");
    QTest::addColumn<QDateTime>("newFrom");
    QTest::addColumn<QDateTime>("newTo");
    // at() builds local times in a single year, so the rows differ only in month, day, hour and
    // minute.
    auto at = [](int m, int d, int h, int min) { return QDateTime(QDate(2023, m, d), QTime(h, min)); };
    // The new span is twice the old one around the same middle: a two-day range from midnight
    // gains a day at each end.
    QTest::newRow("two days") << at(5, 1, 0, 0) << at(5, 3, 0, 0) << at(4, 30, 0, 0) << at(5, 4, 0, 0);
    // One minute becomes two minutes, 30 s before the old start and 30 s after the old end, so
    // results keep second precision.
    QTest::newRow("one minute") << at(5, 1, 12, 0) << at(5, 1, 12, 1)
                                << QDateTime(QDate(2023, 5, 1), QTime(11, 59, 30))
                                << QDateTime(QDate(2023, 5, 1), QTime(12, 1, 30));
    // Across the spring daylight-saving change in Helsinki (26 March 03:00 -> 04:00).
    QTest::newRow("over DST change") << at(3, 26, 2, 0) << at(3, 26, 6, 0)
                                     << at(3, 26, 0, 30) << at(3, 26, 7, 30);
    // Editors given in reverse order give the same result as the first row, so zoom-out orders the
    // endpoints before widening.
    QTest::newRow("reversed editors") << at(5, 3, 0, 0) << at(5, 1, 0, 0) << at(4, 30, 0, 0) << at(5, 4, 0, 0);
}

void TestDateRangeSelectionWidget::zoomOutDoublesSpanAroundMiddle()
{
    QFETCH(QDateTime, from);
    QFETCH(QDateTime, to);
    QFETCH(QDateTime, newFrom);
    QFETCH(QDateTime, newTo);

    // The DST row counts elapsed seconds and holds only where local time has that jump. Wall-clock
    // 02:00 to 06:00 is 3 real hours with its middle at 04:30, and moving 3 hours each way gives
    // 00:30 and 07:30.
    DateRangeSelectionWidget w{QDateTime(), QDateTime(), nullptr};
    w.showRange(from, to);
    QSignalSpy fixed(&w, &DateRangeSelectionWidget::dateRangeChanged);
    QTest::mouseClick(w.findChild<QToolButton *>("zoomOutButton"), Qt::LeftButton);
    QCOMPARE(fixed.count(), 1);
    QCOMPARE(fixed.at(0).at(0).toDateTime(), newFrom);
    QCOMPARE(fixed.at(0).at(1).toDateTime(), newTo);
    // The button text shows whole minutes only, so the 30 s parts of the one-minute row appear in
    // the editors but not in the text.
    QCOMPARE(presetButton(w)->text(), newFrom.toString("yyyy-M-d hh:mm") + " to " + newTo.toString("yyyy-M-d hh:mm"));
    QCOMPARE(editor(w, "fromEdit")->dateTime(), newFrom);
    QCOMPARE(editor(w, "toEdit")->dateTime(), newTo);
}

void TestDateRangeSelectionWidget::zoomOutWidensEditedRangeAfterCancel()
{
    DateRangeSelectionWidget w{QDateTime(), QDateTime(), nullptr};
    // The shown range runs two days from midnight. The edit to From below is made inside the box
    // and then cancelled.
    w.showRange(QDateTime(QDate(2023, 5, 1), QTime(0, 0)), QDateTime(QDate(2023, 5, 3), QTime(0, 0)));
    action(w, "Custom")->trigger();
    editor(w, "fromEdit")->setDateTime(QDateTime(QDate(2023, 5, 2), QTime(0, 0)));
    QTest::mouseClick(w.findChild<QPushButton *>("cancelButton"), Qt::LeftButton);

    QSignalSpy fixed(&w, &DateRangeSelectionWidget::dateRangeChanged);
    // Cancel hides the box but leaves From at its edited value, and zoom-out works from the
    // editors. The edited one-day span, midnight to midnight, has its middle at noon and doubles
    // to noon the day before through noon the day after.
    QTest::mouseClick(w.findChild<QToolButton *>("zoomOutButton"), Qt::LeftButton);
    QCOMPARE(fixed.count(), 1);
    QCOMPARE(fixed.at(0).at(0).toDateTime(), QDateTime(QDate(2023, 5, 1), QTime(12, 0)));
    QCOMPARE(fixed.at(0).at(1).toDateTime(), QDateTime(QDate(2023, 5, 3), QTime(12, 0)));
}

void TestDateRangeSelectionWidget::reversedCustomRangeIsSwappedWithHint()
{
    DateRangeSelectionWidget w{QDateTime(), QDateTime(), nullptr};
    // The widget is shown because isVisible is false for every child of a hidden window, and the
    // hint checks need the label's own state.
    w.show();
    const QDateTime early(QDate(2023, 5, 1), QTime(8, 0));
    const QDateTime late(QDate(2023, 5, 3), QTime(17, 0));
    action(w, "Custom")->trigger();
    auto *hint = w.findChild<QLabel *>("rangeHint");
    auto *apply = w.findChild<QPushButton *>("applyButton");
    QVERIFY(!hint->isVisible());

    // From later than To: the box says so, and Apply swaps them.
    editor(w, "fromEdit")->setDateTime(late);
    editor(w, "toEdit")->setDateTime(early);
    // The hint appears as soon as From passes To, before Apply is pressed.
    QVERIFY(hint->isVisible());
    QCOMPARE(hint->text(), QString("From is later than To: Apply swaps them."));
    QSignalSpy fixed(&w, &DateRangeSelectionWidget::dateRangeChanged);
    QTest::mouseClick(apply, Qt::LeftButton);
    QCOMPARE(fixed.count(), 1);
    // Apply swaps the endpoints, so the signal carries the early time first. The editors are
    // rewritten in order and the hint is hidden again.
    QCOMPARE(fixed.at(0).at(0).toDateTime(), early);
    QCOMPARE(fixed.at(0).at(1).toDateTime(), late);
    QCOMPARE(presetButton(w)->text(), QString("2023-5-1 08:00 to 2023-5-3 17:00"));
    QCOMPARE(editor(w, "fromEdit")->dateTime(), early);
    QVERIFY(!hint->isVisible());

    // The same instant twice: Apply is refused, with the reason shown.
    action(w, "Custom")->trigger();
    // After the swap From still holds the early time, so setting To to the same instant leaves an
    // empty range.
    editor(w, "toEdit")->setDateTime(early);
    QVERIFY(hint->isVisible());
    QVERIFY(!apply->isEnabled());
    // Calling the slot by name goes around the disabled button, so this checks that the slot
    // itself refuses. The spy stays at the one emission from the earlier Apply, and the box stays
    // open.
    QMetaObject::invokeMethod(&w, "applyButtonClicked");
    QCOMPARE(fixed.count(), 1);
    QVERIFY(!w.findChild<QGroupBox *>("customRangeBox")->isHidden());
}

QTEST_MAIN(TestDateRangeSelectionWidget)
#include "tst_daterangeselectionwidget.moc"
