#pragma once

#include <QtGlobal>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

class KeyNames;
class LogData;

// The log's history as an OpenMetrics text with time stamps, for
// `promtool tsdb create-blocks-from openmetrics`: the gauges tally_sessions
// and tally_clients, per key and in total, and tally_seats for the keys with
// a known count (the labels file's, as it is now), one point every `step` seconds
// from `from` while before `to`, each the value held at that instant (that
// of the key's last sample at or before it, as the viewer's step line
// shows). A key gets no point before its first sample with a readable time
// stamp; samples without one are skipped. The text ends in "# EOF".
class BackfillWriter
{
public:
    BackfillWriter(const LogData &data, KeyNames &names);

    // The instants the log covers: its first readable sample and its last
    // sample (from > to when there is none).
    qint64 firstTime() const { return first; }
    qint64 lastTime() const { return last; }

    // Labels put on every series besides key and label (NAME, VALUE).
    void setSeriesLabels(std::vector<std::pair<std::string, std::string>> labels);

    // False when writing failed.
    bool write(std::FILE *out, qint64 from, qint64 to, qint64 step);

private:
    const LogData &data;
    KeyNames &names;
    qint64 first;
    qint64 last;
    std::vector<std::pair<std::string, std::string>> seriesLabels;
};
