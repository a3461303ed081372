#pragma once

#include "keynames.h"
#include "labelsfile.h"

#include <QByteArray>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

class SnapshotCollector;

// Follows the log on a thread of its own: loads it, then looks every
// interval whether it has grown (LogData::reloadIfGrown, so a log that is
// replaced or shrinks keeps its last model until it grows past the old end)
// and after every complete parse publishes a new snapshot to the collector.
// A labels file given is looked at as often, and read again when it changes.
class LogFollower
{
public:
    LogFollower(const QByteArray &logPath, const KeyNames &names, std::chrono::milliseconds interval,
                std::shared_ptr<SnapshotCollector> collector);
    ~LogFollower();   // stops
    LogFollower(const LogFollower &) = delete;
    LogFollower &operator=(const LogFollower &) = delete;

    // Before start(): the labels file to follow (the viewer's conf.ini).
    void setLabelsFile(const QByteArray &path) { labelsFile = LabelsFile(path); }

    void start();
    // Ends the thread; a parse under way is abandoned.
    void stop();

private:
    void run();
    bool stopping() const;

    QByteArray path;
    KeyNames names;   // used on the thread only
    LabelsFile labelsFile;
    std::chrono::milliseconds interval;
    std::shared_ptr<SnapshotCollector> collector;

    mutable std::mutex mutex;
    std::condition_variable wake;
    bool stopRequested = false;
    std::thread thread;
};
