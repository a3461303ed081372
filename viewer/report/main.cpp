// tallyreport: use of the key server per period and key, from its log.

#include "reportcommand.h"

#include <QByteArray>
#include <QVector>

#include <cstdio>
#include <ctime>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

int main(int argc, char **argv)
{
#ifdef _WIN32
    // The CSV's line ends are written as they are.
    _setmode(_fileno(stdout), _O_BINARY);
#endif
    QVector<QByteArray> args;
    for (int i = 1; i < argc; ++i)
        args.append(QByteArray(argv[i]));
    QByteArray out;
    QByteArray err;
    int status = runReport(args, out, err, qint64(std::time(nullptr)));
    if (!err.isEmpty())
        std::fwrite(err.constData(), 1, std::size_t(err.size()), stderr);
    if (!out.isEmpty()) {
        if (std::fwrite(out.constData(), 1, std::size_t(out.size()), stdout) != std::size_t(out.size())
                || std::fflush(stdout) != 0) {
            std::fputs("tallyreport: could not write the report\n", stderr);
            status = 2;
        }
    }
    return status;
}
