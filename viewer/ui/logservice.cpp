/*
 * Sends requests for the log model to a LogWorker moved onto a thread of its own. Each request
 * takes the next ticket, raises the pending counters and queues a call to the worker by slot name.
 * Answers come back as signals on this object's thread, where they lower the counters and are
 * passed on. load also stores its ticket in an atomic the worker holds a pointer to, which is how
 * an older parse is abandoned.
 */
#include "logservice.h"

#include <limits>

// Off below warnings unless logging rules enable it.
Q_LOGGING_CATEGORY(lcTiming, "tallyscope.timing", QtWarningMsg)

LogService::LogService(QObject *parent)
    : QObject(parent)
{
    // The types passed through queued calls and signals between threads must be registered.
    qRegisterMetaType<ViewQuery>();
    qRegisterMetaType<ViewAnswer>();
    qRegisterMetaType<UsageTotals>();
    qRegisterMetaType<SeatNeedMap>();

    // Created without a parent, as moveToThread requires, and deleted by hand in the destructor.
    worker = new LogWorker(&abandonBelow);
    worker->moveToThread(&thread);
    // The worker lives on the other thread, so these connections deliver its signals queued to
    // this object's thread.
    connect(worker, &LogWorker::progress, this, &LogService::loadProgress);
    connect(worker, &LogWorker::answered, this, &LogService::workerAnswered);
    connect(worker, &LogWorker::usageAnswered, this, &LogService::workerUsageAnswered);
    connect(worker, &LogWorker::seatNeedAnswered, this, &LogService::workerSeatNeedAnswered);
    thread.setObjectName(QStringLiteral("log model"));
    thread.start();
}

LogService::~LogService()
{
    // Stop a parse at its next block instead of waiting for the file's end.
    abandonBelow = std::numeric_limits<quint64>::max();
    // quit ends the worker's event loop after its current call, and wait blocks until it has, so
    // the worker is deleted only once nothing more runs on it.
    thread.quit();
    thread.wait();
    delete worker;
}

void LogService::setBlockObserver(std::function<void(quint64)> observer)
{
    worker->setBlockObserver(std::move(observer));
}

quint64 LogService::load(const QByteArray &path, const ViewQuery &query)
{
    // Raising abandonBelow to this ticket marks every earlier parse for abandonment.
    const quint64 ticket = ++nextTicket;
    lastLoad = ticket;
    lastLoadFile = path;
    abandonBelow = ticket;
    ++parsesPending;
    ++requestsPending;
    QMetaObject::invokeMethod(worker, "load", Qt::QueuedConnection, Q_ARG(quint64, ticket),
                              Q_ARG(QByteArray, path), Q_ARG(ViewQuery, query));
    return ticket;
}

// Leaves lastLoad and abandonBelow alone, so a load still running is not cancelled.
quint64 LogService::reloadIfGrown(const ViewQuery &query)
{
    const quint64 ticket = ++nextTicket;
    ++parsesPending;
    ++requestsPending;
    QMetaObject::invokeMethod(worker, "reloadIfGrown", Qt::QueuedConnection,
                              Q_ARG(quint64, ticket), Q_ARG(ViewQuery, query));
    return ticket;
}

quint64 LogService::query(const ViewQuery &query)
{
    const quint64 ticket = ++nextTicket;
    ++requestsPending;
    QMetaObject::invokeMethod(worker, "query", Qt::QueuedConnection, Q_ARG(quint64, ticket),
                              Q_ARG(ViewQuery, query));
    return ticket;
}

quint64 LogService::usageInRange(qint64 start, qint64 end)
{
    const quint64 ticket = ++nextTicket;
    ++requestsPending;
    QMetaObject::invokeMethod(worker, "usage", Qt::QueuedConnection, Q_ARG(quint64, ticket),
                              Q_ARG(qint64, start), Q_ARG(qint64, end));
    return ticket;
}

quint64 LogService::seatNeedInRange(qint64 start, qint64 end)
{
    const quint64 ticket = ++nextTicket;
    ++requestsPending;
    QMetaObject::invokeMethod(worker, "seatNeed", Qt::QueuedConnection, Q_ARG(quint64, ticket),
                              Q_ARG(qint64, start), Q_ARG(qint64, end));
    return ticket;
}

void LogService::workerAnswered(const ViewAnswer &answer)
{
    // Only answers to load and reloadIfGrown close a parse; a plain query answer does not.
    if (answer.kind != ViewAnswer::Query)
        --parsesPending;
    --requestsPending;
    emit answered(answer);
}

void LogService::workerUsageAnswered(quint64 ticket, const UsageTotals &totals)
{
    --requestsPending;
    emit usageAnswered(ticket, totals);
}

void LogService::workerSeatNeedAnswered(quint64 ticket, const SeatNeedMap &need)
{
    --requestsPending;
    emit seatNeedAnswered(ticket, need);
}
