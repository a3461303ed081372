#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <cstdio>

// A log file opened for binary reading without denying the key server (or
// anyone else) read or write access while it is open.
class LogFile
{
public:
    explicit LogFile(const QByteArray &utf8Path);
    ~LogFile();
    LogFile(const LogFile &) = delete;
    LogFile &operator=(const LogFile &) = delete;

    bool isOpen() const { return file != nullptr; }

    // Moves to the end and returns that position (the size); -1 on failure.
    qint64 seekEnd();
    bool seekStart() { return seek(0); }
    bool seek(qint64 position);
    // Reads up to `length` bytes; 0 at the end, -1 on a read error.
    qint64 read(char *buffer, std::size_t length);

private:
    std::FILE *file = nullptr;
};
