/*
 * A two-column table model over (serial, label) pairs copied once from a hash, in the hash's
 * iteration order rather than any sorted order. Views read both columns through data, and flags
 * offers an editor only for the label column. Each edit that setData accepts changes the row in
 * place and emits dataChanged for that cell, and toSerialMap turns the rows back into a hash.
 */
#include "serialappmaptablemodel.h"

SerialAppMapTableModel::SerialAppMapTableModel(const QHash<QString, QString> &serialMap,
                                               QObject *parent)
    : QAbstractTableModel(parent)
{
    rows.reserve(serialMap.size());
    for (auto it = serialMap.cbegin(); it != serialMap.cend(); ++it)
        rows.append(qMakePair(it.key(), it.value()));
}

int SerialAppMapTableModel::rowCount(const QModelIndex &) const
{
    return rows.size();
}

int SerialAppMapTableModel::columnCount(const QModelIndex &) const
{
    return 2;
}

QVariant SerialAppMapTableModel::data(const QModelIndex &index, int role) const
{
    // The edit role returns the same text, so an editor opens with the current label; a row past
    // the end gives an empty variant.
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole)
        || index.row() >= rows.size())
        return QVariant();
    const auto &row = rows.at(index.row());
    switch (index.column()) {
    case 0:
        return row.first;
    case 1:
        return row.second;
    default:
        return QVariant();
    }
}

bool SerialAppMapTableModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    // Only the edit role is accepted; column 0 is writable here as well, although flags gives no
    // editor for it.
    if (role != Qt::EditRole || !index.isValid() || index.row() >= rows.size())
        return false;
    auto &row = rows[index.row()];
    switch (index.column()) {
    case 0:
        row.first = value.toString();
        break;
    case 1:
        row.second = value.toString();
        break;
    default:
        return false;
    }
    emit dataChanged(index, index, {Qt::DisplayRole, Qt::EditRole});
    return true;
}

QVariant SerialAppMapTableModel::headerData(int section, Qt::Orientation orientation,
                                            int role) const
{
    if (role != Qt::DisplayRole)
        return QVariant();
    if (orientation == Qt::Horizontal) {
        if (section == 0)
            return tr("USB Key #");
        if (section == 1)
            return tr("Enter Label to Display");
        return QString();
    }
    // Vertical headers number the rows from 1.
    return section + 1;
}

Qt::ItemFlags SerialAppMapTableModel::flags(const QModelIndex &index) const
{
    if (index.column() == 1)
        return Qt::ItemIsSelectable | Qt::ItemIsEditable | Qt::ItemIsEnabled;
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled;
}

QHash<QString, QString> SerialAppMapTableModel::toSerialMap() const
{
    QHash<QString, QString> map;
    // If two rows hold the same serial, the later row's label wins, because insert replaces the
    // earlier entry.
    for (const auto &row : rows)
        map.insert(row.first, row.second);
    return map;
}
