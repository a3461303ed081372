#pragma once

#include <prometheus/metric_family.h>

#include <vector>

class KeyNames;
class LogData;

// The exporter's metrics as they stand after one complete parse of the log.
// Built on the thread that follows the log; scrapes only copy it.
class MetricSnapshot
{
public:
    // The metrics of `data`: open sessions, clients, seats owned and logons
    // per key and in total, server starts, bytes read and the time of the
    // last event.
    // Keys are named by `names` (which learns the new ones).
    static MetricSnapshot fromLog(const LogData &data, KeyNames &names);

    const std::vector<prometheus::MetricFamily> &families() const { return metricFamilies; }

private:
    std::vector<prometheus::MetricFamily> metricFamilies;
};
