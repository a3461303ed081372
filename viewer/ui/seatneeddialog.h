#pragma once

#include "plotseries.h"

#include <QDateTime>
#include <QDialog>
#include <QHash>
#include <QString>

#include <memory>

class LogService;
class QShortcut;

#include "chartscompat.h"

namespace Ui {
class SeatNeedDialog;
}

// "Seat Need": per key, over a range, the hours during which N or more
// sessions were open, for every N, drawn as one step curve per key (a
// load-duration curve), from the log model the window has loaded. The
// table behind the curves goes to the clipboard as tab-separated text.
class SeatNeedDialog : public QDialog
{
    Q_OBJECT

public:
    // `labels`: key serial -> label, as the plot shows them (empty: none).
    SeatNeedDialog(LogService *log, const QDateTime &start, const QDateTime &end,
                   const QHash<QString, QString> &labels, QWidget *parent = nullptr);
    ~SeatNeedDialog() override;

    // More key curves than this make the chart unreadable and cost the
    // window seconds with thousands of keys: the keys with the most time in
    // use are drawn (with "total"); the table keeps every key.
    static constexpr int mostCurves = 24;

    // True until the model has answered.
    bool pending() const { return waiting; }
    // What "Copy Table" puts on the clipboard: a header line, then per key
    // (key serials in byte order, "total" last) one line per seat count;
    // fields separated by tabs, lines by line feeds.
    QString tableText() const;
    QtCharts::QChart *chart() const;

private slots:
    void needAnswered(quint64 ticket, const SeatNeedMap &answer);
    void copyTableToClipboard();

private:
    void showCurves();
    QString displayName(const QByteArray &key) const;

    Ui::SeatNeedDialog *ui;
    std::unique_ptr<QShortcut> copyShortcut;
    QHash<QString, QString> labels;
    quint64 ticket = 0;
    bool waiting = true;
    SeatNeedMap need;
};
