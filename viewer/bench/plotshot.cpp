// Opens the viewer's main window on a log, picks a range and saves a picture
// of the window: for looking at the plot as a user sees it (run it under
// Xvfb for a real window).
//
//   tallyplot_shot LOG OUT.png [--preset "Past day"] [--range FROM TO]
//                  [--custom] [--hover X,Y] [--size 800x600] [--seat-need]
//                  [--hide NAME] [--hover-pie ANGLE]
// FROM and TO are local times as yyyy-MM-ddTHH:mm:ss; --hover moves the
// mouse to a point of the plot (pixels of the plot) to show its callout;
// --seat-need saves View > Seat Need over the range instead of the window;
// --hide hides a line as a legend click does; --hover-pie hovers the slice
// at ANGLE degrees (clockwise from 12 o'clock) near the pie's rim.

#include "dashboard.h"
#include "piechart.h"
#include "daterangeselectionwidget.h"
#include "mainwindow.h"
#include "seatneeddialog.h"
#include "timeseriesplot.h"

#include <QAction>
#include <QChart>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QListWidget>
#include <QPieSeries>
#include <QPieSlice>
#include <QApplication>
#include <QDateTime>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

#include <cmath>
#include <cstdio>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3) {
        std::fprintf(stderr, "usage: tallyplot_shot LOG OUT.png [--preset NAME] [--range FROM TO] "
                             "[--custom] [--hover X,Y] [--size WxH]\n");
        return 2;
    }
    const QString log = args.at(1);
    const QString out = args.at(2);
    QString preset;
    QDateTime from;
    QDateTime to;
    bool custom = false;
    bool seatNeed = false;
    QPoint hover(-1, -1);
    QSize size(800, 600);
    QString hide;
    double pieAngle = -1.0;
    for (int i = 3; i < args.size(); ++i) {
        if (args.at(i) == "--preset" && i + 1 < args.size()) {
            preset = args.at(++i);
        } else if (args.at(i) == "--range" && i + 2 < args.size()) {
            from = QDateTime::fromString(args.at(++i), Qt::ISODate);
            to = QDateTime::fromString(args.at(++i), Qt::ISODate);
        } else if (args.at(i) == "--seat-need") {
            seatNeed = true;
        } else if (args.at(i) == "--custom") {
            custom = true;
        } else if (args.at(i) == "--hover" && i + 1 < args.size()) {
            const QStringList xy = args.at(++i).split(',');
            hover = QPoint(xy.value(0).toInt(), xy.value(1).toInt());
        } else if (args.at(i) == "--hide" && i + 1 < args.size()) {
            hide = args.at(++i);
        } else if (args.at(i) == "--hover-pie" && i + 1 < args.size()) {
            pieAngle = args.at(++i).toDouble();
        } else if (args.at(i) == "--size" && i + 1 < args.size()) {
            const QStringList wh = args.at(++i).split('x');
            size = QSize(wh.value(0).toInt(), wh.value(1).toInt());
        }
    }

    MainWindow window;
    Dashboard *dashboard = window.dashboardWidget();
    dashboard->setLogFile(log);
    window.resize(size);
    window.show();

    if (!preset.isEmpty()) {
        for (QAction *action : dashboard->dateRange()->presetMenu()->actions())
            if (action->text() == preset)
                action->trigger();
    }
    if (from.isValid() && to.isValid())
        dashboard->updatePlots(from, to, true);
    if (custom) {
        for (QAction *action : dashboard->dateRange()->presetMenu()->actions())
            if (action->text() == "Custom")
                action->trigger();
    }

    QTimer::singleShot(800, [&] {
        if (!hide.isEmpty()) {
            for (auto *line : dashboard->plot()->chart()->series()) {
                if (line->name() != hide)
                    continue;
                const auto markers = dashboard->plot()->chart()->legend()->markers(line);
                if (!markers.isEmpty() && markers.first()->isVisible() && dashboard->plot()->chart()->legend()->isVisible())
                    emit markers.first()->clicked();
                QListWidget *list = dashboard->plot()->keyList();
                for (int i = 0; i < list->count(); ++i)
                    if (list->isVisible() && list->item(i)->text() == hide)
                        list->item(i)->setCheckState(Qt::Unchecked);
            }
        }
        if (pieAngle >= 0.0) {
            // The slice whose middle is nearest the angle shows as hovered.
            const auto pies = dashboard->pie()->chart()->series();
            if (auto *pie = qobject_cast<QtCharts::QPieSeries *>(pies.value(0))) {
                QtCharts::QPieSlice *best = nullptr;
                double bestDistance = 1e9;
                for (QtCharts::QPieSlice *slice : pie->slices()) {
                    const double middle = slice->startAngle() + slice->angleSpan() / 2.0;
                    const double distance = std::abs(std::remainder(middle - pieAngle, 360.0));
                    if (distance < bestDistance) {
                        bestDistance = distance;
                        best = slice;
                    }
                }
                if (best)
                    emit best->hovered(true);
            }
        }
        if (hover.x() >= 0) {
            QWidget *viewport = dashboard->plot()->viewport();
            QMouseEvent move(QEvent::MouseMove, hover, viewport->mapToGlobal(hover), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(viewport, &move);
        }
    });
    if (seatNeed) {
        // The dialog is modal: look for it while it runs, and save it once
        // the model has answered and it has been drawn.
        QTimer poll;
        int drawn = 0;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto *dialog = qobject_cast<SeatNeedDialog *>(QApplication::activeModalWidget());
            if (!dialog || dialog->pending() || ++drawn < 5)
                return;
            poll.stop();
            std::printf("seat need dialog %dx%d\n", dialog->width(), dialog->height());
            dialog->grab().save(out);
            dialog->reject();
        });
        QTimer::singleShot(1500, [&] {
            poll.start(100);
            QAction *action = window.findChild<QAction *>(QStringLiteral("actionSeatNeed"));
            if (action)
                action->trigger();
            app.quit();
        });
        return app.exec();
    }
    QTimer::singleShot(1500, [&] {
        std::printf("plot %dx%d, pie view %dx%d in a %dx%d window\n", dashboard->plot()->width(),
                    dashboard->plot()->height(), dashboard->pie()->width(), dashboard->pie()->height(),
                    window.width(), window.height());
        window.grab().save(out);
        app.quit();
    });
    return app.exec();
}
