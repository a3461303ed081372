#include "accessusagemodel.h"

#include "logdata.h"

#include <algorithm>

AccessUsageModel::AccessUsageModel(const QString &logPath, QObject *parent)
    : QAbstractTableModel(parent), logData(std::make_unique<LogData>())
{
    logData->load(logPath.toUtf8());
}

AccessUsageModel::~AccessUsageModel() = default;

void AccessUsageModel::setRange(const QDateTime &start, const QDateTime &end)
{
    const UsageTotals totals =
        logData->usageInRange(start.toMSecsSinceEpoch() / 1000, end.toMSecsSinceEpoch() / 1000);

    beginResetModel();
    rows.clear();
    rows.reserve(totals.size());
    for (auto it = totals.cbegin(); it != totals.cend(); ++it)
        rows.append({QString::fromUtf8(it.key()), static_cast<qint64>(it.value())});
    std::sort(rows.begin(), rows.end(), [](const UsageRow &a, const UsageRow &b) {
        return a.totalSeconds > b.totalSeconds;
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
    if (!index.isValid() || role != Qt::DisplayRole || index.row() >= rows.size())
        return QVariant();
    const UsageRow &row = rows.at(index.row());
    switch (index.column()) {
    case 0:
        return row.client;
    case 1:
        return formatDuration(row.totalSeconds);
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
