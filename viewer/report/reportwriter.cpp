/*
 * Turns the three built reports into bytes: CSV with CR LF lines and fields quoted by csvField, or
 * text with a title line, aligned tables and summaries. Numbers are written with integer
 * arithmetic only: appendNumber writes digits straight into the output, and hours, shares and
 * percentages are fixed-point values rounded half up from integer seconds. Each text table is
 * built in two passes: the first scans a key's rows for its widest values to size the columns, the
 * second right-aligns every cell through a shared scratch buffer. StampTexts instances cache the
 * last local time stamp formatted, since many peaks fall on a period's first instant.
 */
#include "reportwriter.h"

#include "qtcompat.h"
#include "busyreport.h"
#include "localcalendar.h"
#include "periodusage.h"
#include "seatneedreport.h"
#include "usagereport.h"

#include <algorithm>
#include <vector>

namespace {

// keyTitle compares against this name to title a key as all keys together.
const QByteArray totalKey("total");

QByteArray dayText(const QDate &day)
{
    return day.toString(QStringLiteral("yyyy-MM-dd")).toLatin1();
}

// Day, and any value outside the enum, fall through to "day".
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

// Appends without temporaries: the report has a row per period and key.
void appendNumber(QByteArray &out, qint64 v)
{
    // 24 bytes hold the at most 19 digits of a qint64 plus a sign. Digits are written backwards
    // from the end of the buffer.
    char text[24];
    char *p = text + sizeof text;
    const bool negative = v < 0;
    // The negation is done in unsigned arithmetic, so the smallest qint64, -9223372036854775808,
    // converts without overflow.
    quint64 u = negative ? 0 - quint64(v) : quint64(v);
    // The do-while writes "0" for zero rather than nothing.
    do {
        *--p = char('0' + u % 10);
        u /= 10;
    } while (u);
    if (negative)
        *--p = '-';
    out.append(p, int(text + sizeof text - p));
}

void appendHours(QByteArray &out, qint64 seconds)
{
    // Adding 1800, half of 3600, rounds half up: 5400 s gives (540000 + 1800) / 3600 = 150, shown
    // as "1.50"; 18 s gives "0.01" and 17 s gives "0.00".
    const qint64 hundredths = (seconds * 100 + 1800) / 3600;
    appendNumber(out, hundredths / 100);
    const int cents = int(hundredths % 100);
    const char tail[3] = {'.', char('0' + cents / 10), char('0' + cents % 10)};
    out.append(tail, 3);
}

// The width includes the minus sign, matching what appendNumber would write.
int numberWidth(qint64 v)
{
    QByteArray text;
    appendNumber(text, v);
    return text.size();
}

// A zero or negative count adds nothing, so a cell wider than its column just pushes the rest of
// the line right.
void pad(QByteArray &out, int count)
{
    if (count > 0)
        out.append(QByteArray(count, ' '));
}

// The time stamps of a period's rows are often its first instant (a peak
// carried in, or none at all): that one is made once.
class StampTexts
{
public:
    // The first call always formats, even for t = 0, because `valid` starts false. The returned
    // reference changes when the next call brings a different time.
    const QByteArray &of(qint64 t)
    {
        if (!valid || t != time) {
            time = t;
            text = localStamp(t);
            valid = true;
        }
        return text;
    }

private:
    bool valid = false;
    qint64 time = 0;
    QByteArray text;
};

void appendShare(QByteArray &out, qint64 part, qint64 whole)
{
    // (part * 20000 + whole) / (2 * whole) rounds part * 10000 / whole half up. For part 1 and
    // whole 24 this is 20024 / 48 = 417, shown as "0.0417". A zero whole gives "0.0000".
    const qint64 tenThousandths = whole > 0 ? (part * 20000 + whole) / (2 * whole) : 0;
    appendNumber(out, tenThousandths / 10000);
    const int rest = int(tenThousandths % 10000);
    const char tail[5] = {'.', char('0' + rest / 1000), char('0' + rest / 100 % 10), char('0' + rest / 10 % 10),
                          char('0' + rest % 10)};
    out.append(tail, 5);
}

// A text report's first line: "<what> of LOG from A until B<how>." or, with
// no range, "<what> of LOG: no samples in the range." (false).
bool rangeTitle(QByteArray &out, const char *what, const QByteArray &logPath, bool empty, qint64 start, qint64 end,
                const QByteArray &how = QByteArray())
{
    // `out` is replaced, not appended to, so the title is always the first line.
    out = what + (" of " + logPath);
    if (empty) {
        out += ": no samples in the range.\n";
        return false;
    }
    // `how` follows the end stamp, as in ", by week".
    out += " from " + localStamp(start) + " until " + localStamp(end) + how + ".\n";
    return true;
}

// The key's fields of a CSV row: the key, and its label when the report has
// labels.
QByteArray keyFields(const QByteArray &key, const QString &label, bool withLabels)
{
    // The key and the label are quoted separately, so a comma in either keeps the columns aligned.
    return withLabels ? csvField(key) + ',' + csvField(label.toUtf8()) : csvField(key);
}

// An empty serial is titled explicitly so it does not look like a missing name. Seats of 0 or less
// leave out the seats part, and exactly 1 takes the singular.
QByteArray keyTitle(const QByteArray &key, const QString &label, qint32 seats = 0)
{
    QByteArray out;
    if (key == totalKey)
        out += "All keys (total)";
    else if (key.isEmpty())
        out += "Key \"\" (no serial)";
    else
        out += "Key " + key;
    if (!label.isEmpty())
        out += " (" + label.toUtf8() + ')';
    if (seats > 0)
        out += ", " + QByteArray::number(seats) + (seats == 1 ? " seat owned" : " seats owned");
    return out;
}

} // namespace

QByteArray hoursText(qint64 seconds)
{
    QByteArray out;
    appendHours(out, seconds);
    return out;
}

QByteArray percentText(qint64 part, qint64 whole)
{
    // The same rounding as appendShare, in tenths of a percent: part 1 and whole 8 give (2000 + 8)
    // / 16 = 125, shown as "12.5".
    const qint64 tenths = whole > 0 ? (part * 2000 + whole) / (2 * whole) : 0;
    return QByteArray::number(tenths / 10) + '.' + char('0' + tenths % 10);
}

QByteArray csvField(const QByteArray &field)
{
    // A field without any special character comes back unchanged, unquoted.
    bool quote = false;
    for (const char c : field)
        quote = quote || c == ',' || c == '"' || c == '\r' || c == '\n';
    if (!quote)
        return field;
    QByteArray out = field;
    // Each quote inside is doubled before the field is wrapped in quotes.
    out.replace('"', "\"\"");
    return '"' + out + '"';
}

QByteArray csvReport(const UsageReport &report)
{
    // Header columns follow the same withLabels, withSeats and withLimits flags that decide each
    // row's fields, so rows and header always line up.
    QByteArray out = "period,key";
    if (report.withLabels)
        out += ",label";
    out += ",peak,peak_at,session_hours,clients";
    if (report.withSeats)
        out += ",hours_at_seats";
    if (report.withLimits)
        out += ",seats,hours_at_limit,share_at_limit";
    out += "\r\n";

    // Each key's fields are quoted once, not once per period row.
    std::vector<QByteArray> keys;   // key, or key and label, as fields
    for (const ReportKey &k : report.keys)
        keys.push_back(keyFields(k.key, k.label, report.withLabels));
    // About 64 bytes per row are reserved; this is only a sizing hint.
    out.reserve(out.size() + int(report.periods.size() * report.keys.size()) * 64);
    StampTexts periodStart;
    StampTexts other;
    for (std::size_t p = 0; p < report.periods.size(); ++p) {
        const QByteArray period = dayText(report.periods[p]);
        for (std::size_t i = 0; i < report.keys.size(); ++i) {
            const ReportKey &k = report.keys[i];
            // A key's usage is indexed by period, so it must hold one entry per period.
            const PeriodUsage &u = k.usage[p];
            out += period;
            out += ',';
            out += keys[i];
            out += ',';
            appendNumber(out, u.peak);
            out += ',';
            // report.edges[p] is the period's first instant; giving that stamp its own cache keeps
            // it from being reformatted after each peak elsewhere in the period.
            out += u.peakAt == report.edges[p] ? periodStart.of(u.peakAt) : other.of(u.peakAt);
            out += ',';
            appendHours(out, u.sessionSeconds);
            out += ',';
            appendNumber(out, u.clients);
            if (report.withSeats) {
                out += ',';
                // Keys without --seats leave this field empty.
                if (k.seatsGiven)
                    appendHours(out, u.secondsAtSeats);
            }
            if (report.withLimits) {
                out += ',';
                // Unknown seats leave all three limit fields empty: the comma above plus ",,"
                // makes three.
                if (k.seats > 0) {
                    appendNumber(out, k.seats);
                    out += ',';
                    appendHours(out, u.secondsAtSeats);
                    out += ',';
                    appendShare(out, u.secondsAtSeats, u.secondsInUse);
                } else {
                    out += ",,";
                }
            }
            out += "\r\n";
        }
    }
    return out;
}

QByteArray textReport(const UsageReport &report)
{
    QByteArray out;
    // With no periods only the title line is written.
    if (!rangeTitle(out, "Usage", report.logPath, report.periods.empty(), report.start, report.end,
                    QByteArray(", by ") + periodName(report.by)))
        return out;

    StampTexts periodStart;
    StampTexts other;
    for (const ReportKey &k : report.keys) {
        out += '\n' + keyTitle(k.key, k.label, k.seats) + '\n';

        // The summary, and the widths of the columns from their largest numbers.
        qint32 peak = -1;
        qint64 peakAt = 0;
        qint64 total = 0;
        qint64 totalAtSeats = 0;
        qint64 totalInUse = 0;
        qint64 busiest = 0;
        std::size_t busiestPeriod = 0;
        qint64 mostAtSeats = 0;
        qint32 mostClients = 0;
        // Only a strictly larger value replaces the one kept, so ties go to the earliest period. A
        // peak starting at -1 makes the first period always count.
        for (std::size_t p = 0; p < report.periods.size(); ++p) {
            const PeriodUsage &u = k.usage[p];
            if (u.peak > peak) {
                peak = u.peak;
                peakAt = u.peakAt;
            }
            total += u.sessionSeconds;
            totalAtSeats += u.secondsAtSeats;
            totalInUse += u.secondsInUse;
            if (u.sessionSeconds > busiest) {
                busiest = u.sessionSeconds;
                busiestPeriod = p;
            }
            mostAtSeats = std::max(mostAtSeats, u.secondsAtSeats);
            mostClients = std::max(mostClients, u.clients);
        }
        const bool seats = k.seats > 0;
        // Each width is at least its header word ("peak" 4, "session_hours" 13, "clients" 7,
        // "hours_at_limit" 14) and grows with the widest value.
        const int peakWidth = std::max(4, numberWidth(peak));
        const int hoursWidth = std::max(13, QtCompat::intSize(hoursText(busiest)));
        const int clientsWidth = std::max(7, numberWidth(mostClients));
        const int seatsWidth = std::max(14, QtCompat::intSize(hoursText(mostAtSeats)));
        const int shareWidth = 14;
        out += "period    ";
        // Padding by 2 + width - 4 right-aligns the header word over its column, two-space gap
        // included.
        pad(out, 2 + peakWidth - 4);
        out += "peak  peak_at            ";
        pad(out, 2 + hoursWidth - 13);
        out += "session_hours";
        pad(out, 2 + clientsWidth - 7);
        out += "clients";
        if (seats) {
            pad(out, 2 + seatsWidth - 14);
            out += "hours_at_limit  share_at_limit";
        }
        out += '\n';
        QByteArray cell;
        // The lambda right-aligns the scratch cell in `width` columns, moves it into `out` and
        // clears it for the next cell.
        auto right = [&](int width) {
            pad(out, width - cell.size());
            out += cell;
            cell.clear();
        };
        for (std::size_t p = 0; p < report.periods.size(); ++p) {
            const PeriodUsage &u = k.usage[p];
            out += dayText(report.periods[p]);
            out += "  ";
            appendNumber(cell, u.peak);
            right(peakWidth);
            out += "  ";
            out += u.peakAt == report.edges[p] ? periodStart.of(u.peakAt) : other.of(u.peakAt);
            out += "  ";
            appendHours(cell, u.sessionSeconds);
            right(hoursWidth);
            out += "  ";
            appendNumber(cell, u.clients);
            right(clientsWidth);
            if (seats) {
                out += "  ";
                appendHours(cell, u.secondsAtSeats);
                right(seatsWidth);
                out += "  ";
                appendShare(cell, u.secondsAtSeats, u.secondsInUse);
                right(shareWidth);
            }
            out += '\n';
        }

        out += "Peak " + QByteArray::number(peak) + " at " + localStamp(peakAt) + "; " + hoursText(total)
                + " session hours; busiest " + periodName(report.by) + ' ';
        // A range whose periods held no session hours names no busiest period.
        if (busiest > 0)
            out += dayText(report.periods[busiestPeriod]) + " (" + hoursText(busiest) + " h)";
        else
            out += "none";
        if (seats)
            out += "; " + hoursText(totalAtSeats) + " h at the limit (" + percentText(totalAtSeats, totalInUse)
                    + " % of the time in use)";
        out += ".\n";
    }
    return out;
}

QByteArray shareText(qint64 part, qint64 whole)
{
    QByteArray out;
    appendShare(out, part, whole);
    return out;
}

QByteArray csvSeatNeed(const SeatNeedReport &report)
{
    // The header passes through keyFields too, so the label column appears exactly when the rows
    // have one.
    QByteArray out = keyFields("key", "label", report.withLabels) + ",seats,hours_at_or_above,share\r\n";
    for (const SeatNeedKey &k : report.keys) {
        const QByteArray key = keyFields(k.key, k.label, report.withLabels);
        // Rows run from 1 to the key's peak, and secondsAtOrAbove is read at index n, up to
        // peak().
        for (qint32 n = 1; n <= k.peak(); ++n) {
            out += key;
            out += ',';
            appendNumber(out, n);
            out += ',';
            appendHours(out, k.secondsAtOrAbove[std::size_t(n)]);
            out += ',';
            appendShare(out, k.secondsAtOrAbove[std::size_t(n)], k.inUse());
            out += "\r\n";
        }
    }
    return out;
}

QByteArray textSeatNeed(const SeatNeedReport &report)
{
    QByteArray out;
    // The range is empty here when its start is not before its end.
    if (!rangeTitle(out, "Seat need", report.logPath, report.start >= report.end, report.start, report.end))
        return out;
    for (const SeatNeedKey &k : report.keys) {
        out += '\n' + keyTitle(k.key, k.label) + '\n';
        // A key that never held a session gets a line saying so instead of an empty table.
        if (k.peak() < 1) {
            out += "No session open in the range.\n";
            continue;
        }
        const int seatsWidth = std::max(5, numberWidth(k.peak()));
        const int hoursWidth = std::max(17, QtCompat::intSize(hoursText(k.inUse())));
        out += "seats";
        // The seats and hours columns are padded in one step, which right-aligns
        // "hours_at_or_above" over the hours column.
        pad(out, seatsWidth - 5 + 2 + hoursWidth - 17);
        out += "hours_at_or_above   share\n";
        QByteArray cell;
        auto right = [&](int width) {
            pad(out, width - cell.size());
            out += cell;
            cell.clear();
        };
        for (qint32 n = 1; n <= k.peak(); ++n) {
            appendNumber(cell, n);
            right(seatsWidth);
            out += "  ";
            appendHours(cell, k.secondsAtOrAbove[std::size_t(n)]);
            right(hoursWidth);
            out += "  ";
            appendShare(out, k.secondsAtOrAbove[std::size_t(n)], k.inUse());
            out += '\n';
        }
        out += QByteArray::number(k.seatsCovering(5)) + " / " + QByteArray::number(k.seatsCovering(1)) + " / "
                + QByteArray::number(k.seatsCovering(0)) + " seats cover 95 % / 99 % / 100 % of the time in use.\n";
        if (k.seats > 0) {
            const qint64 atLimit = secondsAtLimit(k.secondsAtOrAbove, k.seats);
            out += "owned " + QByteArray::number(k.seats) + ": at the limit " + hoursText(atLimit) + " h ("
                    + percentText(atLimit, k.inUse()) + " % of the time in use); 95 % of the time in use needed "
                    + QByteArray::number(k.seatsCovering(5)) + (k.seatsCovering(5) == 1 ? " seat\n" : " seats\n");
        }
    }
    return out;
}

namespace {

// Indexed by weekday - 1, with weekday 1 as Monday.
const char *const weekdayNames[] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};

// A 7 x 24 grid of the cells' texts, right-aligned in columns as wide as
// the widest text.
void appendGrid(QByteArray &out, const BusyGrid &grid, QByteArray (*text)(const BusyCell &))
{
    // All cell texts are made first, so the column width, at least 2 for the two-digit hour
    // headings, is known before anything is written.
    std::vector<QByteArray> cells;
    int width = 2;
    for (const BusyCell &cell : grid.cells) {
        cells.push_back(text(cell));
        width = std::max(width, QtCompat::intSize(cells.back()));
    }
    // Three spaces sit above the three-letter weekday names.
    out += "   ";
    for (int hour = 0; hour < 24; ++hour) {
        // One space of gap, then each two-digit hour right-aligned in `width` columns.
        pad(out, 1 + width - 2);
        out += char('0' + hour / 10);
        out += char('0' + hour % 10);
    }
    out += '\n';
    for (int weekday = 1; weekday <= 7; ++weekday) {
        out += weekdayNames[weekday - 1];
        for (int hour = 0; hour < 24; ++hour) {
            // The texts were collected in grid.cells order, so cellOf must map the weekday and
            // hour to the same index.
            const QByteArray &cell = cells[std::size_t(BusyGrid::cellOf(weekday, hour))];
            pad(out, 1 + width - QtCompat::intSize(cell));
            out += cell;
        }
        out += '\n';
    }
}

} // namespace

QByteArray csvBusy(const BusyReport &report)
{
    QByteArray out = keyFields("key", "label", report.withLabels) + ",weekday,hour,peak,hours_at_limit\r\n";
    for (const BusyReportKey &k : report.keys) {
        const QByteArray key = keyFields(k.key, k.label, report.withLabels);
        for (int weekday = 1; weekday <= 7; ++weekday) {
            for (int hour = 0; hour < 24; ++hour) {
                const BusyCell &cell = k.grid.at(weekday, hour);
                out += key;
                out += ',';
                appendNumber(out, weekday);
                out += ',';
                appendNumber(out, hour);
                out += ',';
                appendNumber(out, cell.peak);
                out += ',';
                // With the seats unknown, the last field stays empty.
                if (k.grid.seats > 0)
                    appendHours(out, cell.secondsAtLimit);
                out += "\r\n";
            }
        }
    }
    return out;
}

QByteArray textBusy(const BusyReport &report)
{
    QByteArray out;
    if (!rangeTitle(out, "Busy hours", report.logPath, report.start >= report.end, report.start, report.end,
                    ", by local hour"))
        return out;
    for (const BusyReportKey &k : report.keys) {
        out += '\n' + keyTitle(k.key, k.label, k.grid.seats) + '\n';
        out += "Peak sessions by weekday and hour\n";
        // A lambda with no captures converts to the plain function pointer appendGrid takes.
        appendGrid(out, k.grid, [](const BusyCell &cell) { return QByteArray::number(cell.peak); });
        if (k.grid.seats > 0) {
            out += "Hours at the limit by weekday and hour\n";
            appendGrid(out, k.grid, [](const BusyCell &cell) { return hoursText(cell.secondsAtLimit); });
        }
    }
    return out;
}
