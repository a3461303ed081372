#pragma once

#include <QtGlobal>

#include <cstddef>
#include <functional>

class LogFile;
class LogParser;

// Reads a log file from its current position to its end in blocks of
// `blockBytes` and feeds them to `parser`. After each block's lines were
// taken in, afterBlock(data, length) runs on the calling thread; returning
// false stops the read there (the parser is then to be restored or
// dropped: with two stages its line reader is not handed back).
//
// With twoStages, a second thread reads the blocks, cuts and decodes their
// lines with a copy of the parser's line reader, up to a few blocks ahead,
// while the calling thread applies them in file order; the reader is handed
// back at the end. The parser ends in the same state as with one thread.
// When no thread can be started the read runs on the calling thread.
struct BlockReadResult
{
    qint64 bytes = 0;       // read and fed
    bool completed = true;  // false when afterBlock stopped the read
};

BlockReadResult readBlocks(LogFile &file, LogParser &parser, std::size_t blockBytes, bool twoStages,
                           const std::function<bool(const char *data, std::size_t length)> &afterBlock);
