/*
 * Runs each view request against a single LogData model and answers it with a signal. load and
 * reloadIfGrown record their ticket in parseTicket before parsing, and the model calls blockRead
 * after every block it reads. blockRead runs the observer, stops the parse once the ticket falls
 * below the shared abandon threshold, and emits progress during loads only. load, reloadIfGrown
 * and query all end in answer, which fills a ViewAnswer from the model as the query's flags ask.
 */
#include "logworker.h"

#include "logservice.h"
#include "periodusage.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QMutexLocker>

LogWorker::LogWorker(const std::atomic<quint64> *abandon)
    : abandonBelow(abandon)
{
}

LogWorker::~LogWorker() = default;

void LogWorker::setBlockObserver(std::function<void(quint64)> f)
{
    // The observer may be replaced from another thread while blockRead is calling it, so both
    // sides hold this lock.
    QMutexLocker lock(&observerLock);
    observer = std::move(f);
}

bool LogWorker::blockRead(qint64 bytesDone, qint64 bytesTotal)
{
    {
        QMutexLocker lock(&observerLock);
        if (observer)
            observer(parseTicket);
    }
    // The threshold can rise from another thread during a parse; returning false tells the reader
    // to stop.
    if (parseTicket < abandonBelow->load())
        return false;
    if (reportProgress && bytesTotal > 0) {
        // For example, 150 of 400 bytes gives 37; later blocks that still give 37 emit nothing.
        const int percent = int(bytesDone * 100 / bytesTotal);
        if (percent != reportedPercent) {
            reportedPercent = percent;
            emit progress(parseTicket, bytesDone, bytesTotal);
        }
    }
    return true;
}

void LogWorker::load(quint64 ticket, const QByteArray &path, const ViewQuery &q)
{
    // A request abandoned before it starts leaves the model alone and answers with an empty query,
    // so nothing is looked up.
    if (ticket < abandonBelow->load()) {
        answer(ViewAnswer::Load, ticket, false, ViewQuery());
        return;
    }
    parseTicket = ticket;
    reportProgress = true;
    // Starting at -1 means the first block's percent, even 0, is always emitted.
    reportedPercent = -1;
    QElapsedTimer clock;
    clock.start();
    if (!data) {
        // The first load also fixes the path the growth checks follow, even
        // when the file is not there yet.
        data = std::make_unique<LogData>(
            path, [this](qint64 done, qint64 total) { return blockRead(done, total); });
    } else {
        data->load(path);
    }
    // Cleared so that growth checks, which reuse blockRead, report no progress.
    reportProgress = false;
    const bool abandoned = ticket < abandonBelow->load();
    // A load that could not open its file leaves the model as it was; its
    // answer is still a redraw of what the model holds.
    const bool changed = !abandoned;
    qCDebug(lcTiming, "parse done at %lld: ticket %llu, load %s, %lld ms, %lld bytes%s",
            QDateTime::currentMSecsSinceEpoch(), ticket, path.constData(), clock.elapsed(),
            data->position(), abandoned ? ", abandoned" : "");
    answer(ViewAnswer::Load, ticket, changed, abandoned ? ViewQuery() : q);
}

void LogWorker::reloadIfGrown(quint64 ticket, const ViewQuery &q)
{
    bool changed = false;
    if (data && ticket >= abandonBelow->load()) {
        parseTicket = ticket;
        QElapsedTimer clock;
        clock.start();
        changed = data->reloadIfGrown();
        if (changed)
            qCDebug(lcTiming, "parse done at %lld: ticket %llu, growth, %lld ms, %lld bytes",
                    QDateTime::currentMSecsSinceEpoch(), ticket, clock.elapsed(),
                    data->position());
    }
    // A growth check that read nothing answers with an empty query, so no clients or series are
    // built again.
    answer(ViewAnswer::Reload, ticket, changed, changed ? q : ViewQuery());
}

void LogWorker::query(quint64 ticket, const ViewQuery &q)
{
    answer(ViewAnswer::Query, ticket, false, q);
}

void LogWorker::usage(quint64 ticket, qint64 start, qint64 end)
{
    // Use up to the present: sessions still open count until now.
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    // With no model loaded yet, the answer is empty totals.
    emit usageAnswered(ticket, data ? data->usageOverRange(start, end, now) : UsageTotals());
}

void LogWorker::seatNeed(quint64 ticket, qint64 start, qint64 end)
{
    // As the usage: up to the present.
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    emit seatNeedAnswered(ticket, data ? seatNeedOverRange(data->store(), start, end, now) : SeatNeedMap());
}

void LogWorker::answer(ViewAnswer::Kind kind, quint64 ticket, bool changed, const ViewQuery &q)
{
    ViewAnswer a;
    a.ticket = ticket;
    a.kind = kind;
    a.changed = changed;
    a.query = q;
    if (data) {
        a.path = data->path();
        a.bytesRead = data->position();
        a.eventLines = data->eventLines();
        // When both flags are set, latestClients wins over clientsAt.
        if (q.latestClients)
            a.clients = data->latestReadableClients();
        else if (q.clientsAt)
            a.clients = data->activeClientsAt(q.at);
        if (q.series) {
            a.series = data->seriesInRange(q.start, q.end);
            a.held = data->sessionsHeldBefore(q.start);
        }
        // The key list is sent only after a read that changed the model.
        if (changed)
            a.keys = data->keyList();
    }
    emit answered(a);
}
