// Fuzz target for the key server log parser: the bytes parsed as one file
// on one thread must give the same model as the same bytes parsed in two
// stages (a second thread cutting and decoding the lines, small blocks),
// and as the same bytes read in three parts, the file growing in between
// (reloadIfGrown continues the parse at the old end), each part in one or
// two stages.
//
// Input: byte 0 picks the first cut, byte 1 the second; byte 2: bit 0
// whether each growth is first abandoned by the progress handler, bit 1
// whether the parts are read in two stages, the rest the block size of two
// stages (16 to 2347 bytes); the rest of the input is the log.

#include "logdata.h"
#include "samplestore.h"

#include <QByteArray>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

// A directory of its own for the two files, removed at exit.
char dirName[] = "/tmp/fuzz_logparser.XXXXXX";

void removeWorkDir()
{
    std::remove((std::string(dirName) + "/whole.log").c_str());
    std::remove((std::string(dirName) + "/growing.log").c_str());
    rmdir(dirName);
}

const std::string &workDir()
{
    static const std::string dir = [] {
        if (!mkdtemp(dirName))
            std::abort();
        std::atexit(removeWorkDir);
        return std::string(dirName);
    }();
    return dir;
}

void writeFile(const std::string &path, const uint8_t *data, size_t size, const char *mode)
{
    std::FILE *f = std::fopen(path.c_str(), mode);
    if (!f)
        std::abort();
    if (size && std::fwrite(data, 1, size, f) != size)
        std::abort();
    std::fclose(f);
}

[[noreturn]] void differ(const char *what, const QByteArray &key, int sample)
{
    std::fprintf(stderr, "models differ: %s, key \"%s\", sample %d\n", what,
                 key.left(80).constData(), sample);
    std::abort();
}

// Every series of `b` equals the one of `a` of the same key: times, session
// counts and the clients present (by text) after every sample.
void compare(const SampleStore &a, const SampleStore &b)
{
    int keys = 0;
    for (int k = 0; k < a.keyCount(); ++k) {
        const SampleSeries &sa = a.seriesAt(k);
        if (sa.isEmpty())
            continue;
        ++keys;
        const QByteArray &key = a.keyText(k);
        const SampleSeries *sb = b.find(key);
        if (!sb)
            differ("key missing", key, -1);
        if (sa.size() != sb->size())
            differ("sample count", key, -1);
        SampleSeries::Cursor ca(sa);
        SampleSeries::Cursor cb(*sb);
        SampleSeries::State pa;
        SampleSeries::State pb;
        for (; !ca.atEnd(); ca.next(), cb.next()) {
            if (ca.time() != cb.time())
                differ("time", key, ca.index());
            if (ca.sessions() != cb.sessions())
                differ("sessions", key, ca.index());
            for (const SampleSeries::Change &c : ca.changes())
                pa.apply(c);
            for (const SampleSeries::Change &c : cb.changes())
                pb.apply(c);
            if (a.clientMap(pa) != b.clientMap(pb))
                differ("clients", key, ca.index());
        }
        SampleSeries::Reader ra(sa);
        SampleSeries::Reader rb(*sb);
        const int i = sa.size() / 2;
        ra.moveTo(i);
        rb.moveTo(i);
        if (a.clientMap(ra.state()) != b.clientMap(rb.state()))
            differ("clients read back", key, i);
        if (sa.lowerBound(sa.time(i)) != i || sb->lowerBound(sa.time(i)) != i)
            differ("lowerBound", key, i);
    }
    int keysB = 0;
    for (int k = 0; k < b.keyCount(); ++k)
        keysB += b.seriesAt(k).isEmpty() ? 0 : 1;
    if (keys != keysB)
        differ("key count", QByteArray(), -1);
}

} // namespace

// Local time of a zone that changes its clocks, so the repeated and the
// skipped hour are reachable.
extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    setenv("TZ", "Europe/Helsinki", 1);
    tzset();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 3)
        return 0;
    const size_t n = size - 3;
    const uint8_t *log = data + 3;
    size_t cut1 = n * data[0] / 255;
    size_t cut2 = cut1 + (n - cut1) * data[1] / 255;
    const bool abandonFirst = data[2] & 1;
    LogData::ParseOptions oneThread;
    oneThread.threads = 1;
    LogData::ParseOptions twoStages;
    twoStages.threads = 2;
    twoStages.twoStagesFrom = 0;
    twoStages.blockBytes = 16 + std::size_t(data[2] >> 2) * 37;
    LogData::ParseOptions partsOptions = data[2] & 2 ? twoStages : oneThread;

    const std::string whole = workDir() + "/whole.log";
    const std::string growing = workDir() + "/growing.log";
    writeFile(whole, log, n, "wb");
    const LogData full(QByteArray::fromStdString(whole), oneThread);
    if (full.position() != qint64(n))
        std::abort();
    const LogData staged(QByteArray::fromStdString(whole), twoStages);
    if (staged.position() != qint64(n))
        std::abort();
    compare(full.store(), staged.store());
    compare(staged.store(), full.store());

    writeFile(growing, log, cut1, "wb");
    LogData parts(QByteArray::fromStdString(growing), partsOptions);
    const std::pair<size_t, size_t> pieces[] = {{cut1, cut2}, {cut2, n}};
    for (const auto &piece : pieces) {
        writeFile(growing, log + piece.first, piece.second - piece.first, "ab");
        const qint64 before = parts.position();
        if (abandonFirst) {
            parts.setProgressHandler([](qint64, qint64) { return false; });
            if (parts.reloadIfGrown() || parts.position() != before)
                std::abort();
            parts.setProgressHandler(nullptr);
        }
        if (parts.reloadIfGrown() != (piece.second > piece.first))
            std::abort();
    }
    if (parts.position() != qint64(n))
        std::abort();
    compare(full.store(), parts.store());
    compare(parts.store(), full.store());
    return 0;
}
