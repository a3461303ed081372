#pragma once

#include "sampleseries.h"
#include "timestampcache.h"

#include <QByteArray>

#include <cstring>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class SampleStore;

// The key server log parser. Text is fed in blocks of any size; the lines
// are cut out of the blocks in place and turned into per-key series of
// active-client samples, written into the store as they come.
//
// The parser state (sessions per key, the remembered logon and connect
// stamps, the same-second counter, an unfinished last line) lives as long as
// the parser, so feeding more text later continues the parse exactly where
// it stopped: the store then holds what one parse of all the text fed would
// give. The last sample of every series stays open to more events of its
// second. A parser can be copied to return to the state of the copy later
// together with a SampleStore::Mark.
//
// Keys and clients are numbers. The clients summed over all keys (the
// "total" series) are kept up to date change by change, and a sample records
// only the clients that changed since the sample before it, so a line costs
// the same however many clients are active. A sample written for a second
// earlier than its series' last one waits, with its full client list, until
// mergeOutOfOrder() puts it in place.
class LogParser
{
    // A time stamp text; the usual ones (19 bytes) are kept without a heap
    // block, so copying and comparing them per line stays cheap.
    class StampText
    {
    public:
        StampText() = default;
        StampText(const StampText &) = default;
        StampText &operator=(const StampText &o)
        {
            length = o.length;
            if (length <= sizeof inlineText)
                std::memcpy(inlineText, o.inlineText, length);
            else
                heapText = o.heapText;
            return *this;
        }
        void assign(std::string_view date, std::string_view time);
        bool operator==(const StampText &o) const
        {
            return length == o.length && std::memcmp(data(), o.data(), length) == 0;
        }
        bool operator!=(const StampText &o) const { return !(*this == o); }
        bool equals(std::string_view date, std::string_view time) const;
        const char *data() const { return length <= sizeof inlineText ? inlineText : heapText.data(); }
        std::size_t size() const { return length; }
        std::size_t heapBytes() const { return heapText.capacity(); }

    private:
        std::size_t length = 0;
        char inlineText[24] = {};
        std::string heapText;
    };

public:
    explicit LogParser(SampleStore &store);

    // Parses every complete line of the block; an unfinished last line is
    // kept until the next block or finish().
    void feed(const char *data, std::size_t length);

    // Parses one line (without its line end).
    void parseLine(const char *begin, const char *end);

    // The end of the text so far: parses the unfinished last line, if any,
    // as it stands, and merges the samples written out of time order.
    void finish();

    bool hasPartialLine() const { return !partialLine.empty(); }
    void parsePartialLine();
    void mergeOutOfOrder();
    bool hasOutOfOrder() const { return outOfOrderEntries > 0; }

    // With early merges allowed (the default), the samples waiting out of
    // order are merged as soon as they hold too many clients; otherwise the
    // parser stops taking lines at that point and overBudget() turns true
    // (the caller then parses from the start instead).
    void setEarlyMerge(bool allowed) { earlyMerge = allowed; }
    bool overBudget() const { return stopped; }

    // "Client logon" lines read so far under each key (of lines that carry
    // none: "total"), keys in the order first seen; and server starts read.
    template <typename F> void forEachLogonCount(F &&f) const
    {
        for (const KeyState &k : keys) {
            if (k.logons > 0)
                f(k.text, k.logons);
        }
    }
    qint64 serverStarts() const { return starts; }

    // Bytes of memory held by the parser state (an estimate; texts shared
    // with the store are not counted).
    std::size_t storedBytes() const;

private:
    struct KeyState
    {
        QByteArray text;
        int series = -1;               // store key number once it has a sample
        bool active = false;           // has an entry in activeByKey
        bool tailIsLastWrite = false;  // its last sample went to its series' end
        std::unordered_map<quint32, qint32> clients;   // its activeByKey entry
        qint32 sessions = 0;                           // sum of those counts
        std::vector<quint32> changed;   // clients changed since its last sample
        SampleSeries::Replacements outOfOrder;
        qint64 logons = 0;             // "Client logon" lines read
    };

    int keyIndex(std::string_view text);
    quint32 clientNumber(std::string_view text);
    SampleSeries &seriesOf(int key);
    bool countsInTotal(int key) const;
    void activate(int key);
    void changeCount(int key, quint32 client, qint32 old, qint32 count);
    void fullState(int key, std::vector<SampleSeries::Change> &out) const;
    void store(int key, qint64 t);
    void storeOutOfOrder(int key, qint64 t, qint32 sessions, bool empty);
    void restart(int lineKey, qint64 t);

    SampleStore *samples;
    std::vector<KeyState> keys;
    std::unordered_map<std::string_view, int> keyIndexes;   // views into keys' texts
    std::vector<int> activeKeys;    // keys of activeByKey
    std::vector<int> pendingKeys;   // keys with a sample in this parse
    int totalKey = 0;

    // The clients of all keys combined, as the "total" series stores them.
    std::vector<qint32> combined;
    qint32 combinedSessions = 0;
    std::vector<quint32> combinedChanged;

    int lastLogonKey = 0;
    std::string lastLogonDetail;
    StampText lastLogonStamp;
    StampText lastConnectStamp;
    qint32 logonsThisSecond = 0;
    qint64 starts = 0;        // server start lines read

    StampText stamp;          // time stamp text of the current line
    qint64 stampSeconds = -1; // and its value
    bool haveStamp = false;
    TimestampCache times;

    std::string partialLine;  // unfinished last line of the blocks fed so far

    std::size_t outOfOrderEntries = 0;
    bool earlyMerge = true;
    bool stopped = false;
};
