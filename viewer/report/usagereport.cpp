/*
 * Builds the per-period usage report and the helpers that whole-range reports share with it: the
 * sorted key list, the report range, labels and seat counts. buildUsageReport first fixes the keys
 * and their seats, then cuts the range into day, week or month periods that begin at local
 * midnights. It then splits each key's series walk into WalkPart tasks, each covering a run of
 * whole periods. Every task writes its own slots of the key's usage vector, so the tasks can run
 * on a thread pool with no locking. The usage vectors must have their final size before any task
 * is made, since tasks hold references into them.
 */
#include "usagereport.h"

#include "labelsettings.h"
#include "localcalendar.h"
#include "samplestore.h"

#include <QRunnable>
#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <cstring>
#include <limits>

namespace {

// The key standing for all keys together; it sorts after every other key and never gets a label.
const QByteArray totalKey("total");

} // namespace

// A strict weak order: "total" is greater than every other key and equal to itself; other keys
// compare byte by byte as unsigned values, and a prefix comes first, e.g. "12" < "123" < "2".
bool reportKeyLess(const QByteArray &a, const QByteArray &b)
{
    const bool aTotal = a == totalKey;
    const bool bTotal = b == totalKey;
    if (aTotal || bTotal)
        return !aTotal && bTotal;
    const int n = std::min(a.size(), b.size());
    // With an empty key, n is 0 and memcmp is not called, so the size compare decides.
    const int c = n ? std::memcmp(a.constData(), b.constData(), std::size_t(n)) : 0;
    return c != 0 ? c < 0 : a.size() < b.size();
}

QDate periodStart(const QDate &day, ReportPeriod by)
{
    switch (by) {
    case ReportPeriod::Week:
        // dayOfWeek runs from 1 for Monday to 7 for Sunday, so weeks start on Monday: a Thursday
        // (4) goes back 3 days.
        return day.addDays(1 - day.dayOfWeek());
    case ReportPeriod::Month:
        return QDate(day.year(), day.month(), 1);
    case ReportPeriod::Day:
        break;
    }
    return day;
}

// Named keys are kept as given, duplicates included; one without samples goes into missing but
// stays in the list, so its rows come out zero.
QVector<QByteArray> reportedKeys(const SampleStore &store, const ReportOptions &options, QVector<QByteArray> &missing)
{
    // The keys: those named, or every key with samples and "total".
    QVector<QByteArray> keys = options.keys;
    if (keys.isEmpty()) {
        for (int k = 0; k < store.keyCount(); ++k) {
            if (!store.seriesAt(k).isEmpty() && store.keyText(k) != totalKey)
                keys.append(store.keyText(k));
        }
        // "total" is listed even when the store has no series by that name, and a stored "total"
        // series is never listed twice.
        keys.append(totalKey);
    } else {
        for (const QByteArray &key : keys) {
            const SampleSeries *s = store.find(key);
            if (!s || s->isEmpty())
                missing.append(key);
        }
    }
    std::sort(keys.begin(), keys.end(), reportKeyLess);
    return keys;
}

bool reportRange(const SampleStore &store, const ReportOptions &options, qint64 now, qint64 &start, qint64 &end)
{
    // The log's first and last readable sample, over every series.
    qint64 first = std::numeric_limits<qint64>::max();
    qint64 last = std::numeric_limits<qint64>::min();
    for (int k = 0; k < store.keyCount(); ++k) {
        const SampleSeries &s = store.seriesAt(k);
        if (s.isEmpty())
            continue;
        // Samples before index firstReadable play no part in the range; the last sample's time is
        // taken as it stands.
        const int readable = s.firstReadable();
        if (readable >= s.size())
            continue;
        first = std::min(first, s.time(readable));
        last = std::max(last, s.lastTime());
    }
    // The two sentinels stay crossed (first > last) only when no series has a readable sample.
    const bool haveSamples = first <= last;

    start = end = 0;
    // With no samples, only --from and --to together can make a range; one alone has no day to
    // fill in the other.
    if (!haveSamples && !(options.hasFrom && options.hasTo))
        return false;
    // Without --from the range begins at the local midnight of the first sample's day; without
    // --to it ends at the local midnight after the last sample's day.
    start = options.hasFrom ? options.from : localInstant(localDate(first));
    end = options.hasTo ? options.to : localInstant(localDate(last).addDays(1));
    // Hours that have not happened yet are not counted.
    end = std::min(end, std::max(now, haveSamples ? last + 1 : now));
    return true;
}

QVector<QByteArray> beginWholeRangeReport(WholeRangeReport &report, const SampleStore &store,
                                          const ReportOptions &options, const LabelSettings *labels, qint64 now,
                                          const QString &missingNote)
{
    report.logPath = options.logPath;
    report.withLabels = labels != nullptr;
    QVector<QByteArray> missing;
    const QVector<QByteArray> keys = reportedKeys(store, options, missing);
    for (const QByteArray &key : missing)
        report.notes.append(missingNote.arg(QString::fromUtf8(key)));
    qint64 start = 0, end = 0;
    // An empty or inverted range, or a start of -1, leaves the report's start and end untouched (0
    // in a new report), so start == end marks no range.
    if (reportRange(store, options, now, start, end) && start != -1 && start < end) {
        report.start = start;
        report.end = end;
    }
    return keys;
}

QString reportLabel(const LabelSettings *labels, const QByteArray &key)
{
    // The label comes from serialMap whether or not enableSerialLabelMap is set; a key with no
    // entry gets an empty string.
    return labels && key != totalKey ? labels->serialMap.value(QString::fromUtf8(key)) : QString();
}

SeatCounts reportSeats(const SampleStore &store, const ReportOptions &options, const LabelSettings *labels)
{
    // --seats entries are inserted after the labels file's, so a key in both takes the --seats
    // count.
    SeatCounts seats = labels ? seatCounts(*labels) : SeatCounts();
    for (const auto &given : options.seats)
        seats.insert(given.first, given.second);
    return withTotalSeats(store, seats);
}

namespace {

// The walk over periods [first, last) of one series, written into its
// place in the key's rows.
class WalkPart : public QRunnable
{
public:
    // Copies edges[first] through edges[last], last - first + 1 values, so the part sees periods
    // first..last-1 with their closing edge; series and out are held by reference and must outlive
    // run().
    WalkPart(const SampleSeries &series, const std::vector<qint64> &edges, std::size_t first, std::size_t last,
             qint32 seats, std::vector<PeriodUsage> &out)
        : series(series), edges(edges.begin() + std::ptrdiff_t(first), edges.begin() + std::ptrdiff_t(last) + 1),
          first(first), seats(seats), out(out)
    {
    }

    void run() override
    {
        const std::vector<PeriodUsage> part = usageByPeriod(series, edges, seats);
        // A part writes only out[first, last), so parts of one key never touch the same element;
        // out must already have its final size.
        std::copy(part.begin(), part.end(), out.begin() + std::ptrdiff_t(first));
    }

private:
    const SampleSeries &series;
    const std::vector<qint64> edges;
    const std::size_t first;
    const qint32 seats;
    std::vector<PeriodUsage> &out;
};

// Only ever given a period's first day, so month steps go from the 1st to the 1st and never clamp
// at a short month's end.
QDate nextPeriod(const QDate &first, ReportPeriod by)
{
    switch (by) {
    case ReportPeriod::Week:
        return first.addDays(7);
    case ReportPeriod::Month:
        return first.addMonths(1);
    case ReportPeriod::Day:
        break;
    }
    return first.addDays(1);
}

} // namespace

UsageReport buildUsageReport(const SampleStore &store, const ReportOptions &options,
                             const LabelSettings *labels, qint64 now, int threads, int chunkSamples)
{
    UsageReport report;
    report.logPath = options.logPath;
    report.by = options.by;
    report.withLabels = labels != nullptr;
    report.withSeats = !options.seats.empty();

    QVector<QByteArray> missing;
    QVector<QByteArray> keys = reportedKeys(store, options, missing);
    for (const QByteArray &key : missing)
        report.notes.append(QStringLiteral("no key %1 in the log: its rows are zero").arg(QString::fromUtf8(key)));
    for (const auto &seat : options.seats) {
        if (!keys.contains(seat.first))
            report.notes.append(QStringLiteral("--seats %1: that key is not in the report").arg(QString::fromUtf8(seat.first)));
    }

    const SeatCounts seats = reportSeats(store, options, labels);
    for (const QByteArray &key : keys) {
        ReportKey rk;
        rk.key = key;
        rk.label = reportLabel(labels, key);
        rk.seats = seats.value(key);
        // Marks keys named by --seats, whether or not the labels file also gives them a count.
        rk.seatsGiven = options.seats.count(key) > 0;
        // Limits are shown as soon as any key's seat count is known, from either source.
        report.withLimits = report.withLimits || rk.seats > 0;
        report.keys.push_back(std::move(rk));
    }

    qint64 start, end;
    if (!reportRange(store, options, now, start, end))
        return report;
    report.start = start;
    // Clamping keeps end >= start, so an inverted range reads as empty; such a report has its keys
    // but no periods.
    report.end = std::max(start, end);
    if (start >= end || start == -1)
        return report;

    // Each step starts at the local midnight of a period's first day; isValid stops the loop if
    // the date runs out of range. Only the first edge is clamped to start: with weekly periods and
    // a range starting Wednesday 15:00, the first period is named by Monday but begins Wednesday
    // 15:00.
    for (QDate p = periodStart(localDate(start), options.by); p.isValid(); p = nextPeriod(p, options.by)) {
        const qint64 at = localInstant(p);
        if (at >= end)
            break;
        report.periods.push_back(p);
        report.edges.push_back(std::max(at, start));
    }
    // The closing edge makes edges one longer than periods.
    report.edges.push_back(end);

    // Long series are walked in parts, side by side.
    const std::size_t periods = report.periods.size();
    std::vector<WalkPart *> parts;
    for (ReportKey &rk : report.keys) {
        rk.usage.resize(periods);
        const SampleSeries *s = store.find(rk.key);
        // A named key with no series gets zero rows, each with its peak placed at its period's
        // start.
        if (!s) {
            for (std::size_t i = 0; i < periods; ++i)
                rk.usage[i].peakAt = report.edges[i];
            continue;
        }
        // Parts per key: series size / chunkSamples, at least 1 and at most one per period. For
        // example, 600000 samples with a chunk of 262144 give 2 parts, which over 10 periods cover
        // [0,5) and [5,10). With 0 periods no part is made. A chunkSamples of 0 or less counts as
        // 1.
        const std::size_t count = std::min<std::size_t>(
                periods, std::max<std::size_t>(1, std::size_t(s->size()) / std::size_t(std::max(chunkSamples, 1))));
        for (std::size_t j = 0; j < count; ++j)
            parts.push_back(new WalkPart(*s, report.edges, j * periods / count, (j + 1) * periods / count,
                                         rk.seats, rk.usage));
    }
    if (threads <= 0)
        threads = QThread::idealThreadCount();
    // Run inline for one thread or one part; nothing else owns these parts, so each is deleted
    // here after it runs.
    if (threads <= 1 || parts.size() <= 1) {
        for (WalkPart *part : parts) {
            part->run();
            delete part;
        }
    } else {
        // waitForDone returns only after every part has run, so the references into report and
        // store stay valid until the report is returned.
        QThreadPool pool;
        pool.setMaxThreadCount(threads);
        for (WalkPart *part : parts)
            pool.start(part);   // the pool deletes it when done
        pool.waitForDone();
    }
    return report;
}
