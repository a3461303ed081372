/*
 * Runs the follow loop on its own thread. start() launches run(), which parses the log once and
 * then waits on `wake` for one interval at a time. After each wait it reloads the labels and the
 * log and publishes a snapshot when either changed. stop() sets the flag, wakes the thread and
 * joins it.
 */
#include "logfollower.h"

#include "logdata.h"
#include "metricsnapshot.h"
#include "snapshotcollector.h"

LogFollower::LogFollower(const QByteArray &logPath, const KeyNames &names, std::chrono::milliseconds interval,
                         std::shared_ptr<SnapshotCollector> collector)
    : path(logPath), names(names), interval(interval), collector(std::move(collector))
{
}

LogFollower::~LogFollower()
{
    stop();
}

void LogFollower::start()
{
    if (!thread.joinable())
        thread = std::thread([this] { run(); });
}

void LogFollower::stop()
{
    {
        std::lock_guard<std::mutex> lock(mutex);
        stopRequested = true;
    }
    wake.notify_all();
    if (thread.joinable())
        thread.join();
}

bool LogFollower::stopping() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return stopRequested;
}

void LogFollower::run()
{
    labelsFile.reloadIfChanged(names);
    // A parse checks for a stop after every block it reads.
    LogData data(path, [this](qint64, qint64) { return !stopping(); });
    if (data.position() >= 0)
        collector->publish(MetricSnapshot::fromLog(data, names));
    std::unique_lock<std::mutex> lock(mutex);
    for (;;) {
        if (wake.wait_for(lock, interval, [this] { return stopRequested; }))
            return;
        // The lock must be released here because the progress callback calls stopping(), which
        // takes the same non-recursive mutex. Holding it would deadlock and would also keep stop()
        // from setting the flag.
        lock.unlock();
        const bool relabelled = labelsFile.reloadIfChanged(names);
        if ((data.reloadIfGrown() || relabelled) && data.position() >= 0)
            collector->publish(MetricSnapshot::fromLog(data, names));
        lock.lock();
    }
}
