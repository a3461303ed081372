#pragma once

#include "plotpoint.h"
#include "plotseries.h"
#include "seriesrecord.h"

#include <QChartView>
#include <QDateTime>
#include <QHash>
#include <QString>
#include <QVector>

#include <map>

class QRubberBand;
class Tooltip;

namespace QtCharts {
class QChart;
class QDateTimeAxis;
class QValueAxis;
}

// Active users over time, one line per key serial, on a date-time x axis.
// Dragging across the plot asks for a narrower range (rangeRequested), the
// mouse shows the nearest point in a callout, and a legend click hides or
// shows a line.
class TimeSeriesPlot : public QtCharts::QChartView
{
    Q_OBJECT

public:
    // Bounds of everything plotted: x in milliseconds since the epoch.
    struct Bounds
    {
        double xMin = 0.0;
        double xMax = 1.0;
        double yMin = 0.0;
        double yMax = 1.0;
    };

    explicit TimeSeriesPlot(QWidget *parent = nullptr);
    ~TimeSeriesPlot() override;

    // Replaces every line with the keys' series of one range (start and end
    // in seconds since the epoch); a key is named by its label when it has one.
    void showSeries(const SeriesMap &series, const QHash<QString, QString> &labels,
                    qint64 start, qint64 end);

    void clearSeries();
    // xs in seconds since the epoch, ys in active users.
    void addSeries(const QString &name, const QVector<double> &xs, const QVector<double> &ys);
    // Axis 0 is the x axis (a and b in seconds), any other the y axis.
    void setAxisRange(int axis, double a, double b);
    void resetAxes(bool x, bool y);
    void fitXAxisToData();
    void ensureAxes();
    void connectLegendMarkers();
    PlotPoint nearestPoint(double x, double y) const;

    const std::map<QString, SeriesRecord> &records() const { return seriesRecords; }
    Bounds dataBounds() const { return bounds; }
    QtCharts::QDateTimeAxis *xAxis() const { return axisX; }
    QtCharts::QValueAxis *yAxis() const { return axisY; }
    Tooltip *tooltip() const { return tip; }
    QRubberBand *rubberBand() const { return band; }

signals:
    void rangeRequested(QDateTime t0, QDateTime t1);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;

private slots:
    void legendMarkerClicked();

private:
    QPointF toChartValue(const QPointF &viewPos) const;

    std::map<QString, SeriesRecord> seriesRecords;
    QtCharts::QChart *plotChart = nullptr;
    QtCharts::QDateTimeAxis *axisX = nullptr;
    QtCharts::QValueAxis *axisY = nullptr;
    Bounds bounds;
    Tooltip *tip = nullptr;
    bool dragging = false;
    double pressX = 0.0;
    double currentX = 0.0;
    QRubberBand *band = nullptr;
};
