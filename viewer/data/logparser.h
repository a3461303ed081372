#pragma once

#include "sampleseries.h"
#include "timestampcache.h"

#include <QByteArray>

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class SampleStore;

// One pass of the key server log parser. Text is fed in blocks of any size;
// the lines are cut out of the blocks in place and turned into per-key series
// of active-client samples. The state lives for one parse only.
//
// Keys and clients are interned to numbers once. The clients summed over all
// keys (the "total" series) are kept up to date change by change, and every
// sample records only the clients that changed since the sample before it,
// so a line costs the same however many clients are active.
class LogParser
{
public:
    LogParser();

    // Parses every complete line of the block; an unfinished last line is
    // kept until the next block or finish().
    void feed(const char *data, std::size_t length);

    // Parses one line (without its line end).
    void parseLine(const char *begin, const char *end);

    // Parses the unfinished last line, if any, and appends every key's
    // samples, ascending by time, to the store's series.
    void finish(SampleStore &store);

private:
    struct KeyState
    {
        QByteArray text;
        bool active = false;    // has an entry in activeByKey
        bool pending = false;   // has an entry in pendingByKey
        bool ordered = true;    // samples were stored in ascending time order
        std::unordered_map<quint32, qint32> clients;   // its activeByKey entry
        qint32 sessions = 0;                           // sum of those counts
        std::vector<quint32> changed;   // clients changed since its last sample
        SampleSeries samples;           // its pendingByKey entry, in write order
    };

    int keyIndex(std::string_view text);
    quint32 clientNumber(std::string_view text);
    bool countsInTotal(int key) const;
    void activate(int key);
    void setCount(int key, quint32 client, qint32 count);
    void store(int key, qint64 t);
    void restart(int lineKey, qint64 t);
    static SampleSeries sorted(SampleSeries &series);

    std::vector<KeyState> keys;
    std::unordered_map<std::string_view, int> keyIndexes;
    std::unordered_map<std::string_view, quint32> clientNumbers;
    std::vector<QByteArray> clientTexts;
    std::vector<int> activeKeys;    // keys of activeByKey
    std::vector<int> pendingKeys;   // keys of pendingByKey
    int totalKey = 0;

    // The clients of all keys combined, as the "total" series stores them.
    std::vector<qint32> combined;
    qint32 combinedSessions = 0;
    std::vector<quint32> combinedChanged;

    int lastLogonKey = 0;
    std::string lastLogonDetail;
    std::string lastLogonStamp;
    std::string lastConnectStamp;
    qint32 logonsThisSecond = 0;

    std::string stamp;        // time stamp text of the current line
    std::string prevStamp;    // time stamp text of the previous line and its value
    qint64 prevSeconds = -1;
    bool havePrevStamp = false;
    TimestampCache times;

    std::string partialLine;  // unfinished last line of the blocks fed so far
};
