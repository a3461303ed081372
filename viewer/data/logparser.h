#pragma once

#include "timestampcache.h"
#include "usagesample.h"

#include <QByteArray>
#include <QHash>
#include <QVector>

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// One pass of the key server log parser. Text is fed in blocks of any size;
// the lines are cut out of the blocks in place and turned into per-key series
// of active-client samples. The state lives for one parse only.
//
// Keys and clients are interned once, so a line costs no allocation unless it
// changes a session; the client maps are Qt's implicitly shared hashes, so a
// sample copies a key's map only when the next change to that key detaches it.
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
    // samples, ascending by time, to `seriesByKey`.
    void finish(QHash<QByteArray, QVector<UsageSample>> &seriesByKey);

private:
    struct KeyState
    {
        QByteArray text;
        bool active = false;    // has an entry in activeByKey
        bool pending = false;   // has an entry in pendingByKey
        bool ordered = true;    // samples were stored in ascending time order
        ClientMap clients;      // its activeByKey entry
        std::vector<UsageSample> samples;   // its pendingByKey entry
    };

    int keyIndex(std::string_view text);
    const QByteArray &client(std::string_view text);
    void activate(int key);
    void store(int key, qint64 t, const ClientMap &clients);
    ClientMap combined() const;

    std::vector<KeyState> keys;
    std::unordered_map<std::string_view, int> keyIndexes;
    std::unordered_map<std::string_view, QByteArray> clients;
    std::vector<int> activeKeys;    // keys of activeByKey
    std::vector<int> pendingKeys;   // keys of pendingByKey
    int totalKey = 0;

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
