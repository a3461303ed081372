#include "reportwriter.h"

#include "localcalendar.h"
#include "usagereport.h"

#include <QVector>

#include <algorithm>

namespace {

const QByteArray totalKey("total");

QByteArray dayText(const QDate &day)
{
    return day.toString(QStringLiteral("yyyy-MM-dd")).toLatin1();
}

const char *periodName(ReportPeriod by)
{
    switch (by) {
    case ReportPeriod::Week:
        return "week";
    case ReportPeriod::Month:
        return "month";
    case ReportPeriod::Day:
        break;
    }
    return "day";
}

} // namespace

QByteArray hoursText(qint64 seconds)
{
    const qint64 hundredths = (seconds * 100 + 1800) / 3600;
    return QByteArray::number(hundredths / 100) + '.' + QByteArray::number(hundredths % 100).rightJustified(2, '0');
}

QByteArray csvField(const QByteArray &field)
{
    bool quote = false;
    for (const char c : field)
        quote = quote || c == ',' || c == '"' || c == '\r' || c == '\n';
    if (!quote)
        return field;
    QByteArray out = field;
    out.replace('"', "\"\"");
    return '"' + out + '"';
}

QByteArray csvReport(const UsageReport &report)
{
    QByteArray out = "period,key";
    if (report.withLabels)
        out += ",label";
    out += ",peak,peak_at,session_hours,clients";
    if (report.withSeats)
        out += ",hours_at_seats";
    out += "\r\n";
    for (std::size_t p = 0; p < report.periods.size(); ++p) {
        const QByteArray period = dayText(report.periods[p]);
        for (const ReportKey &k : report.keys) {
            const PeriodUsage &u = k.usage[p];
            out += period;
            out += ',';
            out += csvField(k.key);
            if (report.withLabels) {
                out += ',';
                out += csvField(k.label.toUtf8());
            }
            out += ',' + QByteArray::number(u.peak) + ',' + localStamp(u.peakAt) + ','
                    + hoursText(u.sessionSeconds) + ',' + QByteArray::number(u.clients);
            if (report.withSeats) {
                out += ',';
                if (k.seats > 0)
                    out += hoursText(u.secondsAtSeats);
            }
            out += "\r\n";
        }
    }
    return out;
}

QByteArray textReport(const UsageReport &report)
{
    QByteArray out = "Usage of " + report.logPath;
    if (report.periods.empty()) {
        out += ": no samples in the range.\n";
        return out;
    }
    out += " from " + localStamp(report.start) + " until " + localStamp(report.end) + ", by "
            + periodName(report.by) + ".\n";

    for (const ReportKey &k : report.keys) {
        out += '\n';
        if (k.key == totalKey)
            out += "All keys (total)";
        else if (k.key.isEmpty())
            out += "Key \"\" (no serial)";
        else
            out += "Key " + k.key;
        if (!k.label.isEmpty())
            out += " (" + k.label.toUtf8() + ')';
        out += '\n';

        // The cells, then the widths of the columns.
        QVector<QVector<QByteArray>> rows;
        QVector<QByteArray> header = {"period", "peak", "peak_at", "session_hours", "clients"};
        if (k.seats > 0)
            header.append("hours_at_seats");
        rows.append(header);
        qint32 peak = -1;
        qint64 peakAt = 0;
        qint64 total = 0;
        qint64 totalAtSeats = 0;
        qint64 busiest = 0;
        std::size_t busiestPeriod = 0;
        for (std::size_t p = 0; p < report.periods.size(); ++p) {
            const PeriodUsage &u = k.usage[p];
            QVector<QByteArray> row = {dayText(report.periods[p]), QByteArray::number(u.peak), localStamp(u.peakAt),
                                       hoursText(u.sessionSeconds), QByteArray::number(u.clients)};
            if (k.seats > 0)
                row.append(hoursText(u.secondsAtSeats));
            rows.append(row);
            if (u.peak > peak) {
                peak = u.peak;
                peakAt = u.peakAt;
            }
            total += u.sessionSeconds;
            totalAtSeats += u.secondsAtSeats;
            if (u.sessionSeconds > busiest) {
                busiest = u.sessionSeconds;
                busiestPeriod = p;
            }
        }
        QVector<int> widths(header.size(), 0);
        for (const QVector<QByteArray> &row : rows) {
            for (int c = 0; c < row.size(); ++c)
                widths[c] = std::max(widths[c], row[c].size());
        }
        for (const QVector<QByteArray> &row : rows) {
            QByteArray line;
            for (int c = 0; c < row.size(); ++c) {
                if (c > 0)
                    line += "  ";
                // Dates to the left, numbers to the right.
                line += (c == 0 || c == 2) ? row[c].leftJustified(widths[c]) : row[c].rightJustified(widths[c]);
            }
            while (line.endsWith(' '))
                line.chop(1);
            out += line + '\n';
        }

        out += "Peak " + QByteArray::number(peak) + " at " + localStamp(peakAt) + "; " + hoursText(total)
                + " session hours; busiest " + periodName(report.by) + ' ';
        if (busiest > 0)
            out += dayText(report.periods[busiestPeriod]) + " (" + hoursText(busiest) + " h)";
        else
            out += "none";
        if (k.seats > 0)
            out += "; " + hoursText(totalAtSeats) + " h at " + QByteArray::number(k.seats) + " or more sessions";
        out += ".\n";
    }
    return out;
}
