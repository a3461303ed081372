#pragma once

#include "periodusage.h"
#include "reportoptions.h"
#include "seatlimit.h"

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QVector>
#include <QtGlobal>

#include <vector>

class SampleStore;
struct LabelSettings;

// One key's rows of the usage report.
struct ReportKey
{
    QByteArray key;
    QString label;                    // "" when it has none
    qint32 seats = 0;                 // seats owned, 0 when not known (see reportSeats)
    bool seatsGiven = false;          // by --seats: its hours_at_seats column
    std::vector<PeriodUsage> usage;   // one per period of the report; secondsAtSeats at `seats`
};

// Use per period and key over a range of the parsed log.
//
// Range: [start, end). Unless given, it runs from the local midnight that
// begins the first day with a sample to the one that ends the last such
// day; it never runs past the present (or past the last sample, when the
// log has samples later than the present), so sessions still open count
// only up to now. A period cut by the range counts only the part inside it
// (and starts, for its peak and clients, with what is open at the range's
// start), but is still named by its first day.
struct UsageReport
{
    QByteArray logPath;
    ReportPeriod by = ReportPeriod::Day;
    qint64 start = 0;
    qint64 end = 0;
    std::vector<QDate> periods;       // first day of each period
    std::vector<qint64> edges;        // period i is [edges[i], edges[i + 1])
    std::vector<ReportKey> keys;      // key serials in byte order, "total" last
    bool withLabels = false;
    bool withSeats = false;           // --seats given: the hours_at_seats column
    bool withLimits = false;          // some key's seats known: seats, hours_at_limit, share_at_limit
    QVector<QString> notes;           // for standard error: keys not in the log
};

// Keys in byte order, "total" last.
bool reportKeyLess(const QByteArray &a, const QByteArray &b);

// The first day of the period that holds `day`.
QDate periodStart(const QDate &day, ReportPeriod by);

// The keys a report covers: those named (in `missing` those without
// samples), or every key with samples and "total"; in byte order, "total"
// last.
QVector<QByteArray> reportedKeys(const SampleStore &store, const ReportOptions &options,
                                 QVector<QByteArray> &missing);

// The range [start, end) of a report: --from and --to, or the local days
// from the first readable sample to the last, and never past the present
// (or past the last sample, when it is later than the present). False, with
// both 0, when the log has no readable sample and the range is not given.
bool reportRange(const SampleStore &store, const ReportOptions &options, qint64 now, qint64 &start, qint64 &end);

// What a report over the whole range (seat need, busy hours) has besides
// its keys' rows.
struct WholeRangeReport
{
    QByteArray logPath;
    qint64 start = 0;
    qint64 end = 0;                   // start == end: no range
    bool withLabels = false;
    QVector<QString> notes;           // for standard error: keys not in the log
};

// Fills `report` from the options (the range of reportRange, empty when
// there is none) and returns the keys of reportedKeys; a key not in the
// log gets `missingNote` with its text for %1.
QVector<QByteArray> beginWholeRangeReport(WholeRangeReport &report, const SampleStore &store,
                                          const ReportOptions &options, const LabelSettings *labels, qint64 now,
                                          const QString &missingNote);

// A key's label from the labels file (null: none); "total" has none.
QString reportLabel(const LabelSettings *labels, const QByteArray &key);

// The seats owned per key: the labels file's [Seats] (when `labels` is not
// null), then --seats over them; "total" the sum when every key of the log
// has a count (see withTotalSeats).
SeatCounts reportSeats(const SampleStore &store, const ReportOptions &options, const LabelSettings *labels);

// Walks every reported key's series once. `labels` may be null; `now` is
// the present in seconds since the epoch. A series of more than
// `chunkSamples` samples is walked in parts of about that many (each a run
// of whole periods) on up to `threads` threads (0: one per core); the
// result is the same however it is split.
UsageReport buildUsageReport(const SampleStore &store, const ReportOptions &options,
                             const LabelSettings *labels, qint64 now, int threads = 0,
                             int chunkSamples = 1 << 18);
