#pragma once

#include "logdata.h"
#include "plotseries.h"
#include "usagesample.h"

#include <QByteArray>
#include <QMetaType>
#include <QMutex>
#include <QObject>

#include <atomic>
#include <functional>
#include <memory>

// What a view asks of the log model: the latest clients or those of one
// instant, and every key's series over a range (seconds since the epoch).
struct ViewQuery
{
    bool latestClients = false;
    bool clientsAt = false;
    qint64 at = 0;
    bool series = false;
    qint64 start = 0;
    qint64 end = 0;
};

// The model's answer to a load, a growth check or a query. After a growth
// check that found nothing new (`changed` false) only `path` is filled.
struct ViewAnswer
{
    enum Kind { Load, Reload, Query };

    quint64 ticket = 0;
    Kind kind = Query;
    bool changed = false;   // a load or a growth check read the file
    ViewQuery query;
    QByteArray path;        // the model's path after the request
    ClientMap clients;      // query.latestClients or query.clientsAt
    SeriesMap series;       // query.series
    QHash<QByteArray, double> held;   // and per key the users held at query.start
    KeyList keys;           // every key serial, after a load or a read growth
    qint64 bytesRead = 0;   // of the model's file, up to where it was read
    qint64 eventLines = 0;  // lines read with a key server event (LogData::eventLines)
};

Q_DECLARE_METATYPE(ViewQuery)
Q_DECLARE_METATYPE(ViewAnswer)
Q_DECLARE_METATYPE(UsageTotals)
Q_DECLARE_METATYPE(SeatNeedMap)

// Owns the log model on a thread of its own and answers requests in the
// order they come. A parse whose ticket is below `abandonBelow` stops at its
// next block and leaves the model as it was.
class LogWorker : public QObject
{
    Q_OBJECT

public:
    explicit LogWorker(const std::atomic<quint64> *abandonBelow);
    ~LogWorker() override;

    // Called on the worker's thread after each block a parse has read.
    void setBlockObserver(std::function<void(quint64 ticket)> observer);

public slots:
    void load(quint64 ticket, const QByteArray &path, const ViewQuery &query);
    void reloadIfGrown(quint64 ticket, const ViewQuery &query);
    void query(quint64 ticket, const ViewQuery &query);
    void usage(quint64 ticket, qint64 start, qint64 end);
    void seatNeed(quint64 ticket, qint64 start, qint64 end);

signals:
    // Loads only, at most once per whole percent.
    void progress(quint64 ticket, qint64 bytesDone, qint64 bytesTotal);
    void answered(const ViewAnswer &answer);
    void usageAnswered(quint64 ticket, const UsageTotals &totals);
    void seatNeedAnswered(quint64 ticket, const SeatNeedMap &need);

private:
    bool blockRead(qint64 bytesDone, qint64 bytesTotal);
    void answer(ViewAnswer::Kind kind, quint64 ticket, bool changed, const ViewQuery &query);

    const std::atomic<quint64> *abandonBelow;
    std::unique_ptr<LogData> data;
    quint64 parseTicket = 0;
    bool reportProgress = false;
    int reportedPercent = -1;
    QMutex observerLock;
    std::function<void(quint64)> observer;
};
