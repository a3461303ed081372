#include "snapshotcollector.h"

void SnapshotCollector::publish(MetricSnapshot snapshot)
{
    auto next = std::make_shared<const MetricSnapshot>(std::move(snapshot));
    std::lock_guard<std::mutex> lock(mutex);
    current.swap(next);
    // The old snapshot is freed here, or by the last scrape still reading it.
}

std::vector<prometheus::MetricFamily> SnapshotCollector::Collect() const
{
    std::shared_ptr<const MetricSnapshot> snapshot;
    {
        std::lock_guard<std::mutex> lock(mutex);
        snapshot = current;
    }
    if (!snapshot)
        return {};
    return snapshot->families();
}
