#pragma once

// Clock and memory readings shared by the benchmark programs.

#include <QByteArray>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <sys/resource.h>

namespace bench {

using Clock = std::chrono::steady_clock;

inline double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Peak resident set size of this process so far, in bytes.
inline double peakRssBytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) * 1024.0;
}

#ifdef LOG_GENERATOR
// Writes the benchmarks' generated log (seed 7, 60 clients, 6 keys) of about
// sizeMB MiB to path; false, with a message, when the generator fails.
inline bool generateLog(const QByteArray &path, int sizeMB)
{
    const std::string cmd = std::string("python3 '") + LOG_GENERATOR + "' --seed 7 --clients 60 --keys 6"
            + " --size " + std::to_string(sizeMB) + "M --output '" + path.toStdString() + "'";
    std::printf("generating %d MiB log ...\n", sizeMB);
    std::fflush(stdout);
    if (std::system(cmd.c_str()) != 0) {
        std::fprintf(stderr, "log generator failed: %s\n", cmd.c_str());
        return false;
    }
    return true;
}
#endif

} // namespace bench
