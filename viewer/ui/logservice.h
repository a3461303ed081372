#pragma once

#include "logworker.h"

#include <QLoggingCategory>
#include <QObject>
#include <QThread>

#include <atomic>
#include <functional>

// Timings of parses and view updates, for measuring the window's response:
// QT_LOGGING_RULES="tallyscope.timing=true".
Q_DECLARE_LOGGING_CATEGORY(lcTiming)

// The window's side of the log model: requests go to a LogWorker on its own
// thread and come back as signals on this object's thread, tagged with the
// ticket the request returned. Tickets grow with every request and the
// worker answers in order, so an answer is current for a view when no later
// request of that view is outstanding.
class LogService : public QObject
{
    Q_OBJECT

public:
    explicit LogService(QObject *parent = nullptr);
    ~LogService() override;

    // Opens another log; a parse still running is abandoned.
    quint64 load(const QByteArray &path, const ViewQuery &query = ViewQuery());
    // Reads the log again when it has grown; the answer's `changed` says so.
    quint64 reloadIfGrown(const ViewQuery &query = ViewQuery());
    quint64 query(const ViewQuery &query);
    quint64 usageInRange(qint64 start, qint64 end);
    // Per key, the time at or above every seat count in [start, end).
    quint64 seatNeedInRange(qint64 start, qint64 end);

    bool parsing() const { return parsesPending > 0; }
    bool busy() const { return requestsPending > 0; }
    quint64 lastLoadTicket() const { return lastLoad; }
    const QByteArray &lastLoadPath() const { return lastLoadFile; }

    // Test hook: called on the worker's thread after each block of a parse.
    void setBlockObserver(std::function<void(quint64 ticket)> observer);

signals:
    void loadProgress(quint64 ticket, qint64 bytesDone, qint64 bytesTotal);
    void answered(const ViewAnswer &answer);
    void usageAnswered(quint64 ticket, const UsageTotals &totals);
    void seatNeedAnswered(quint64 ticket, const SeatNeedMap &need);

private slots:
    void workerAnswered(const ViewAnswer &answer);
    void workerUsageAnswered(quint64 ticket, const UsageTotals &totals);
    void workerSeatNeedAnswered(quint64 ticket, const SeatNeedMap &need);

private:
    QThread thread;
    LogWorker *worker = nullptr;
    std::atomic<quint64> abandonBelow{0};
    quint64 nextTicket = 0;
    quint64 lastLoad = 0;
    QByteArray lastLoadFile;
    int parsesPending = 0;
    int requestsPending = 0;
};
