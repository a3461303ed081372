#pragma once

#include "clientcounts.h"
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
//
// A line is read in two steps: the LineReader cuts it out of the text,
// splits and trims its fields, classifies the event and converts the time
// stamp (a Line); apply() then takes it into the sessions and series. The
// reader depends only on the lines before it, not on the sessions, so it can
// run ahead on another thread with a copy of the parser's reader, which is
// handed back when it has read what it was given.
class LogParser
{
public:
    enum class Event : quint8 { Other, Start, Logon, Logoff, Connect };

    // A line of at least five fields, with views into the text it was cut
    // from (or into the reader's unfinished line).
    struct Line
    {
        const char *date;     // field 0 as written
        const char *time;     // field 1, trimmed
        const char *client;   // field 3, trimmed
        const char *detail;   // field 5, trimmed ("" when absent)
        const char *key;      // field 6, trimmed (nullptr when absent)
        quint32 dateLength, timeLength, clientLength, detailLength, keyLength;
        qint64 seconds;       // of the time stamp text date + ' ' + time
        Event event;
    };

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
        bool equals(std::string_view date, std::string_view time) const
        {
            if (length != date.size() + 1 + time.size())
                return false;
            if (date.size() == 10 && time.size() == 8) {
                // "MM/DD/YYYY HH:MM:SS": the time first, it changes most.
                quint64 a, b;
                std::memcpy(&a, inlineText + 11, 8);
                std::memcpy(&b, time.data(), 8);
                if (a != b)
                    return false;
                std::memcpy(&a, inlineText, 8);
                std::memcpy(&b, date.data(), 8);
                quint16 c, d;
                std::memcpy(&c, inlineText + 8, 2);
                std::memcpy(&d, date.data() + 8, 2);
                return a == b && c == d;
            }
            return equalsSlow(date, time);
        }
        const char *data() const { return length <= sizeof inlineText ? inlineText : heapText.data(); }
        std::size_t size() const { return length; }
        std::size_t heapBytes() const { return heapText.capacity(); }

    private:
        bool equalsSlow(std::string_view date, std::string_view time) const;

        std::size_t length = 0;
        char inlineText[24] = {};
        std::string heapText;
    };

    // Cuts lines out of blocks of text and decodes them (see Line). The
    // time stamps are converted in the order the lines come (see
    // TimestampCache); a line not yet ended is kept until the next block.
    class LineReader
    {
    public:
        LineReader();
        // Decodes one line (without its line end); false when it has fewer
        // than five fields.
        bool decode(const char *begin, const char *end, Line &out);
        // Calls f(begin, end, carried) for every complete line of the block,
        // in order; `carried` when the line began in an earlier block (it is
        // then in the reader's own buffer, valid only during the call).
        template<typename F> void cut(const char *data, std::size_t length, F f);
        bool hasPartialLine() const { return !partialLine.empty(); }
        // Takes the unfinished line out, as it stands.
        std::string takePartialLine();
        std::size_t heapBytes() const;

    private:
        StampText stamp;          // the last time stamp text converted
        qint64 stampSeconds = -1; // and its value
        bool haveStamp = false;
        TimestampCache times;
        std::string partialLine;  // unfinished last line of the blocks so far
    };

    explicit LogParser(SampleStore &store);

    // Parses every complete line of the block; an unfinished last line is
    // kept until the next block or finish().
    void feed(const char *data, std::size_t length);

    // Parses one line (without its line end).
    void parseLine(const char *begin, const char *end);
    // Takes in a line the reader decoded; lines must come in file order.
    void apply(const Line &line);
    LineReader &lineReader() { return reader; }

    // The end of the text so far: parses the unfinished last line, if any,
    // as it stands, and merges the samples written out of time order.
    void finish();

    bool hasPartialLine() const { return reader.hasPartialLine(); }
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
    // Lines read whose event is one of the key server's (server start,
    // client logon, logoff or connect): none in a file that is no log.
    qint64 eventLines() const { return events; }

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
        ClientCounts clients;          // its activeByKey entry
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
    void activateNew(int key);
    void changeCount(int key, quint32 client, qint32 old, qint32 count);
    void fullState(int key, std::vector<SampleSeries::Change> &out) const;
    void store(int key, qint64 t);
    void storeOutOfOrder(int key, qint64 t, qint32 sessions, bool empty);
    void restart(int lineKey, qint64 t);

    SampleStore *samples;
    std::vector<KeyState> keys;
    std::unordered_map<std::string_view, int, TextHash> keyIndexes;   // views into keys' texts
    // Key numbers last found, by hash: most lines name one of a few keys.
    struct KeyHit
    {
        std::size_t hash = 0;
        int index = -1;
    };
    KeyHit keyHits[64];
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
    qint64 events = 0;        // lines with a known event read

    LineReader reader;

    std::size_t outOfOrderEntries = 0;
    bool earlyMerge = true;
    bool stopped = false;
};

template<typename F>
void LogParser::LineReader::cut(const char *data, std::size_t length, F f)
{
    const char *p = data;
    const char *end = data + length;
    if (!partialLine.empty()) {
        const char *nl = static_cast<const char *>(std::memchr(p, '\n', length));
        if (!nl) {
            partialLine.append(p, length);
            return;
        }
        partialLine.append(p, std::size_t(nl - p));
        const char *b = partialLine.data();
        const char *e = b + partialLine.size();
        if (e > b && e[-1] == '\r')
            --e;
        f(b, e, true);
        partialLine.clear();
        if (partialLine.capacity() > (1u << 16))
            partialLine.shrink_to_fit();
        p = nl + 1;
    }
    while (p < end) {
        const char *nl = static_cast<const char *>(std::memchr(p, '\n', std::size_t(end - p)));
        if (!nl) {
            partialLine.assign(p, std::size_t(end - p));
            return;
        }
        const char *e = nl;
        if (e > p && e[-1] == '\r')
            --e;
        f(p, e, false);
        p = nl + 1;
    }
}
