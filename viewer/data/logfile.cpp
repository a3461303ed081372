/*
 * Wraps a C stdio file opened read-only in binary mode from a UTF-8 path. On Windows it is opened
 * with a share mode that denies nothing; elsewhere it uses fopen, and a directory is rejected.
 * Buffering is turned off, and 64-bit seek and tell calls keep positions past 2 GiB exact. When
 * the open fails the handle stays null, and the seek and read calls then report failure with -1 or
 * false.
 */
#include "logfile.h"

#include <QFile>
#include <QString>

#ifdef _WIN32
#include <share.h>
#include <string>
#include <stdio.h>
#else
#include <sys/stat.h>
#endif

LogFile::LogFile(const QByteArray &utf8Path)
{
    // An empty path opens nothing, so isOpen() stays false.
    if (utf8Path.isEmpty())
        return;
#ifdef _WIN32
    // The key server keeps the log open and appends to it: share everything.
    const std::wstring wide = QString::fromUtf8(utf8Path).toStdWString();
    file = _wfsopen(wide.c_str(), L"rb", _SH_DENYNO);
#else
    file = std::fopen(QFile::encodeName(QString::fromUtf8(utf8Path)).constData(), "rb");
    if (file) {
        // A directory opens for reading here but is no log file.
        struct stat st;
        if (fstat(fileno(file), &st) != 0 || S_ISDIR(st.st_mode)) {
            std::fclose(file);
            file = nullptr;
        }
    }
#endif
    if (file)
        std::setvbuf(file, nullptr, _IONBF, 0);   // reads come in large blocks
}

LogFile::~LogFile()
{
    if (file)
        std::fclose(file);
}

qint64 LogFile::seekEnd()
{
    if (!file)
        return -1;
#ifdef _WIN32
    if (_fseeki64(file, 0, SEEK_END) != 0)
        return -1;
    return _ftelli64(file);
#else
    if (fseeko(file, 0, SEEK_END) != 0)
        return -1;
    return ftello(file);
#endif
}

bool LogFile::seek(qint64 position)
{
    if (!file)
        return false;
    // A successful seek clears only the end-of-file flag, so the error flag is cleared here too;
    // read()'s ferror check then reports only errors that happen after this seek.
    std::clearerr(file);
#ifdef _WIN32
    return _fseeki64(file, position, SEEK_SET) == 0;
#else
    return fseeko(file, off_t(position), SEEK_SET) == 0;
#endif
}

qint64 LogFile::read(char *buffer, std::size_t length)
{
    if (!file)
        return -1;
    const std::size_t n = std::fread(buffer, 1, length, file);
    // A short count with no error flag means the end was reached; 0 is returned at the end itself.
    if (n == 0 && std::ferror(file))
        return -1;
    return qint64(n);
}
