/*
 * Turns tallyexport's argument list into an ExportOptions. Each option is checked as it is read,
 * and a bad one stops parsing with one message naming the bad value. Then the options are checked
 * together: a log is required, serving options and backfill options do not mix, and --from must
 * come before --to. Dates are parsed by parseDateOption, and --name=VALUE is split by splitOption.
 */
#include "exportoptions.h"

#include "localcalendar.h"

#include <cmath>

namespace {

QString shown(const QByteArray &text)
{
    return QString::fromUtf8(text);
}

// A whole number of at least `min` and at most `max`.
bool wholeNumber(const QByteArray &text, qint64 min, qint64 max, qint64 &value)
{
    // At most 12 digits keeps v below 10^12, far from qint64 overflow; signs, spaces and an empty
    // text are refused.
    if (text.isEmpty() || text.size() > 12)
        return false;
    qint64 v = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return false;
        v = v * 10 + (c - '0');
    }
    if (v < min || v > max)
        return false;
    value = v;
    return true;
}

// HOST:PORT with a port of 1 to 65535; an IPv6 host is written in brackets.
bool listenAddress(const QByteArray &text)
{
    // The last colon separates the port, so a bracketed IPv6 host such as "[::1]:9470" keeps its
    // colons, while "::1:9470" is refused; a colon at index 0 would leave an empty host.
    const int colon = text.lastIndexOf(':');
    if (colon <= 0)
        return false;
    const QByteArray host = text.left(colon);
    if (host.contains(':') && !(host.startsWith('[') && host.endsWith(']')))
        return false;
    qint64 port;
    return wholeNumber(text.mid(colon + 1), 1, 65535, port);
}

// A Prometheus label name: a letter or "_", then letters, digits and "_".
bool labelName(const QByteArray &text)
{
    if (text.isEmpty() || (text.at(0) >= '0' && text.at(0) <= '9'))
        return false;
    for (char c : text) {
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_'))
            return false;
    }
    return true;
}

} // namespace

bool parseExportArguments(const QVector<QByteArray> &args, ExportOptions &options, QString &error)
{
    // Options start from their defaults on each call, so nothing of an earlier parse remains.
    options = ExportOptions();
    bool haveLog = false;
    bool optionsEnded = false;
    // Set by --listen or --interval, which only serving uses.
    bool serveOption = false;
    // The last backfill-only option given, to name it when --backfill is missing; --labels is not
    // counted, as both modes take it.
    QByteArray rangeOption;
    for (int i = 0; i < args.size(); ++i) {
        const QByteArray &arg = args.at(i);
        // An argument after "--", one not starting with '-', or a lone "-" is the log path; only
        // one is accepted.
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
        // --help returns at once: later arguments are not checked and no log is required.
        if (arg == "--help" || arg == "-h") {
            options.help = true;
            return true;
        }

        // --name VALUE or --name=VALUE
        QByteArray name;
        QByteArray value;
        const bool haveValue = splitOption(arg, name, value);
        // An unknown name fails before any value is taken, so the following argument is never
        // consumed for it.
        static const char *const known[] = {"--listen", "--labels", "--interval", "--backfill",
                                            "--from", "--to", "--step", "--series-label"};
        bool isKnown = false;
        for (const char *k : known)
            isKnown = isKnown || name == k;
        if (!isKnown) {
            error = QStringLiteral("unknown option %1").arg(shown(name));
            return false;
        }
        // A separate value is the next argument taken as it is, even when it starts with '-'.
        if (!haveValue) {
            if (i + 1 >= args.size()) {
                error = QStringLiteral("%1 needs a value").arg(shown(name));
                return false;
            }
            value = args.at(++i);
        }

        if (name == "--listen") {
            if (!listenAddress(value)) {
                error = QStringLiteral("--listen: ADDRESS:PORT with a port of 1 to 65535, not %1").arg(shown(value));
                return false;
            }
            options.listen = value;
            serveOption = true;
        } else if (name == "--interval") {
            bool ok = false;
            const double seconds = value.toDouble(&ok);
            if (!ok || !std::isfinite(seconds) || seconds < 0.1 || seconds > 86400) {
                error = QStringLiteral("--interval: seconds from 0.1 to 86400, not %1").arg(shown(value));
                return false;
            }
            // Seconds become milliseconds rounded to the nearest: 2.5 gives 2500, 0.1 gives 100.
            options.intervalMs = qint64(std::llround(seconds * 1000));
            serveOption = true;
        } else if (name == "--labels") {
            options.hasLabels = true;
            options.labelsPath = value;
        } else if (name == "--backfill") {
            if (value.isEmpty()) {
                error = QStringLiteral("--backfill needs a file name");
                return false;
            }
            options.backfill = true;
            options.backfillPath = value;
        } else if (name == "--from" || name == "--to") {
            const bool isTo = name == "--to";
            qint64 t;
            if (!parseDateOption(value, isTo, t)) {
                error = QStringLiteral("%1: not a date (YYYY-MM-DD or YYYY-MM-DD HH:MM): %2")
                        .arg(shown(name), shown(value));
                return false;
            }
            (isTo ? options.hasTo : options.hasFrom) = true;
            (isTo ? options.to : options.from) = t;
            rangeOption = name;
        } else if (name == "--series-label") {
            // A value without '=' gives at = -1 and fails; the label value after the first '=' may
            // be empty or hold further '=' signs.
            const int at = value.indexOf('=');
            const QByteArray label = value.left(at);
            // Names beginning with "__" are refused, and key and label are refused because the
            // backfill writer sets those itself.
            if (at < 0 || !labelName(label) || label.startsWith("__") || label == "key" || label == "label") {
                error = QStringLiteral("--series-label: NAME=VALUE with a label name other than key and label,"
                                       " not %1").arg(shown(value));
                return false;
            }
            for (const auto &given : options.seriesLabels) {
                if (given.first == label) {
                    error = QStringLiteral("--series-label %1 given twice").arg(shown(label));
                    return false;
                }
            }
            options.seriesLabels.append(qMakePair(label, value.mid(at + 1)));
            rangeOption = name;
        } else if (name == "--step") {
            if (!wholeNumber(value, 1, 31 * 86400, options.step)) {
                error = QStringLiteral("--step: whole seconds from 1 to 2678400, not %1").arg(shown(value));
                return false;
            }
            rangeOption = name;
        }
    }
    if (!haveLog) {
        error = QStringLiteral("no log given");
        return false;
    }
    if (options.backfill && serveOption) {
        error = QStringLiteral("--listen and --interval are for serving, not with --backfill");
        return false;
    }
    if (!options.backfill && !rangeOption.isEmpty()) {
        error = QStringLiteral("%1 needs --backfill").arg(shown(rangeOption));
        return false;
    }
    // Checked only when both are given; a default start or end is settled later from the log.
    if (options.hasFrom && options.hasTo && options.from >= options.to) {
        error = QStringLiteral("--from is not before --to");
        return false;
    }
    return true;
}
