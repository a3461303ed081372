#include "reportcommand.h"

#include "labelsettings.h"
#include "logdata.h"
#include "logfile.h"
#include "reportwriter.h"
#include "seatneedreport.h"
#include "usagereport.h"

#include <memory>

QByteArray reportHelp()
{
    return QByteArrayLiteral(
        "Usage: tallyreport LOG [--from DATE] [--to DATE] [--by day|week|month]\n"
        "                   [--key SERIAL]... [--seats SERIAL=N]... [--format text|csv]\n"
        "                   [--labels conf.ini]\n"
        "       tallyreport LOG --need [--from DATE] [--to DATE] [--key SERIAL]...\n"
        "                   [--format text|csv] [--labels conf.ini]\n"
        "\n"
        "Use of the key server per period and key, from the key server's log.\n"
        "\n"
        "Per period and key (and \"total\", all keys together):\n"
        "  peak            most open sessions at any instant of the period, counting\n"
        "                  the sessions open when it began\n"
        "  peak_at         first instant of that peak, local time\n"
        "  session_hours   open sessions integrated over the period, in hours\n"
        "  clients         clients with a session open at some instant of the period\n"
        "  hours_at_seats  with --seats SERIAL=N: hours with N or more open sessions\n"
        "\n"
        "With --need, how many seats would have served each key (and \"total\") over\n"
        "the whole range: one row per seat count N from 1 to the most sessions the\n"
        "key held for a second or more:\n"
        "  hours_at_or_above  hours with N or more open sessions\n"
        "  share              those hours as a share of the hours with at least one\n"
        "                     session open, four decimals\n"
        "and, in the text form, the fewest seats that leave at most 5 %, 1 % and 0 %\n"
        "of the time in use with more sessions open than seats.\n"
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
        "  --seats SERIAL=N  add hours_at_seats for that key (repeatable)\n"
        "  --need          seat need instead of use per period (not with --by or\n"
        "                  --seats)\n"
        "  --format F      text (a table per key, default) or csv\n"
        "  --labels FILE   add a label column from the viewer's conf.ini (its\n"
        "                  [SerialMap] labels, whether or not they are switched on)\n"
        "  -h, --help      this text\n"
        "\n"
        "The range counts up to, not including, its end, and never past the present:\n"
        "the integrals of the last period end at the end of the range (by default the\n"
        "end of the last day with a sample) or now, whichever comes first. A period\n"
        "that the range cuts counts only its part inside the range, starting with what\n"
        "is open at the range's start; it keeps its first day as its name. Days begin\n"
        "at local midnight, so a day when the clocks change has 23 or 25 hours.\n"
        "Key serials are compared as bytes; CSV rows come by period, then key in byte\n"
        "order with \"total\" last (with --need: by key, then N ascending), fields\n"
        "quoted as RFC 4180 says, lines ending in CR LF.\n"
        "\n"
        "Exit status: 0, or 2 on an error (message on standard error, nothing on\n"
        "standard output).\n");
}

int runReport(const QVector<QByteArray> &args, QByteArray &out, QByteArray &err, qint64 now)
{
    out.clear();
    err.clear();
    auto fail = [&](const QString &message) {
        out.clear();
        err += "tallyreport: " + message.toUtf8() + "\n";
        return 2;
    };

    ReportOptions options;
    QString error;
    if (!parseReportArguments(args, options, error))
        return fail(error + QStringLiteral(" (see tallyreport --help)"));
    if (options.help) {
        out = reportHelp();
        return 0;
    }

    std::unique_ptr<LabelSettings> labels;
    if (options.hasLabels) {
        labels.reset(new LabelSettings);
        if (!readLabelsFile(QString::fromUtf8(options.labelsPath), *labels))
            return fail(QStringLiteral("cannot read the labels file %1").arg(QString::fromUtf8(options.labelsPath)));
    }

    // LogData says nothing useful when it cannot open the file: look first.
    if (!LogFile(options.logPath).isOpen())
        return fail(QStringLiteral("cannot read the log %1").arg(QString::fromUtf8(options.logPath)));
    LogData data(options.logPath);
    if (data.position() < 0)
        return fail(QStringLiteral("cannot read the log %1").arg(QString::fromUtf8(options.logPath)));

    if (options.need) {
        const SeatNeedReport report = buildSeatNeedReport(data.store(), options, labels.get(), now);
        for (const QString &note : report.notes)
            err += "tallyreport: " + note.toUtf8() + "\n";
        out = options.format == ReportFormat::Csv ? csvSeatNeed(report) : textSeatNeed(report);
        return 0;
    }
    const UsageReport report = buildUsageReport(data.store(), options, labels.get(), now);
    for (const QString &note : report.notes)
        err += "tallyreport: " + note.toUtf8() + "\n";
    out = options.format == ReportFormat::Csv ? csvReport(report) : textReport(report);
    return 0;
}
