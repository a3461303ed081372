// tallyexport: the key server's use for Prometheus, from its log.

#include "exportcommand.h"

#include <QByteArray>
#include <QVector>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <ctime>

namespace {

std::atomic<bool> stopRequested{false};

extern "C" void requestStop(int)
{
    stopRequested.store(true);
}

} // namespace

int main(int argc, char **argv)
{
    std::signal(SIGINT, requestStop);
    std::signal(SIGTERM, requestStop);
#ifdef SIGPIPE
    // A scraper that hangs up mid-answer must not end the program.
    std::signal(SIGPIPE, SIG_IGN);
#endif
    QVector<QByteArray> args;
    for (int i = 1; i < argc; ++i)
        args.append(QByteArray(argv[i]));
    QByteArray err;
    const int status = runExport(args, err, stopRequested, qint64(std::time(nullptr)));
    if (!err.isEmpty())
        std::fwrite(err.constData(), 1, std::size_t(err.size()), stderr);
    return status;
}
