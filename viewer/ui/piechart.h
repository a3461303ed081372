#pragma once

#include "usagesample.h"

#include <QChartView>
#include <QList>
#include <QRectF>
#include <QString>

#include <vector>

#include "chartscompat.h"

// One pie of the clients active at an instant, a slice per client sized by
// its session count. Hovering a slice pulls it out and shows its label.
// The pie is as large as the view allows with room left above and below it
// for the label of a hovered slice; a label too wide for the room beside
// the pie is shortened, its count kept.
class PieChart : public QtCharts::QChartView
{
    Q_OBJECT

public:
    explicit PieChart(QWidget *parent = nullptr);

    // Replaces the pie; counts equal to those shown leave it as it is. A pie
    // on show takes new counts into its slices (a series of one slice per
    // client, largest first, as when built anew) unless more than
    // maxSlicesRemovedInPlace of its slices would have to go.
    void setClientCounts(const ClientMap &counts);
    static constexpr int maxSlicesRemovedInPlace = 8;

    const QList<QtCharts::QPieSeries *> &pieSeries() const { return seriesList; }
    // The height of a view whose pie is `diameter` pixels across.
    int heightForPie(int diameter) const;
    // The pie's disc in chart coordinates (without a pulled-out slice).
    QRectF pieRect() const;
    // `label` ("client {n}") shortened to `room` pixels in `font`: the
    // client text loses its end, the " {n}" stays.
    static QString fitLabel(const QString &label, const QFont &font, double room);

    // A hovered slice moves out by this share of the radius, and its label
    // arm is this long.
    static constexpr double explodeShare = 0.05;
    static constexpr double armShare = 0.07;
    // How many appends the shown series took (its `added` signals) since it
    // was built.
    int sliceBatches() const { return batches; }

private slots:
    void sliceHovered(bool state);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    struct SliceRecord
    {
        int count;
        QString client;
    };

    static QString sliceLabel(const QString &client, int count);
    QtCharts::QPieSlice *newSlice(const QString &client, int count);
    void rebuild(const std::vector<SliceRecord> &records);
    void updateSlices(QtCharts::QPieSeries *series, const std::vector<SliceRecord> &records);
    void fitPie();
    void fitSeries(QtCharts::QPieSeries *series) const;
    QFont labelFont() const;
    double labelLineHeight() const;

    QtCharts::QChart *pieChart = nullptr;
    QList<QtCharts::QPieSeries *> seriesList;
    ClientMap shownCounts;
    int batches = 0;
    double pieSize = 0.7;          // of the plot area's smaller side
};
