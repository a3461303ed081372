/*
 * Declares the model through which a user labels key serials: rows are copied from a
 * serial-to-label hash at construction, edited in place, and read back as a hash through
 * toSerialMap.
 */
#pragma once

#include <QAbstractTableModel>
#include <QHash>
#include <QPair>
#include <QString>
#include <QVector>

// Key serials and their display labels; only the labels are editable.
class SerialAppMapTableModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    // The rows take the hash's entries in its iteration order; an empty hash gives an empty table.
    explicit SerialAppMapTableModel(const QHash<QString, QString> &serialMap,
                                    QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    // Builds a fresh hash from the current rows, edits included.
    QHash<QString, QString> toSerialMap() const;

private:
    QVector<QPair<QString, QString>> rows;  // (key serial, label), display order
};
