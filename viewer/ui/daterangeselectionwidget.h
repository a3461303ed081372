#pragma once

#include <QDateTime>
#include <QWidget>

class QDateTimeEdit;
class QGroupBox;
class QLabel;
class QMenu;
class QPushButton;
class QToolButton;

// The bar above the plot: shows the plotted range on a drop-down button with
// preset ranges ending now, a hidden box for a custom range and a zoom-out
// button that doubles the current span around its middle.
class DateRangeSelectionWidget : public QWidget
{
    Q_OBJECT

public:
    DateRangeSelectionWidget(const QDateTime &from, const QDateTime &to, QWidget *parent = nullptr);

    void showRange(const QDateTime &t0, const QDateTime &t1);

    // The preset ranges and "Custom", with their shortcuts (Ctrl+1 to Ctrl+7).
    QMenu *presetMenu() const { return menu; }
    // The length of the preset range chosen last, in seconds (a week at start).
    qint64 presetSeconds() const { return chosenPreset; }
    // Chooses the preset of that length as its menu entry does; false when
    // there is none.
    bool choosePreset(qint64 seconds);

signals:
    void dateRangeChanged(QDateTime t0, QDateTime t1);
    void latestDataRequested(qint64 secondsOffset);

private slots:
    void applyButtonClicked();
    void cancelButtonClicked();
    void preconfigDateRangeSelected();
    void customDateRangeRequested();
    void zoomOutButtonClicked();
    void editorsChanged();

private:
    QDateTimeEdit *fromEdit = nullptr;
    QDateTimeEdit *toEdit = nullptr;
    QPushButton *applyButton = nullptr;
    QPushButton *cancelButton = nullptr;
    QToolButton *zoomOutButton = nullptr;
    QToolButton *presetButton = nullptr;
    QGroupBox *customRangeBox = nullptr;
    QLabel *leadLabel = nullptr;
    QLabel *rangeHint = nullptr;   // says what Apply does with a reversed or empty range
    QMenu *menu = nullptr;
    qint64 chosenPreset = 0;
};
