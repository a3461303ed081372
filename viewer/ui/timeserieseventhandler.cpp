#include "timeserieseventhandler.h"

#include "dashboard.h"
#include "timeseriesplot.h"

#include <QChart>
#include <QMouseEvent>

#include <ctime>

TimeSeriesEventHandler::TimeSeriesEventHandler(Dashboard *owner)
    : QObject(nullptr)
    , dashboard(owner)
{
}

bool TimeSeriesEventHandler::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonPress) {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        pressX = QtCompat::mousePos(mouse).x();
        pressY = QtCompat::mousePos(mouse).y();
    } else if (event->type() == QEvent::MouseButtonRelease) {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        TimeSeriesPlot *plot = dashboard->plot();
        // Mouse events arrive in the coordinates of the plot's viewport,
        // the same ones the view maps to its scene.
        const QPointF chartPos = plot->chart()->mapFromScene(plot->mapToScene(QtCompat::mousePos(mouse)));
        // A click on the legend (which hides or shows a line) or on an axis
        // is not a click on an instant of the plot.
        if (QtCompat::mousePos(mouse).x() == pressX && QtCompat::mousePos(mouse).y() == pressY
            && plot->chart()->plotArea().contains(chartPos)) {
            const QPointF value = plot->chart()->mapToValue(chartPos);
            const PlotPoint p = plot->nearestPoint(value.x(), value.y());
            const time_t t = static_cast<time_t>(p.x / 1000.0);
            dashboard->showActiveUsers(t);
        }
    }
    return QObject::eventFilter(watched, event);
}
