/*
 * Turns raw log text into values. A line is cut into its non-empty pieces between delimiters,
 * blanks are trimmed from both ends, and a time stamp is scanned into fields and converted to
 * local seconds since the epoch (-1 when the text does not fit the format). Per-key client maps
 * are summed client by client into one map.
 */
#include "logfields.h"
#include "timestampcache.h"

#include <istream>
#include <string>

QVector<QByteArray> readFields(std::istream &in, char delimiter)
{
    QVector<QByteArray> fields;
    fields.reserve(20);
    std::string line;
    std::getline(in, line);
    // The line feed was consumed unless the stream ended first; only then
    // does a carriage return in front of it belong to the line end.
    if (!in.eof() && !line.empty() && line.back() == '\r')
        line.pop_back();
    std::size_t start = 0;
    // The condition start <= size lets the piece after the last delimiter be taken. For example,
    // "a,,b" with ',' gives "a" (stop 1), skips the empty piece at 2, gives "b" (stop 4), and
    // start 5 ends the loop.
    while (start <= line.size()) {
        std::size_t stop = line.find(delimiter, start);
        if (stop == std::string::npos)
            stop = line.size();
        if (stop > start)
            fields.append(QByteArray(line.data() + start, int(stop - start)));
        start = stop + 1;
    }
    return fields;
}

QByteArray trimmed(const QByteArray &text)
{
    int begin = 0;
    int end = text.size();
    while (begin < end && (text[begin] == ' ' || text[begin] == '\t'))
        ++begin;
    while (end > begin && (text[end - 1] == ' ' || text[end - 1] == '\t'))
        --end;
    // Text with nothing to strip is returned as it is, without a slice copy.
    if (begin == 0 && end == text.size())
        return text;
    return text.mid(begin, end - begin);
}

qint64 parseTimestamp(const QByteArray &text, const char *format)
{
    StampFields f;
    if (!scanTimestamp(text.constData(), std::size_t(text.size()), format, f))
        return -1;
    return localSeconds(f);
}

ClientMap combinedActive(const QHash<QByteArray, ClientMap> &activeByKey)
{
    // Example: keys "total" and "A" sum only A's clients, while a map holding only "total" sums
    // that key.
    const bool skipTotal = activeByKey.size() >= 2;
    ClientMap sum;
    for (auto key = activeByKey.cbegin(); key != activeByKey.cend(); ++key) {
        if (skipTotal && key.key() == "total")
            continue;
        for (auto c = key.value().cbegin(); c != key.value().cend(); ++c)
            sum[c.key()] += c.value();
    }
    return sum;
}
