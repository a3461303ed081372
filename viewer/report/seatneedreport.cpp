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
    report.logPath = options.logPath;
    report.withLabels = labels != nullptr;

    QVector<QByteArray> missing;
    const QVector<QByteArray> keys = reportedKeys(store, options, missing);
    for (const QByteArray &key : missing)
        report.notes.append(QStringLiteral("no key %1 in the log: it has no rows").arg(QString::fromUtf8(key)));

    qint64 start = 0, end = 0;
    const bool haveRange = reportRange(store, options, now, start, end) && start != -1 && start < end;
    if (haveRange) {
        report.start = start;
        report.end = end;
    }
    const SeatCounts seats = reportSeats(store, options, labels);
    for (const QByteArray &key : keys) {
        SeatNeedKey k;
        k.key = key;
        k.seats = seats.value(key);
        k.label = reportLabel(labels, key);
        const SampleSeries *s = store.find(key);
        if (haveRange && s)
            k.secondsAtOrAbove = secondsAtOrAbove(*s, start, end);
        else
            k.secondsAtOrAbove.assign(1, haveRange ? end - start : 0);
        report.keys.push_back(std::move(k));
    }
    return report;
}
