#pragma once

#include "usagesample.h"

#include <QChartView>
#include <QList>
#include <QString>

#include <vector>

#include "chartscompat.h"

// One pie of the clients active at an instant, a slice per client sized by
// its session count. Hovering a slice pulls it out and shows its label.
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
    // How many appends the shown series took (its `added` signals) since it
    // was built.
    int sliceBatches() const { return batches; }

private slots:
    void sliceHovered(bool state);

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

    QtCharts::QChart *pieChart = nullptr;
    QList<QtCharts::QPieSeries *> seriesList;
    ClientMap shownCounts;
    int batches = 0;
};
