/*
 * Builds the busy-hours report. The shared whole-range setup picks the range and the keys, and the
 * range is cut into local hours once for all of them. Each key then gets a grid from its series,
 * or an empty grid that carries only its seat count when the log has no such key.
 */
#include "busyreport.h"

#include "samplestore.h"

BusyReport buildBusyReport(const SampleStore &store, const ReportOptions &options, const LabelSettings *labels,
                           qint64 now)
{
    BusyReport report;
    const QVector<QByteArray> keys = beginWholeRangeReport(report, store, options, labels, now,
                                                           QStringLiteral("no key %1 in the log: its hours are empty"));
    const std::vector<LocalHour> hours = localHours(report.start, report.end);
    const SeatCounts seats = reportSeats(store, options, labels);
    for (const QByteArray &key : keys) {
        BusyReportKey k;
        k.key = key;
        k.label = reportLabel(labels, key);
        const SampleSeries *s = store.find(key);
        if (s)
            k.grid = busyHours(*s, hours, report.end, seats.value(key));
        else
            k.grid.seats = seats.value(key);
        report.keys.push_back(std::move(k));
    }
    return report;
}
