#pragma once

#include <QAbstractTableModel>
#include <QDateTime>
#include <QString>
#include <QVector>

#include <memory>

class LogData;

// Total time of use per client over a time range, largest first. Reads its
// own copy of the log once, when it is created.
class AccessUsageModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    explicit AccessUsageModel(const QString &logPath, QObject *parent = nullptr);
    ~AccessUsageModel() override;

    void setRange(const QDateTime &start, const QDateTime &end);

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

    std::unique_ptr<LogData> logData;
    QVector<UsageRow> rows;
};
