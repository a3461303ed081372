#include "blockreader.h"

#include "logfile.h"
#include "logparser.h"

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

namespace {

BlockReadResult readOnThisThread(LogFile &file, LogParser &parser, std::size_t blockBytes,
                                 const std::function<bool(const char *, std::size_t)> &afterBlock)
{
    BlockReadResult result;
    std::unique_ptr<char[]> buffer(new char[blockBytes]);
    for (;;) {
        const qint64 n = file.read(buffer.get(), blockBytes);
        if (n <= 0)
            break;   // end of file, or a read error: keep what was read
        parser.feed(buffer.get(), std::size_t(n));
        result.bytes += n;
        if (!afterBlock(buffer.get(), std::size_t(n))) {
            result.completed = false;
            break;
        }
    }
    return result;
}

// A block on its way from the reading thread to the applying one.
struct Batch
{
    std::unique_ptr<char[]> data;
    std::size_t size = 0;
    bool end = false;                    // nothing more to read
    std::vector<LogParser::Line> lines;  // views into data or carried
    std::string carried;                 // the line begun in an earlier block
};

// Blocks read ahead of the applying thread: one being applied, one being
// read, one waiting.
constexpr int batchCount = 3;

class TwoStages
{
public:
    TwoStages(LogFile &file, LogParser &parser, std::size_t blockBytes)
        : file(file), reader(parser.lineReader()), blockBytes(blockBytes)
    {
        for (Batch &b : batches) {
            b.data.reset(new char[blockBytes]);
            free.push_back(&b);
        }
    }

    ~TwoStages()
    {
        finish();
    }

    void start()
    {
        thread = std::thread([this] { readAndDecode(); });
    }

    // The next block, its lines decoded; nullptr at the end.
    Batch *next()
    {
        std::unique_lock<std::mutex> lock(mutex);
        toApplier.wait(lock, [this] { return !full.empty(); });
        Batch *b = full.front();
        full.pop_front();
        return b->end ? nullptr : b;
    }

    void done(Batch *b)
    {
        {
            std::lock_guard<std::mutex> lock(mutex);
            free.push_back(b);
        }
        toReader.notify_one();
    }

    // Stops the reading thread and waits for it.
    void finish()
    {
        {
            std::lock_guard<std::mutex> lock(mutex);
            stop = true;
        }
        toReader.notify_all();
        if (thread.joinable())
            thread.join();
    }

    LogParser::LineReader &lineReader() { return reader; }

private:
    void readAndDecode()
    {
        for (;;) {
            Batch *b;
            {
                std::unique_lock<std::mutex> lock(mutex);
                toReader.wait(lock, [this] { return stop || !free.empty(); });
                if (stop)
                    return;
                b = free.front();
                free.pop_front();
            }
            const qint64 n = file.read(b->data.get(), blockBytes);
            b->end = n <= 0;   // end of file, or a read error: keep what was read
            b->size = n > 0 ? std::size_t(n) : 0;
            b->lines.clear();
            b->carried.clear();
            if (!b->end) {
                reader.cut(b->data.get(), b->size, [this, b](const char *begin, const char *end, bool carried) {
                    if (carried) {
                        // The reader's buffer is reused: the line goes with the block.
                        b->carried.assign(begin, end);
                        begin = b->carried.data();
                        end = begin + b->carried.size();
                    }
                    LogParser::Line line;
                    if (reader.decode(begin, end, line))
                        b->lines.push_back(line);
                });
            }
            {
                std::lock_guard<std::mutex> lock(mutex);
                full.push_back(b);
            }
            toApplier.notify_one();
            if (b->end)
                return;
        }
    }

    LogFile &file;
    LogParser::LineReader reader;   // the reading thread's own
    const std::size_t blockBytes;
    Batch batches[batchCount];

    std::mutex mutex;
    std::condition_variable toReader;
    std::condition_variable toApplier;
    std::deque<Batch *> free;   // to read into
    std::deque<Batch *> full;   // to apply, in file order
    bool stop = false;
    std::thread thread;
};

} // namespace

BlockReadResult readBlocks(LogFile &file, LogParser &parser, std::size_t blockBytes, bool twoStages,
                           const std::function<bool(const char *, std::size_t)> &afterBlock)
{
    if (!twoStages)
        return readOnThisThread(file, parser, blockBytes, afterBlock);

    TwoStages stages(file, parser, blockBytes);
    try {
        stages.start();
    } catch (const std::system_error &) {
        return readOnThisThread(file, parser, blockBytes, afterBlock);
    }
    BlockReadResult result;
    while (Batch *b = stages.next()) {
        for (const LogParser::Line &line : b->lines)
            parser.apply(line);
        result.bytes += qint64(b->size);
        const bool go = afterBlock(b->data.get(), b->size);
        stages.done(b);
        if (!go) {
            result.completed = false;
            return result;   // the reading thread is stopped on the way out
        }
    }
    stages.finish();
    parser.lineReader() = std::move(stages.lineReader());
    return result;
}
