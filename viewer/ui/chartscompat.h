#pragma once

// The chart classes and the mouse events as the user interface uses them,
// the same with Qt 5 and Qt 6 (TALLY_QT_VERSION). Headers include this
// instead of declaring chart classes themselves.

#include <QMouseEvent>
#include <QPoint>
#include <QtCharts/qchartglobal.h>

// Every chart class the user interface and its tests name.
#define TALLY_CHART_CLASSES(X)                                                                     \
    X(QAbstractAxis)                                                                               \
    X(QAbstractSeries)                                                                             \
    X(QCategoryAxis)                                                                               \
    X(QChart)                                                                                      \
    X(QChartView)                                                                                  \
    X(QDateTimeAxis)                                                                               \
    X(QLegend)                                                                                     \
    X(QLegendMarker)                                                                               \
    X(QLineSeries)                                                                                 \
    X(QPieSeries)                                                                                  \
    X(QPieSlice)                                                                                   \
    X(QScatterSeries)                                                                              \
    X(QValueAxis)                                                                                  \
    X(QXYLegendMarker)                                                                             \
    X(QXYSeries)

#define TALLY_DECLARE_CHART_CLASS(name) class name;

#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
// Qt 6 has the chart classes in Qt's own namespace; QtCharts names them
// here, so that QtCharts::QChart and `using namespace QtCharts` mean the
// same classes with both.
QT_BEGIN_NAMESPACE
TALLY_CHART_CLASSES(TALLY_DECLARE_CHART_CLASS)
QT_END_NAMESPACE
#define TALLY_USE_CHART_CLASS(name) using QT_PREPEND_NAMESPACE(name);
namespace QtCharts {
TALLY_CHART_CLASSES(TALLY_USE_CHART_CLASS)
}
#undef TALLY_USE_CHART_CLASS
#else
QT_CHARTS_BEGIN_NAMESPACE
TALLY_CHART_CLASSES(TALLY_DECLARE_CHART_CLASS)
QT_CHARTS_END_NAMESPACE
#endif

#undef TALLY_DECLARE_CHART_CLASS

namespace QtCompat {

// Where a mouse event happened, in the receiving widget's coordinates (Qt 6
// gives it as a QPointF, position(), and deprecates pos()).
inline QPoint mousePos(const QMouseEvent *event)
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
    return event->position().toPoint();
#else
    return event->pos();
#endif
}

// The points of a line series as a QVector<QPointF>: Qt 5's points() is a
// QList and pointsVector() the vector; in Qt 6 the two are one type, and
// pointsVector() is deprecated.
template <typename Series>
inline auto seriesPoints(const Series *series)
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
    return series->points();
#else
    return series->pointsVector();
#endif
}

} // namespace QtCompat
