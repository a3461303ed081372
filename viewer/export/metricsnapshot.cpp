/*
 * Builds one Prometheus snapshot from a parsed log. Seven families are filled from the sample
 * store and LogData's counters, and every key's labels come from keyLabels through KeyNames.
 * Gauges read the last sample of each series, and counters take the log's totals. Only the
 * families that received at least one metric go into the result.
 */
#include "metricsnapshot.h"

#include "keynames.h"
#include "logdata.h"
#include "samplestore.h"
#include "seatlimit.h"

#include <algorithm>
#include <limits>

namespace {

const QByteArray totalKey("total");

prometheus::MetricFamily family(const char *name, const char *help, prometheus::MetricType type)
{
    prometheus::MetricFamily f;
    f.name = name;
    f.help = help;
    f.type = type;
    return f;
}

std::vector<prometheus::ClientMetric::Label> keyLabels(const QByteArray &key, KeyNames &names)
{
    std::vector<prometheus::ClientMetric::Label> labels;
    labels.push_back({"key", names.name(key)});
    // The "total" row never gets a "label" label, even when the labels file has an entry for that
    // text.
    if (key != totalKey) {
        std::string label = names.label(key);
        if (!label.empty())
            labels.push_back({"label", std::move(label)});
    }
    return labels;
}

void addGauge(prometheus::MetricFamily &f, std::vector<prometheus::ClientMetric::Label> labels, double value)
{
    prometheus::ClientMetric m;
    m.label = std::move(labels);
    m.gauge.value = value;
    f.metric.push_back(std::move(m));
}

void addCounter(prometheus::MetricFamily &f, std::vector<prometheus::ClientMetric::Label> labels, double value)
{
    prometheus::ClientMetric m;
    m.label = std::move(labels);
    m.counter.value = value;
    f.metric.push_back(std::move(m));
}

} // namespace

MetricSnapshot MetricSnapshot::fromLog(const LogData &data, KeyNames &names)
{
    using prometheus::MetricType;
    prometheus::MetricFamily sessions = family(
        "tally_sessions", "Open sessions now, per key and in total (key \"total\").", MetricType::Gauge);
    prometheus::MetricFamily clients = family(
        "tally_clients", "Distinct clients with an open session now, per key and in total.", MetricType::Gauge);
    prometheus::MetricFamily seats = family(
        "tally_seats", "Seats owned, per key with a known count (the labels file's [Seats]); key \"total\" when "
        "every key's are known.", MetricType::Gauge);
    prometheus::MetricFamily logons = family(
        "tally_logons_total", "Logons in the log, per key and in total.", MetricType::Counter);
    prometheus::MetricFamily starts = family(
        "tally_server_starts_total", "Key server starts in the log.", MetricType::Counter);
    prometheus::MetricFamily bytes = family(
        "tally_log_bytes", "Bytes of the log read.", MetricType::Gauge);
    prometheus::MetricFamily lastEvent = family(
        "tally_last_event_timestamp_seconds", "Time of the log's last event, seconds since the epoch.",
        MetricType::Gauge);

    // Now is the last sample of each series, if that has a time: samples
    // whose stamp could not be read stand for no instant.
    const SampleStore &store = data.store();
    const SeatCounts owned = withTotalSeats(store, seatCounts(names.settings()));
    // min() marks that no series had a readable last time. tally_last_event_timestamp_seconds is
    // then left out.
    qint64 latest = std::numeric_limits<qint64>::min();
    for (int k = 0; k < store.keyCount(); ++k) {
        const SampleSeries &s = store.seriesAt(k);
        // A series with no readable time (firstReadable at or past size) gives no gauges and no
        // time for `latest`.
        if (s.firstReadable() >= s.size())
            continue;
        const int last = s.size() - 1;
        SampleSeries::Reader reader(s);
        // The reader is moved to the last sample so that its state holds the clients present now.
        reader.moveTo(last);
        // Naming happens here, in store order, which decides which of two look-alike keys gets a
        // suffix.
        const auto labels = keyLabels(store.keyText(k), names);
        addGauge(sessions, labels, double(s.sessions(last)));
        addGauge(clients, labels, double(reader.state().present().size()));
        // value() gives 0 for a key with no known count, so such a key gets no tally_seats series.
        const qint32 n = owned.value(store.keyText(k));
        if (n > 0)
            addGauge(seats, labels, double(n));
        latest = std::max(latest, s.lastTime());
    }

    // Logons: per key as read, and all of them under "total" (lines without
    // a key are counted there only).
    const QHash<QByteArray, qint64> perKey = data.logonsByKey();
    // Store keys with a non-empty series come first, in store order. They are followed by logon
    // keys that have no series or an empty one, in perKey's hash order. The two tests exclude each
    // other, so each perKey key appears exactly once.
    QVector<QByteArray> keys;
    for (int k = 0; k < store.keyCount(); ++k) {
        if (!store.seriesAt(k).isEmpty() && perKey.contains(store.keyText(k)))
            keys.append(store.keyText(k));
    }
    for (auto it = perKey.cbegin(); it != perKey.cend(); ++it) {
        const SampleSeries *s = store.find(it.key());
        if (!s || s->isEmpty())
            keys.append(it.key());
    }
    // `all` sums every entry, including a "total" entry from perKey, which is not also reported on
    // its own. Example: {A:3, total:2} gives A 3 and total 5.
    qint64 all = 0;
    for (const QByteArray &key : keys) {
        const qint64 n = perKey.value(key);
        all += n;
        if (key != totalKey)
            addCounter(logons, keyLabels(key, names), double(n));
    }
    addCounter(logons, keyLabels(totalKey, names), double(all));

    addCounter(starts, {}, double(data.serverStarts()));
    // A negative position is reported as 0 bytes.
    addGauge(bytes, {}, double(std::max<qint64>(data.position(), 0)));
    if (latest != std::numeric_limits<qint64>::min())
        addGauge(lastEvent, {}, double(latest));

    MetricSnapshot snapshot;
    // Empty families are dropped, for example tally_seats when no key has a count. The list's
    // order is the snapshot's order.
    for (prometheus::MetricFamily *f : {&sessions, &clients, &seats, &logons, &starts, &bytes, &lastEvent}) {
        if (!f->metric.empty())
            snapshot.metricFamilies.push_back(std::move(*f));
    }
    return snapshot;
}
