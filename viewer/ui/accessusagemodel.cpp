/*
 * Keeps a two-column table of total use per client over a time range. setRange asks the log
 * service and keeps the ticket it returns; usageAnswered takes only the answer carrying that
 * ticket and hands it to setTotals, which rebuilds every row in one model reset and sorts them.
 * data shows shortened client text, the whole text under FullTextRole, and durations as days and
 * clock time.
 */
#include "accessusagemodel.h"

#include "displaytext.h"
#include "logservice.h"

#include <algorithm>

AccessUsageModel::AccessUsageModel(LogService *logService, QObject *parent)
    : QAbstractTableModel(parent), log(logService)
{
    connect(log, &LogService::usageAnswered, this, &AccessUsageModel::usageAnswered);
}

AccessUsageModel::~AccessUsageModel() = default;

void AccessUsageModel::setRange(const QDateTime &start, const QDateTime &end)
{
    // Times go to the service as whole seconds since the epoch; a newer call replaces the ticket,
    // so answers to older calls are ignored.
    pendingTicket =
        log->usageInRange(start.toMSecsSinceEpoch() / 1000, end.toMSecsSinceEpoch() / 1000);
}

void AccessUsageModel::usageAnswered(quint64 ticket, const UsageTotals &totals)
{
    // Answers to ranges the user has since left are dropped.
    if (ticket != pendingTicket)
        return;
    // Zero marks that nothing is awaited, which pending() reports.
    pendingTicket = 0;
    setTotals(totals);
}

void AccessUsageModel::setTotals(const UsageTotals &totals)
{
    beginResetModel();
    rows.clear();
    rows.reserve(totals.size());
    // Client keys arrive as UTF-8 bytes; each total becomes a signed count of seconds.
    for (auto it = totals.cbegin(); it != totals.cend(); ++it)
        rows.append({QString::fromUtf8(it.key()), static_cast<qint64>(it.value())});
    // Largest first; equal times by client text, so the order is the same
    // every time.
    std::sort(rows.begin(), rows.end(), [](const UsageRow &a, const UsageRow &b) {
        return a.totalSeconds != b.totalSeconds ? a.totalSeconds > b.totalSeconds : a.client < b.client;
    });
    endResetModel();
}

int AccessUsageModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : rows.size();
}

int AccessUsageModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : 2;
}

QVariant AccessUsageModel::data(const QModelIndex &index, int role) const
{
    // Rows past the end give an empty value instead of an out-of-range access.
    if (!index.isValid() || index.row() >= rows.size())
        return QVariant();
    const UsageRow &row = rows.at(index.row());
    switch (index.column()) {
    case 0:
        if (role == Qt::DisplayRole)
            return displayText(row.client);
        if (role == FullTextRole)
            return row.client;
        // A cut text shows more of itself on hover, within bounds.
        if (role == Qt::ToolTipRole && row.client.size() > kDisplayLength)
            return displayText(row.client, 16 * kDisplayLength);
        return QVariant();
    case 1:
        // The duration column gives the same text for display and for copying.
        if (role == Qt::DisplayRole || role == FullTextRole)
            return formatDuration(row.totalSeconds);
        return QVariant();
    default:
        return QVariant();
    }
}

QVariant AccessUsageModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return QVariant();
    if (orientation == Qt::Vertical)
        return section + 1;
    if (orientation == Qt::Horizontal) {
        if (section == 0)
            return tr("IP");
        if (section == 1)
            return tr("Total Usage Duration\n(d HH:mm:ss)");
    }
    return QString();
}

Qt::ItemFlags AccessUsageModel::flags(const QModelIndex &) const
{
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled;
}

QString AccessUsageModel::formatDuration(qint64 totalSeconds)
{
    const qint64 days = totalSeconds / 86400;
    // For example, 3725 s gives 0 days and 1 hour, leaving 125 s, which is 2 minutes and 5
    // seconds: "0 d 01:02:05".
    const qint64 hours = (totalSeconds - days * 86400) / 3600;
    const qint64 rest = totalSeconds - days * 86400 - hours * 3600;
    const qint64 minutes = rest / 60;
    const qint64 seconds = rest % 60;
    const QChar zero(QLatin1Char('0'));
    return QStringLiteral("%0 d %1:%2:%3")
        .arg(days)
        .arg(hours, 2, 10, zero)
        .arg(minutes, 2, 10, zero)
        .arg(seconds, 2, 10, zero);
}
