#pragma once

#include "metricsnapshot.h"

#include <prometheus/collectable.h>

#include <memory>
#include <mutex>

// What a scrape reads: the last snapshot published. Publishing swaps a
// pointer under a lock that a scrape holds only to copy that pointer, so a
// scrape never waits for a parse, and always sees one complete snapshot.
class SnapshotCollector : public prometheus::Collectable
{
public:
    void publish(MetricSnapshot snapshot);
    // Nothing before the first snapshot.
    std::vector<prometheus::MetricFamily> Collect() const override;

private:
    mutable std::mutex mutex;
    std::shared_ptr<const MetricSnapshot> current;
};
