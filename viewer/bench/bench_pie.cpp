// Benchmark of the pie of active clients (not a test): the time the window's
// thread spends building a pie of many clients, shown on screen.
//   <build>/viewer/bench/tallyui_pie_bench [--clients N] [--repeat R]
// Prints "pie build: <ms> ms for <N> clients" per repeat, then the best.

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
        std::printf("pie build: %lld ms for %d clients\n", ms, clients);
        best = best < 0 ? ms : std::min(best, ms);
    }
    std::printf("pie build best: %lld ms for %d clients\n", best, clients);
    return 0;
}
