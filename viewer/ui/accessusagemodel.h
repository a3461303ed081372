#pragma once

#include "plotseries.h"

#include <QAbstractTableModel>
#include <QDateTime>
#include <QString>
#include <QVector>

class LogService;

// Total time of use per client over a time range, largest first. Asks the
// log model the window has loaded; the rows change when the answer comes.
// Cells show client texts cut to the display length; the whole text is
// under FullTextRole (what a copy to the clipboard takes).
class AccessUsageModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum { FullTextRole = Qt::UserRole };

    explicit AccessUsageModel(LogService *log, QObject *parent = nullptr);
    ~AccessUsageModel() override;

    void setRange(const QDateTime &start, const QDateTime &end);
    // True while the answer to the last setRange is still to come.
    bool pending() const { return pendingTicket != 0; }
    void setTotals(const UsageTotals &totals);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    // "d HH:mm:ss" with unpadded days, e.g. 93784 s -> "1 d 02:03:04".
    static QString formatDuration(qint64 totalSeconds);

private:
    struct UsageRow
    {
        QString client;
        qint64 totalSeconds = 0;
    };

    void usageAnswered(quint64 ticket, const UsageTotals &totals);

    LogService *log;
    quint64 pendingTicket = 0;
    QVector<UsageRow> rows;
};
