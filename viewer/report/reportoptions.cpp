/*
 * Turns the argument list into a ReportOptions in one pass, then checks the combinations no single
 * argument can reveal. Each argument is the log (any non-option, "-", or anything after "--"), a
 * bare flag, or a named option whose value follows "=" or is the next argument. The first bad
 * argument stops parsing and leaves its message in `error`. Dates go through parseDateOption, and
 * seat counts through digits.
 */
#include "reportoptions.h"

#include "localcalendar.h"

#include <QDate>

namespace {

// Reads `count` decimal digits starting at `at`, stopping with false at the first non-digit, which
// leaves a partial value. Callers keep the span inside the text and short enough to fit an int:
// --seats allows at most 9 digits, so at most 999999999.
bool digits(const QByteArray &text, int at, int count, int &value)
{
    value = 0;
    for (int i = at; i < at + count; ++i) {
        const char c = text.at(i);
        if (c < '0' || c > '9')
            return false;
        value = value * 10 + (c - '0');
    }
    return true;
}

// Argument bytes are shown in messages as UTF-8.
QString shown(const QByteArray &text)
{
    return QString::fromUtf8(text);
}

} // namespace

bool parseReportArguments(const QVector<QByteArray> &args, ReportOptions &options, QString &error)
{
    // Resetting first means no field from an earlier call survives into this result.
    options = ReportOptions();
    bool haveLog = false;
    bool optionsEnded = false;
    for (int i = 0; i < args.size(); ++i) {
        const QByteArray &arg = args.at(i);
        // A second positional argument is an error rather than a replacement, so "a.log b.log"
        // fails. After "--", even "--need" is taken as the log path.
        if (optionsEnded || !arg.startsWith('-') || arg == "-") {
            if (haveLog) {
                error = QStringLiteral("more than one log given: %1").arg(shown(arg));
                return false;
            }
            options.logPath = arg;
            haveLog = true;
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }
        // Repeating a flag is harmless, since each one only sets a bool.
        if (arg == "--need" || arg == "--busy") {
            (arg == "--need" ? options.need : options.busy) = true;
            continue;
        }
        // Help returns at once: a missing log or a conflicting combination later in the list is
        // never reported.
        if (arg == "--help" || arg == "-h") {
            options.help = true;
            return true;
        }

        // --name VALUE or --name=VALUE
        QByteArray name;
        QByteArray value;
        const bool haveValue = splitOption(arg, name, value);
        // The bare flags were matched exactly above, so reaching here with one of these names
        // means a value was attached, as in --need=yes.
        if (name == "--need" || name == "--busy") {
            error = QStringLiteral("%1 takes no value").arg(shown(name));
            return false;
        }
        static const char *const known[] = {"--from", "--to", "--by", "--key", "--seats", "--format", "--labels"};
        bool isKnown = false;
        for (const char *k : known)
            isKnown = isKnown || name == k;
        if (!isKnown) {
            error = QStringLiteral("unknown option %1").arg(shown(name));
            return false;
        }
        // Without an "=" form the next argument is consumed whatever it looks like: "--key --need"
        // reports the key "--need", and ++i keeps it from being read again as the log.
        if (!haveValue) {
            if (i + 1 >= args.size()) {
                error = QStringLiteral("%1 needs a value").arg(shown(name));
                return false;
            }
            value = args.at(++i);
        }

        if (name == "--from" || name == "--to") {
            const bool isTo = name == "--to";
            qint64 t;
            // isTo is passed so that a bare day can stand for that day's end. A later --from or
            // --to overwrites an earlier one.
            if (!parseDateOption(value, isTo, t)) {
                error = QStringLiteral("%1: not a date (YYYY-MM-DD or YYYY-MM-DD HH:MM): %2")
                        .arg(shown(name), shown(value));
                return false;
            }
            (isTo ? options.hasTo : options.hasFrom) = true;
            (isTo ? options.to : options.from) = t;
        } else if (name == "--by") {
            // hasBy records that --by was given at all, even as "day", so "--need --by day" is
            // still rejected after the loop.
            options.hasBy = true;
            if (value == "day")
                options.by = ReportPeriod::Day;
            else if (value == "week")
                options.by = ReportPeriod::Week;
            else if (value == "month")
                options.by = ReportPeriod::Month;
            else {
                error = QStringLiteral("--by: day, week or month, not %1").arg(shown(value));
                return false;
            }
        } else if (name == "--key") {
            // Keys keep the order of their first appearance; a repeated --key is dropped silently,
            // unlike a repeated --seats.
            if (!options.keys.contains(value))
                options.keys.append(value);
        } else if (name == "--seats") {
            // SERIAL=N; the serial may itself hold "=", the count never does.
            const int at = value.lastIndexOf('=');
            // Splitting at the last "=" turns "a=b=3" into key "a=b" and count "3". With no "=",
            // `at` is -1, the count is empty and the value is rejected.
            const QByteArray count = at >= 0 ? value.mid(at + 1) : QByteArray();
            bool ok = !count.isEmpty() && count.size() <= 9;
            int n = 0;
            // The 9-digit limit keeps n within an int, and n >= 1 rejects "0" as well as "00".
            ok = ok && digits(count, 0, count.size(), n) && n >= 1;
            if (!ok) {
                error = QStringLiteral("--seats: SERIAL=N with N a whole number of at least 1, not %1")
                        .arg(shown(value));
                return false;
            }
            // "=2" gives the empty key, which is accepted like any other serial.
            const QByteArray key = value.left(at);
            if (options.seats.count(key)) {
                error = QStringLiteral("--seats given twice for key %1").arg(shown(key));
                return false;
            }
            options.seats[key] = qint32(n);
        } else if (name == "--format") {
            if (value == "text")
                options.format = ReportFormat::Text;
            else if (value == "csv")
                options.format = ReportFormat::Csv;
            else {
                error = QStringLiteral("--format: text or csv, not %1").arg(shown(value));
                return false;
            }
        } else if (name == "--labels") {
            // A later --labels replaces the earlier path; only one labels file is read.
            options.hasLabels = true;
            options.labelsPath = value;
        }
    }
    // These checks run after the loop, so they hold whatever order the arguments came in.
    if (!haveLog) {
        error = QStringLiteral("no log given");
        return false;
    }
    if (options.need && options.busy) {
        error = QStringLiteral("--need and --busy are two reports: give one");
        return false;
    }
    if (options.need && options.hasBy) {
        error = QStringLiteral("--need covers every seat count over the whole range: not with --by");
        return false;
    }
    if (options.busy && options.hasBy) {
        error = QStringLiteral("--busy sums the range by weekday and hour: not with --by");
        return false;
    }
    // An empty range is rejected: equal instants fail as well as reversed ones.
    if (options.hasFrom && options.hasTo && options.from >= options.to) {
        error = QStringLiteral("--from is not before --to");
        return false;
    }
    return true;
}
