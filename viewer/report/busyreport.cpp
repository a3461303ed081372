#include "busyreport.h"

#include "samplestore.h"
#include "usagereport.h"

BusyReport buildBusyReport(const SampleStore &store, const ReportOptions &options, const LabelSettings *labels,
                           qint64 now)
{
    BusyReport report;
    report.logPath = options.logPath;
    report.withLabels = labels != nullptr;

    QVector<QByteArray> missing;
    const QVector<QByteArray> keys = reportedKeys(store, options, missing);
    for (const QByteArray &key : missing)
        report.notes.append(QStringLiteral("no key %1 in the log: its hours are empty").arg(QString::fromUtf8(key)));

    qint64 start = 0, end = 0;
    const bool haveRange = reportRange(store, options, now, start, end) && start != -1 && start < end;
    if (haveRange) {
        report.start = start;
        report.end = end;
    }
    const std::vector<LocalHour> hours = haveRange ? localHours(start, end) : std::vector<LocalHour>();
    const SeatCounts seats = reportSeats(store, options, labels);
    for (const QByteArray &key : keys) {
        BusyReportKey k;
        k.key = key;
        k.label = reportLabel(labels, key);
        const SampleSeries *s = store.find(key);
        if (s)
            k.grid = busyHours(*s, hours, end, seats.value(key));
        else
            k.grid.seats = seats.value(key);
        report.keys.push_back(std::move(k));
    }
    return report;
}
