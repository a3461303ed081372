#pragma once

#include "plotpoint.h"
#include "plotseries.h"
#include "seriesrecord.h"

#include <QByteArray>
#include <QChartView>
#include <QColor>
#include <QDateTime>
#include <QHash>
#include <QPointF>
#include <QSet>
#include <QString>
#include <QVector>

#include <limits>
#include <map>
#include <vector>

class QListWidget;
class QListWidgetItem;
class QRubberBand;
class Tooltip;

#include "chartscompat.h"

// Active users over time, one line per key serial, on a date-time x axis.
// Dragging across the plot asks for a narrower range (rangeRequested), the
// mouse shows the nearest sample in a callout, and a legend click hides or
// shows a line.
//
// The number of users holds until the next sample, so lines are drawn as
// steps. Each key keeps its colour (its position among the log's sorted
// keys) across ranges; "total" is drawn in a fixed dark grey.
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
    // `held` gives, per key, the users held at the range's start (those of
    // its last sample before the range): the key's line starts there with
    // that count, also when the range has no sample of the key at all.
    // Tooltips and clicks still report only the samples.
    void showSeries(const SeriesMap &series, const QHash<QString, QString> &labels,
                    qint64 start, qint64 end, const QHash<QByteArray, double> &held = {});

    void clearSeries();
    // xs in seconds since the epoch, ys in active users.
    void addSeries(const QString &name, const QVector<double> &xs, const QVector<double> &ys);
    // Axis 0 is the x axis (a and b in seconds), any other the y axis.
    void setAxisRange(int axis, double a, double b);
    // y: the y axis from 0 to a round number above the lines not hidden.
    void resetAxes(bool x, bool y);
    void fitXAxisToData();
    void ensureAxes();
    void connectLegendMarkers();
    // The nearest sample of a visible line.
    PlotPoint nearestPoint(double x, double y) const;

    const std::map<QString, SeriesRecord> &records() const { return seriesRecords; }
    Bounds dataBounds() const { return bounds; }
    // The x axis that maps times; its own labels are hidden, tickAxis() draws
    // the labels and grid at whole minutes, hours or days.
    QtCharts::QDateTimeAxis *xAxis() const { return axisX; }
    QtCharts::QCategoryAxis *tickAxis() const { return axisTicks; }
    QtCharts::QValueAxis *yAxis() const { return axisY; }
    Tooltip *tooltip() const { return tip; }
    // When the labels do not fit in one row below the plot, this list at the
    // right takes the legend's place: one line per key, scrolling, a check
    // box to hide or show each line.
    QListWidget *keyList() const { return legendList; }
    QRubberBand *rubberBand() const { return band; }
    // Keys whose lines the user has hidden; a key hidden here stays hidden
    // whenever it has a line.
    const QSet<QByteArray> &hiddenSeriesKeys() const { return hiddenKeys; }
    void setHiddenSeriesKeys(const QSet<QByteArray> &keys);

signals:
    void rangeRequested(QDateTime t0, QDateTime t1);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    bool viewportEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private slots:
    void legendMarkerClicked();

private:
    QPointF toChartValue(const QPointF &viewPos) const;
    QtCharts::QLineSeries *lineFor(const QByteArray &key, const QColor &colour, int cycle);
    void styleMarkers();
    void updateTicks();
    void updateLegendPlacement();
    void placeLegend(const QStringList &names);
    void layoutKeyList();
    void fillKeyList();
    void keyListItemChanged(QListWidgetItem *item);
    void setLineVisible(QtCharts::QLineSeries *line, bool visible);
    void placeTooltip();
    void fitYAxis(double yMin, double yMax);
    void visibleYExtent(double *yMin, double *yMax) const;
    int pixelColumns() const;
    QVector<QPointF> cachedStepPoints(const QByteArray &key, const QVector<qint64> &times,
                                      const QVector<double> &values, double held, double holdUntil,
                                      double rangeStart, double rangeEnd, int columns, double *yMin,
                                      double *yMax);

    // What was drawn for a key's samples up to its last pixel column, kept
    // so that a refresh that only appends samples draws only the new ones.
    struct StepCache
    {
        QVector<qint64> times;   // the samples last drawn (shared, not copied)
        QVector<double> values;
        double width = 0.0;         // of a pixel column, in ms (0: not reduced)
        bool reduce = false;
        QPointF start{0.0, std::numeric_limits<double>::quiet_NaN()};   // the held start, if any
        int cut = 0;                // samples before this are drawn for good
        QVector<QPointF> head;      // their points
        double previous = 0.0;      // the value drawn last among them
        double yMin = std::numeric_limits<double>::max();
        double yMax = std::numeric_limits<double>::lowest();
    };
    QHash<QByteArray, StepCache> stepCache;

    std::map<QString, SeriesRecord> seriesRecords;
    QtCharts::QChart *plotChart = nullptr;
    QtCharts::QDateTimeAxis *axisX = nullptr;
    QtCharts::QValueAxis *axisY = nullptr;
    QtCharts::QCategoryAxis *axisTicks = nullptr;
    Bounds bounds;
    Tooltip *tip = nullptr;
    QString tipName;   // record the tooltip points into
    bool dragging = false;
    double pressX = 0.0;
    double currentX = 0.0;
    QRubberBand *band = nullptr;

    // One line per key of the log, kept across ranges so that a refresh only
    // replaces points; those on the chart in legend order.
    QHash<QByteArray, QtCharts::QLineSeries *> lines;
    std::vector<QtCharts::QLineSeries *> shown;
    // Keys the user hid with a legend click; they stay hidden in other ranges.
    QSet<QByteArray> hiddenKeys;

    QListWidget *legendList = nullptr;
    int keyListWidth = 0;
    bool placingLegend = false;
    std::vector<QtCharts::QLineSeries *> listed;
    QStringList listedNames;
};
