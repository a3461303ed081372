/*
 * Builds the seat-need report: for each reported key, a list whose entry N is the seconds of the
 * report's range with N or more sessions open. Range, keys and notes come from
 * beginWholeRangeReport, seats from reportSeats and labels from reportLabel. One SeatNeedKey is
 * filled per key, in that key order.
 */
#include "seatneedreport.h"

#include "labelsettings.h"
#include "periodusage.h"
#include "samplestore.h"
#include "usagereport.h"

#include <algorithm>

qint32 SeatNeedKey::seatsCovering(int percent) const
{
    return ::seatsCovering(secondsAtOrAbove, percent);
}

SeatNeedReport buildSeatNeedReport(const SampleStore &store, const ReportOptions &options,
                                   const LabelSettings *labels, qint64 now)
{
    SeatNeedReport report;
    const QVector<QByteArray> keys = beginWholeRangeReport(report, store, options, labels, now,
                                                           QStringLiteral("no key %1 in the log: it has no rows"));
    const bool haveRange = report.start < report.end;
    const SeatCounts seats = reportSeats(store, options, labels);
    for (const QByteArray &key : keys) {
        SeatNeedKey k;
        k.key = key;
        k.seats = seats.value(key);
        k.label = reportLabel(labels, key);
        const SampleSeries *s = store.find(key);
        // Without a range, or for a key with no series, the list holds only entry 0, the range's
        // length (0 when there is none), so peak() and inUse() both give 0.
        if (haveRange && s)
            k.secondsAtOrAbove = secondsAtOrAbove(*s, report.start, report.end);
        else
            k.secondsAtOrAbove.assign(1, report.end - report.start);
        report.keys.push_back(std::move(k));
    }
    return report;
}
