/*
 * Runs the tallyreport command from its arguments to its output bytes. parseReportArguments fills
 * a ReportOptions, an optional labels file is read, and the log is checked, then loaded into a
 * LogData. One of three builders (busy hours, seat need or usage per period) then runs over the
 * log's store, and written turns its result into CSV or text. Every failure goes through one
 * lambda that empties `out` and returns status 2, so an error never leaves partial report output
 * behind. Help is answered before the labels file or the log is touched, so --help works even when
 * neither can be read.
 */
#include "reportcommand.h"

#include "busyreport.h"
#include "labelsettings.h"
#include "logdata.h"
#include "logfile.h"
#include "reportwriter.h"
#include "seatneedreport.h"
#include "usagereport.h"

#include <memory>

// The whole text is one literal with nothing formatted at run time. runReport returns it in `out`
// with status 0 when --help or -h comes before any argument that fails to parse.
QByteArray reportHelp()
{
    return QByteArrayLiteral(
        "Usage: tallyreport LOG [--from DATE] [--to DATE] [--by day|week|month]\n"
        "                   [--key SERIAL]... [--seats SERIAL=N]... [--format text|csv]\n"
        "                   [--labels conf.ini]\n"
        "       tallyreport LOG --need [--from DATE] [--to DATE] [--key SERIAL]...\n"
        "                   [--seats SERIAL=N]... [--format text|csv] [--labels conf.ini]\n"
        "       tallyreport LOG --busy [--from DATE] [--to DATE] [--key SERIAL]...\n"
        "                   [--seats SERIAL=N]... [--format text|csv] [--labels conf.ini]\n"
        "\n"
        "Use of the key server per period and key, from the key server's log.\n"
        "\n"
        "Per period and key (and \"total\", all keys together):\n"
        "  peak            most open sessions at any instant of the period, counting\n"
        "                  the sessions open when it began\n"
        "  peak_at         first instant of that peak, local time\n"
        "  session_hours   open sessions integrated over the period, in hours\n"
        "  clients         clients with a session open at some instant of the period\n"
        "With the seats a key owns known (--labels, --seats):\n"
        "  seats           the seats owned\n"
        "  hours_at_limit  hours with as many open sessions as seats, or more\n"
        "  share_at_limit  those hours as a share of the period's hours with at\n"
        "                  least one session open, four decimals\n"
        "  hours_at_seats  (CSV, for the keys given with --seats) hours_at_limit again\n"
        "\n"
        "With --need, how many seats would have served each key (and \"total\") over\n"
        "the whole range: one row per seat count N from 1 to the most sessions the\n"
        "key held for a second or more:\n"
        "  hours_at_or_above  hours with N or more open sessions\n"
        "  share              those hours as a share of the hours with at least one\n"
        "                     session open, four decimals\n"
        "and, in the text form, the fewest seats that leave at most 5 %, 1 % and 0 %\n"
        "of the time in use with more sessions open than seats, and for a key whose\n"
        "seats are known the hours at the limit and the seats 95 % of the time in\n"
        "use needed.\n"
        "\n"
        "With --busy, per key (and \"total\") and hour of the week, over the whole\n"
        "range: the peak of open sessions, and the hours at the limit when the key's\n"
        "seats are known. CSV: key,weekday,hour,peak,hours_at_limit (weekday 1 is\n"
        "Monday, 7 Sunday; hour 0 to 23, local time).\n"
        "\n"
        "Options:\n"
        "  --from DATE     start of the range: YYYY-MM-DD (that day's start) or\n"
        "                  YYYY-MM-DD HH:MM, local time; default: the start of the\n"
        "                  first day with a sample\n"
        "  --to DATE       end of the range: YYYY-MM-DD (that day's end, so the day is\n"
        "                  in the report) or YYYY-MM-DD HH:MM (up to that minute);\n"
        "                  default: the end of the last day with a sample\n"
        "  --by PERIOD     day (local calendar days), week (ISO weeks from Monday) or\n"
        "                  month; default day\n"
        "  --key SERIAL    report this key (repeatable; \"total\" names all keys);\n"
        "                  default: every key in the log and \"total\"\n"
        "  --seats SERIAL=N  the key owns N seats, whatever the labels file says\n"
        "                  (repeatable); \"total\" has the sum of the keys' seats\n"
        "                  when every key's are known\n"
        "  --need          seat need instead of use per period (not with --by)\n"
        "  --busy          busy hours of the week instead of use per period (not\n"
        "                  with --by or --need)\n"
        "  --format F      text (a table per key, default) or csv\n"
        "  --labels FILE   add a label column from the viewer's conf.ini (its\n"
        "                  [SerialMap] labels, whether or not they are switched on),\n"
        "                  and the seats of its [Seats]\n"
        "  -h, --help      this text\n"
        "\n"
        "The range counts up to, not including, its end, and never past the present:\n"
        "the integrals of the last period end at the end of the range (by default the\n"
        "end of the last day with a sample) or now, whichever comes first. A period\n"
        "that the range cuts counts only its part inside the range, starting with what\n"
        "is open at the range's start; it keeps its first day as its name. Days begin\n"
        "at local midnight, so a day when the clocks change has 23 or 25 hours (and\n"
        "the busy hours count the repeated hour twice, the skipped one not at all).\n"
        "Key serials are compared as bytes; CSV rows come by period, then key in byte\n"
        "order with \"total\" last (with --need: by key, then N ascending; with\n"
        "--busy: by key, weekday and hour), fields quoted as RFC 4180 says, lines\n"
        "ending in CR LF.\n"
        "\n"
        "Exit status: 0, or 2 on an error (message on standard error, nothing on\n"
        "standard output).\n");
}

namespace {

// The report in the format asked for; its notes to `err`.
template <typename Report>
int written(const Report &report, const ReportOptions &options, QByteArray (*csv)(const Report &),
            QByteArray (*text)(const Report &), QByteArray &out, QByteArray &err)
{
    // A builder's notes are written to `err` even when the report succeeds, each on its own line
    // with the program prefix, and the status stays 0.
    for (const QString &note : report.notes)
        err += "tallyreport: " + note.toUtf8() + "\n";
    // Both writer pointers take the same Report type as the builder's result, so the template
    // deduces Report from the call and a mismatched writer will not compile.
    out = options.format == ReportFormat::Csv ? csv(report) : text(report);
    return 0;
}

} // namespace

// The order is fixed: parse, help, labels, log check, log load, then build and write. An error at
// any step returns 2 before later steps run.
int runReport(const QVector<QByteArray> &args, QByteArray &out, QByteArray &err, qint64 now)
{
    // Both buffers start empty, so a caller reusing them sees only this run's bytes, and `err` can
    // be appended to from then on.
    out.clear();
    err.clear();
    // Clearing `out` again keeps the promise that an error leaves no report output. Messages are
    // appended to `err`, so earlier notes stay in front of the error.
    auto fail = [&](const QString &message) {
        out.clear();
        err += "tallyreport: " + message.toUtf8() + "\n";
        return 2;
    };

    ReportOptions options;
    QString error;
    // The parser's message gets a pointer to the help, for example "unknown option --x (see
    // tallyreport --help)".
    if (!parseReportArguments(args, options, error))
        return fail(error + QStringLiteral(" (see tallyreport --help)"));
    // Help short-circuits everything else, and parseReportArguments stops checking as soon as it
    // sees --help.
    if (options.help) {
        out = reportHelp();
        return 0;
    }

    // The labels stay null unless --labels was given; builders receive labels.get(), so null means
    // no label column and no seats from a file.
    std::unique_ptr<LabelSettings> labels;
    if (options.hasLabels) {
        labels.reset(new LabelSettings);
        // A labels file that cannot be read is an error in its own right, not treated as an empty
        // file.
        if (!readLabelsFile(QString::fromUtf8(options.labelsPath), *labels))
            return fail(QStringLiteral("cannot read the labels file %1").arg(QString::fromUtf8(options.labelsPath)));
    }

    // LogData says nothing useful when it cannot open the file: look first.
    if (!LogFile(options.logPath).isOpen())
        return fail(QStringLiteral("cannot read the log %1").arg(QString::fromUtf8(options.logPath)));
    // The log is read only after the LogFile check succeeded; a negative position() afterwards is
    // still treated as a failed read.
    LogData data(options.logPath);
    if (data.position() < 0)
        return fail(QStringLiteral("cannot read the log %1").arg(QString::fromUtf8(options.logPath)));

    // --busy is tested before --need, but the parser already rejects both together, so at most one
    // of the two branches can apply.
    if (options.busy)
        return written(buildBusyReport(data.store(), options, labels.get(), now), options, csvBusy, textBusy, out, err);
    if (options.need)
        return written(buildSeatNeedReport(data.store(), options, labels.get(), now), options, csvSeatNeed,
                       textSeatNeed, out, err);
    // With neither --busy nor --need, the report is usage per period, by day unless --by said
    // otherwise.
    return written(buildUsageReport(data.store(), options, labels.get(), now), options, csvReport, textReport, out,
                   err);
}
