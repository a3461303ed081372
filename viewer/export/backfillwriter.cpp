/*
 * Writes the stored series as OpenMetrics text with time stamps. The constructor scans every key's
 * series once for its first readable and last sample times. write builds one label set per key and
 * a HELP and TYPE header per gauge family. Then, for each key, it walks a Cursor through the
 * samples alongside a grid of instants from `from` by `step`, writing the value held at each
 * instant. Output collects the text in a 64 KiB buffer, so only its final flush tells whether the
 * whole text was written.
 */
#include "backfillwriter.h"

#include "keynames.h"
#include "logdata.h"
#include "samplestore.h"
#include "seatlimit.h"

#include <algorithm>
#include <limits>
#include <string>

namespace {

const QByteArray totalKey("total");

// Collects text and writes it in chunks of at least 64 KiB; once a write fails, `ok` stays false,
// so the final flush also reports any earlier failure.
class Output
{
public:
    explicit Output(std::FILE *file) : file(file) { buffer.reserve(1 << 16); }
    void add(const std::string &text)
    {
        buffer += text;
        if (buffer.size() >= (1 << 16))
            flush();
    }
    bool flush()
    {
        if (!buffer.empty() && std::fwrite(buffer.data(), 1, buffer.size(), file) != buffer.size())
            ok = false;
        buffer.clear();
        return ok;
    }

private:
    std::FILE *file;
    std::string buffer;
    bool ok = true;
};

} // namespace

// first starts at the largest qint64 and last at the smallest, so firstTime() > lastTime() when no
// key has a readable sample; a key whose samples are all unreadable adds nothing.
BackfillWriter::BackfillWriter(const LogData &data, KeyNames &names)
    : data(data), names(names), first(std::numeric_limits<qint64>::max()), last(std::numeric_limits<qint64>::min())
{
    const SampleStore &store = data.store();
    for (int k = 0; k < store.keyCount(); ++k) {
        const SampleSeries &s = store.seriesAt(k);
        const int r = s.firstReadable();
        if (r >= s.size())
            continue;
        first = std::min(first, s.time(r));
        last = std::max(last, s.lastTime());
    }
}

void BackfillWriter::setSeriesLabels(std::vector<std::pair<std::string, std::string>> labels)
{
    seriesLabels = std::move(labels);
}

bool BackfillWriter::write(std::FILE *out, qint64 from, qint64 to, qint64 step)
{
    const SampleStore &store = data.store();
    // Label sets first: the names are given in the order of the keys.
    std::vector<std::string> labelSets(std::size_t(store.keyCount()));
    for (int k = 0; k < store.keyCount(); ++k) {
        const QByteArray &key = store.keyText(k);
        std::string set = "{key=\"" + escapedLabelValue(names.name(key)) + "\"";
        // The "total" key takes no label from the names, only the extra series labels.
        if (key != totalKey) {
            const std::string label = names.label(key);
            if (!label.empty())
                set += ",label=\"" + escapedLabelValue(label) + "\"";
        }
        for (const auto &extra : seriesLabels)
            set += "," + extra.first + "=\"" + escapedLabelValue(extra.second) + "\"";
        labelSets[std::size_t(k)] = set + "}";
    }

    // Seats are the labels file's counts as they are now, for every point.
    const SeatCounts owned = withTotalSeats(store, seatCounts(names.settings()));
    enum Metric { Sessions, Clients, Seats };
    struct Family
    {
        Metric metric;
        const char *name;
        const char *help;
    };
    static const Family families[] = {
        {Sessions, "tally_sessions", "Open sessions, per key and in total (key \"total\")."},
        {Clients, "tally_clients", "Distinct clients with an open session, per key and in total."},
        {Seats, "tally_seats", "Seats owned, per key with a known count; key \"total\" when every key's are known."},
    };
    // The whole tally_seats family, header included, is left out when no key has a count above
    // zero.
    bool anySeats = false;
    for (int k = 0; k < store.keyCount(); ++k)
        anySeats = anySeats || owned.value(store.keyText(k)) > 0;
    Output o(out);
    for (const Family &family : families) {
        if (family.metric == Seats && !anySeats)
            continue;
        const std::string metric = family.name;
        o.add("# HELP " + metric + " " + family.help + "\n");
        o.add("# TYPE " + metric + " gauge\n");
        for (int k = 0; k < store.keyCount(); ++k) {
            const SampleSeries &s = store.seriesAt(k);
            const int readable = s.firstReadable();
            const qint32 seats = owned.value(store.keyText(k));
            if (readable >= s.size() || (family.metric == Seats && seats < 1))
                continue;
            // The first instant of the grid at or after the first sample.
            qint64 t = from;
            const qint64 start = s.time(readable);
            // Rounds t up onto the grid: from 100, step 60 and a first sample at 250 give (150 +
            // 59) / 60 = 3 steps, so t = 280.
            if (t < start)
                t += (start - t + step - 1) / step * step;
            if (t >= to)
                continue;
            // The state after the last sample at or before t.
            const int at = s.lowerBound(t + 1) - 1;
            SampleSeries::Reader reader(s);
            // Only the clients gauge needs the set of present clients, so only it replays the
            // series up to `at`.
            if (family.metric == Clients)
                reader.moveTo(at);
            SampleSeries::State state = reader.state();
            qint32 sessions = s.sessions(at);
            const std::string prefix = metric + labelSets[std::size_t(k)] + " ";
            SampleSeries::Cursor c(s, at + 1);
            for (; t < to; t += step) {
                // Takes in every sample up to and including t, so each point shows the state after
                // the last sample at or before it.
                for (; !c.atEnd() && c.time() <= t; c.next()) {
                    sessions = c.sessions();
                    if (family.metric == Clients) {
                        for (const SampleSeries::Change &change : c.changes())
                            state.apply(change);
                    }
                }
                const qint64 value = family.metric == Clients ? qint64(state.present().size())
                        : family.metric == Seats             ? qint64(seats)
                                                              : qint64(sessions);
                o.add(prefix + std::to_string(value) + " " + std::to_string(t) + "\n");
                // Stops before t + step would overflow qint64.
                if (t > std::numeric_limits<qint64>::max() - step)
                    break;
            }
        }
    }
    // The EOF marker is written even when no key had a point.
    o.add("# EOF\n");
    return o.flush();
}
