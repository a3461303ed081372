/*
 * A bar for choosing the time range to show. A drop-down button offers preset ranges that end now,
 * each sent as latestDataRequested with its length in seconds. A hidden group box takes a custom
 * From/To range, and a zoom-out button doubles the span around its middle; both send
 * dateRangeChanged. Every path passes through showRange, which puts the range on the button and in
 * the editors. Editing the editors updates a hint line and enables Apply only when the range is at
 * least a minute long.
 */
#include "daterangeselectionwidget.h"

#include <QAction>
#include <QDateTimeEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSpacerItem>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>
#include <utility>

// The resource file is compiled into a static library; make sure its
// registration is linked in and run before the icon is loaded.
static void initResources()
{
    Q_INIT_RESOURCE(resources);
}

namespace {

// Month and day without leading zeros, time to the minute; seconds are not shown on the button.
const char *const kRangeFormat = "yyyy-M-d hh:mm";

// The text is marked for translation under the class's context but stored untranslated, so tr() in
// the constructor finds it when the menu is built.
struct Preset
{
    const char *text;
    qint64 seconds;
};

// A month is 30 days, a year 365 days.
const Preset kPresets[] = {
    {QT_TRANSLATE_NOOP("DateRangeSelectionWidget", "Past day"), 86400},
    {QT_TRANSLATE_NOOP("DateRangeSelectionWidget", "Past week"), 604800},
    {QT_TRANSLATE_NOOP("DateRangeSelectionWidget", "Past 2 weeks"), 1209600},
    {QT_TRANSLATE_NOOP("DateRangeSelectionWidget", "Past month"), 2592000},
    {QT_TRANSLATE_NOOP("DateRangeSelectionWidget", "Past 2 month"), 5184000},
    {QT_TRANSLATE_NOOP("DateRangeSelectionWidget", "Past year"), 31536000},
};

// Expands sideways, pushing the widgets after it in the row to the right.
QSpacerItem *rowSpacer(int width, int height)
{
    return new QSpacerItem(width, height, QSizePolicy::Expanding, QSizePolicy::Minimum);
}

} // namespace

DateRangeSelectionWidget::DateRangeSelectionWidget(const QDateTime &from, const QDateTime &to,
                                                   QWidget *parent)
    : QWidget(parent)
{
    // Must run before the zoom-out icon is loaded from the resource path.
    initResources();

    fromEdit = new QDateTimeEdit(from);
    fromEdit->setObjectName(QStringLiteral("fromEdit"));
    fromEdit->setCalendarPopup(true);
    toEdit = new QDateTimeEdit(to);
    toEdit->setObjectName(QStringLiteral("toEdit"));
    toEdit->setCalendarPopup(true);

    auto *layout = new QVBoxLayout(this);
    // Slim margins: every pixel of height goes to the pie or the plot.
    layout->setContentsMargins(4, 2, 4, 2);
    layout->setSpacing(2);

    presetButton = new QToolButton();
    presetButton->setObjectName(QStringLiteral("presetButton"));
    presetButton->setAutoRaise(true);
    presetButton->setPopupMode(QToolButton::InstantPopup);
    // Under a style sheet (the dashboard gives the bar one) the menu arrow
    // is drawn over the text unless the text leaves it room.
    presetButton->setStyleSheet(QStringLiteral("QToolButton { padding-left: 4px; padding-right: 18px; }"
                                               "QToolButton::menu-indicator { subcontrol-origin: padding;"
                                               " subcontrol-position: right center; right: 4px; }"));
    // Parented to the button, which owns it.
    menu = new QMenu(presetButton);
    QAction *pastWeek = nullptr;
    int number = 0;
    for (const Preset &preset : kPresets) {
        QAction *action = menu->addAction(tr(preset.text));
        // The length is read back from the action's data by preconfigDateRangeSelected and
        // choosePreset.
        action->setData(QVariant::fromValue<qint64>(preset.seconds));
        // Six presets take Ctrl+1 to Ctrl+6; the loop leaves number at 6, so Custom below gets
        // Ctrl+7.
        action->setShortcut(QKeySequence(Qt::CTRL | Qt::Key(Qt::Key_1 + number++)));
        connect(action, &QAction::triggered, this, &DateRangeSelectionWidget::preconfigDateRangeSelected);
        // 604800 seconds is the "Past week" entry, triggered below as the starting range.
        if (preset.seconds == 604800)
            pastWeek = action;
    }
    QAction *custom = menu->addAction(tr("Custom"));
    custom->setShortcut(QKeySequence(Qt::CTRL | Qt::Key(Qt::Key_1 + number)));
    // Built from the actual first and last shortcuts in the platform's own notation, so it stays
    // right if the presets change.
    presetButton->setToolTip(tr("Range shown; %1 to %2 choose one")
                                 .arg(menu->actions().first()->shortcut().toString(QKeySequence::NativeText),
                                      custom->shortcut().toString(QKeySequence::NativeText)));
    connect(custom, &QAction::triggered, this, &DateRangeSelectionWidget::customDateRangeRequested);
    presetButton->setMenu(menu);
    // The shortcuts work wherever the bar is shown, its menu closed.
    addActions(menu->actions());

    // Runs before anyone listens: sets the text and the editors to the last week.
    pastWeek->trigger();

    zoomOutButton = new QToolButton();
    zoomOutButton->setObjectName(QStringLiteral("zoomOutButton"));
    zoomOutButton->setAutoRaise(true);
    zoomOutButton->setToolButtonStyle(Qt::ToolButtonIconOnly);
    zoomOutButton->setIcon(QIcon(QStringLiteral(":/img/zoomer.png")));
    zoomOutButton->setIconSize(QSize(20, 20));
    // The platform's standard zoom-out key sequence.
    zoomOutButton->setShortcut(QKeySequence::ZoomOut);
    zoomOutButton->setToolTip(tr("Zoom out (%1)").arg(zoomOutButton->shortcut().toString(QKeySequence::NativeText)));
    zoomOutButton->setAccessibleName(tr("Zoom out"));

    leadLabel = new QLabel();
    auto *row = new QHBoxLayout();
    row->addWidget(leadLabel);
    row->addItem(rowSpacer(287, 5));
    row->addWidget(presetButton);
    row->addWidget(zoomOutButton);
    layout->addLayout(row);

    customRangeBox = new QGroupBox(tr("Date Range"));
    customRangeBox->setObjectName(QStringLiteral("customRangeBox"));
    // One row, From and To side by side, so that the box takes little
    // height from the pie.
    auto *grid = new QGridLayout(customRangeBox);
    grid->setContentsMargins(6, 2, 6, 4);
    grid->setVerticalSpacing(2);
    grid->addWidget(new QLabel(tr("From")), 0, 0);
    grid->addWidget(fromEdit, 0, 1);
    grid->addWidget(new QLabel(tr("To")), 0, 2);
    grid->addWidget(toEdit, 0, 3);
    grid->addItem(rowSpacer(40, 5), 0, 4);
    applyButton = new QPushButton(tr("Apply"));
    applyButton->setObjectName(QStringLiteral("applyButton"));
    cancelButton = new QPushButton(tr("Cancel"));
    cancelButton->setObjectName(QStringLiteral("cancelButton"));
    // Escape closes the box the same way Cancel does.
    cancelButton->setShortcut(QKeySequence(Qt::Key_Escape));
    grid->addWidget(applyButton, 0, 5);
    grid->addWidget(cancelButton, 0, 6);
    rangeHint = new QLabel();
    rangeHint->setObjectName(QStringLiteral("rangeHint"));
    rangeHint->setStyleSheet(QStringLiteral("color: #b00020;"));
    rangeHint->setWordWrap(true);
    rangeHint->hide();
    // The hint spans all seven columns of a second row under the editors.
    grid->addWidget(rangeHint, 1, 0, 1, 7);
    layout->addWidget(customRangeBox);
    // Connected after the week preset has already set the editors, so no hint is computed at
    // start.
    connect(fromEdit, &QDateTimeEdit::dateTimeChanged, this, &DateRangeSelectionWidget::editorsChanged);
    connect(toEdit, &QDateTimeEdit::dateTimeChanged, this, &DateRangeSelectionWidget::editorsChanged);

    connect(applyButton, &QPushButton::clicked, this, &DateRangeSelectionWidget::applyButtonClicked);
    connect(cancelButton, &QPushButton::clicked, this, &DateRangeSelectionWidget::cancelButtonClicked);
    connect(zoomOutButton, &QToolButton::clicked, this, &DateRangeSelectionWidget::zoomOutButtonClicked);

    customRangeBox->hide();
    setTabOrder(presetButton, zoomOutButton);
    setTabOrder(zoomOutButton, fromEdit);
    setTabOrder(fromEdit, toEdit);
    setTabOrder(toEdit, applyButton);
    setTabOrder(applyButton, cancelButton);
}

// Triggers the action itself, so the range, the text and the signal are exactly as a menu click
// gives them. Requiring ok keeps "Custom", which carries no data, from matching a request for 0
// seconds.
bool DateRangeSelectionWidget::choosePreset(qint64 seconds)
{
    for (QAction *action : menu->actions()) {
        bool ok = false;
        if (action->data().toLongLong(&ok) == seconds && ok) {
            action->trigger();
            return true;
        }
    }
    return false;
}

// Emits neither of the bar's signals. Setting the editors fires editorsChanged, so the hint
// follows the range.
void DateRangeSelectionWidget::showRange(const QDateTime &t0, const QDateTime &t1)
{
    presetButton->setText(t0.toString(QLatin1String(kRangeFormat)) + QStringLiteral(" to ")
                          + t1.toString(QLatin1String(kRangeFormat)));
    fromEdit->setDateTime(t0);
    toEdit->setDateTime(t1);
}

void DateRangeSelectionWidget::preconfigDateRangeSelected()
{
    // Only a menu action can trigger this; a call from anything else does nothing.
    auto *action = qobject_cast<QAction *>(sender());
    if (!action)
        return;
    bool ok = false;
    qint64 secs = action->data().toLongLong(&ok);
    // Data that is not a number gives a zero-length range ending now.
    if (!ok)
        secs = 0;
    const QDateTime now = QDateTime::currentDateTime();
    showRange(now.addSecs(-secs), now);
    // The preset's name replaces the date text that showRange just set.
    presetButton->setText(action->text());
    chosenPreset = secs;
    emit latestDataRequested(secs);
}

void DateRangeSelectionWidget::customDateRangeRequested()
{
    // Toggles: choosing Custom while the box is open closes it.
    customRangeBox->setVisible(customRangeBox->isHidden());
    // Chosen from the keyboard, the box is ready for typing.
    if (customRangeBox->isVisible())
        fromEdit->setFocus(Qt::ShortcutFocusReason);
}

// Apply is disabled for short ranges, but the check is repeated. When it fails, the box stays
// open. For example, From 10:00 and To 10:00:30 differ by 30 seconds, under 60, so nothing
// happens.
void DateRangeSelectionWidget::applyButtonClicked()
{
    QDateTime t0 = fromEdit->dateTime();
    QDateTime t1 = toEdit->dateTime();
    // A range of less than a minute would plot nothing new.
    if (qAbs(t0.secsTo(t1)) < 60)
        return;
    // The box is hidden only once the range is accepted.
    customRangeBox->hide();
    // From later than To: the same range, the right way round.
    if (t0 > t1)
        std::swap(t0, t1);
    showRange(t0, t1);
    emit dateRangeChanged(t0, t1);
}

void DateRangeSelectionWidget::cancelButtonClicked()
{
    customRangeBox->hide();
}

// Works from the editors, not the button text, so it starts from the last range shown. For
// example, 1000 to 1600 s gives a half of 300, so the new range is 700 to 1900 s. An odd span such
// as 0 to 61 gives a half of 30.5, and the ends are truncated toward zero to −30 and 91.
void DateRangeSelectionWidget::zoomOutButtonClicked()
{
    qint64 a = fromEdit->dateTime().toSecsSinceEpoch();
    qint64 b = toEdit->dateTime().toSecsSinceEpoch();
    if (a > b)
        std::swap(a, b);
    const double half = static_cast<double>(b - a) / 2.0;
    const QDateTime start = QDateTime::fromSecsSinceEpoch(static_cast<qint64>(std::trunc(a - half)));
    const QDateTime end = QDateTime::fromSecsSinceEpoch(static_cast<qint64>(std::trunc(b + half)));
    showRange(start, end);
    emit dateRangeChanged(start, end);
}

// Each edit rechecks the range. With From 12:00 and To 11:00, the gap is 3600 s, so the
// reversed-range hint shows and Apply stays enabled. A gap under 60 s shows the other hint and
// disables Apply.
void DateRangeSelectionWidget::editorsChanged()
{
    const QDateTime t0 = fromEdit->dateTime();
    const QDateTime t1 = toEdit->dateTime();
    QString hint;
    if (qAbs(t0.secsTo(t1)) < 60)
        hint = tr("From and To are the same: choose a longer range.");
    else if (t0 > t1)
        hint = tr("From is later than To: Apply swaps them.");
    rangeHint->setText(hint);
    rangeHint->setVisible(!hint.isEmpty());
    applyButton->setEnabled(qAbs(t0.secsTo(t1)) >= 60);
}
