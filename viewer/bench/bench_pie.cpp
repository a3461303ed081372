// Benchmark of the pie of active clients (not a test): the time the window's
// thread spends building a pie of many clients, shown on screen.
//   <build>/viewer/bench/tallyui_pie_bench [--clients N] [--repeat R]
// Prints "pie build: <ms> ms for <N> clients" for the first pie, then
// "pie update: <ms> ms for <N> clients" for each repeat that changes every
// client's count (the pie on show takes them in place), then the best update.

#include "piechart.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <cstdlib>

int main(int argc, char *argv[])
{
    int clients = 5000;
    int repeat = 3;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (!std::strcmp(argv[i], "--clients"))
            clients = std::atoi(argv[i + 1]);
        else if (!std::strcmp(argv[i], "--repeat"))
            repeat = std::atoi(argv[i + 1]);
    }
    QApplication app(argc, argv);
    PieChart pie;
    pie.resize(800, 300);
    pie.show();
    if (!QTest::qWaitForWindowExposed(&pie))
        return 1;

    qint64 best = -1;
    for (int r = 0; r < repeat; ++r) {
        ClientMap counts;
        for (int i = 0; i < clients; ++i)
            counts.insert("10." + QByteArray::number(i / 65536) + "." + QByteArray::number(i / 256 % 256)
                              + "." + QByteArray::number(i % 256),
                          1 + (i + r) % 3);
        QElapsedTimer clock;
        clock.start();
        pie.setClientCounts(counts);
        pie.repaint();   // painted as the window would
        QCoreApplication::processEvents();
        const qint64 ms = clock.elapsed();
        std::printf("pie %s: %lld ms for %d clients\n", r == 0 ? "build" : "update", ms, clients);
        if (r > 0)
            best = best < 0 ? ms : std::min(best, ms);
    }
    if (best >= 0)
        std::printf("pie update best: %lld ms for %d clients\n", best, clients);
    return 0;
}
