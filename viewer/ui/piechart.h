#pragma once

#include "usagesample.h"

#include <QChartView>
#include <QList>

namespace QtCharts {
class QChart;
class QPieSeries;
}

// One pie of the clients active at an instant, a slice per client sized by
// its session count. Hovering a slice pulls it out and shows its label.
class PieChart : public QtCharts::QChartView
{
    Q_OBJECT

public:
    explicit PieChart(QWidget *parent = nullptr);

    // Replaces the pie; counts equal to those shown leave it as it is.
    void setClientCounts(const ClientMap &counts);

    const QList<QtCharts::QPieSeries *> &pieSeries() const { return seriesList; }
    // How many appends the shown series took (its `added` signals).
    int sliceBatches() const { return batches; }

private slots:
    void sliceHovered(bool state);

private:
    QtCharts::QChart *pieChart = nullptr;
    QList<QtCharts::QPieSeries *> seriesList;
    ClientMap shownCounts;
    int batches = 0;
};
