// The plot inside the dashboard: what a click on it means, and its share of
// the window.
#include "dashboard.h"
#include "daterangeselectionwidget.h"
#include "mainwindow.h"
#include "piechart.h"
#include "timeseriesplot.h"

#include <QAction>
#include <QChart>
#include <QElapsedTimer>
#include <QFile>
#include <QGroupBox>
#include <QLegend>
#include <QLineSeries>
#include <QMenu>
#include <QTemporaryDir>
#include <QtTest>

using namespace QtCharts;

namespace {

QByteArray line(const QDateTime &t, const char *event, const char *client, const char *key)
{
    return t.toString("MM/dd/yyyy").toUtf8() + ',' + t.toString("hh:mm:ss").toUtf8() + ',' + event + ','
        + client + ",x,PC," + key + '\n';
}

QPoint viewPixel(TimeSeriesPlot *plot, const QPointF &chartPos)
{
    return plot->mapFromScene(plot->chart()->mapToScene(chartPos));
}

} // namespace

class TestDashboardPlot : public QObject
{
    Q_OBJECT

private slots:
    void legendClickIsNotAnInstantClick();
    void plotGetsHalfTheWindow();

private:
    QTemporaryDir dir;
};

void TestDashboardPlot::legendClickIsNotAnInstantClick()
{
    const QDateTime now = QDateTime::currentDateTime();
    const QString path = dir.filePath("two.log");
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(line(now.addSecs(-7200), "Client logon", "10.0.0.1", "111")
                   + line(now.addSecs(-5400), "Client logon", "10.0.0.2", "222")
                   + line(now.addSecs(-3600), "Client logoff/disconnect", "10.0.0.1", "111"));
    }
    Dashboard d;
    d.setLogFile(path);
    d.resize(800, 600);
    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    d.updatePlots(now.addSecs(-3 * 3600), now, false);
    TimeSeriesPlot *plot = d.plot();
    // The log is parsed and queried off the window's thread.
    QTRY_COMPARE(plot->chart()->series().size(), 3);
    QVERIFY(plot->chart()->legend()->isVisible());

    // Click along the middle of the legend until a marker takes the click;
    // the legend lays out its new markers over the next turns of the event
    // loop, so sweep again until it does.
    const auto hiddenLines = [plot] {
        int hidden = 0;
        for (QAbstractSeries *series : plot->chart()->series())
            hidden += series->isVisible() ? 0 : 1;
        return hidden;
    };
    bool toggled = false;
    QElapsedTimer waited;
    waited.start();
    while (!toggled && waited.elapsed() < 5000) {
        const QRectF legend = plot->chart()->legend()->geometry();
        for (qreal x = legend.left() + 2; x < legend.right() && !toggled; x += 3) {
            QTest::mouseClick(plot->viewport(), Qt::LeftButton, {}, viewPixel(plot, QPointF(x, legend.center().y())));
            QCOMPARE(d.pie()->chart()->title(), QString("Active Users"));
            QVERIFY(!d.showsPastTime());
            toggled = hiddenLines() == 1;
        }
        if (!toggled)
            QTest::qWait(20);
    }
    QVERIFY(toggled);

    // A click in the plot area still inspects an instant.
    const QRectF area = plot->chart()->plotArea();
    QTest::mouseClick(plot->viewport(), Qt::LeftButton, {}, viewPixel(plot, area.center()));
    QTRY_VERIFY(d.pie()->chart()->title().startsWith("Users at "));
    QVERIFY(d.showsPastTime());
}

void TestDashboardPlot::plotGetsHalfTheWindow()
{
    MainWindow window;
    window.resize(800, 600);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    Dashboard *d = window.dashboardWidget();
    QVERIFY2(d->plot()->height() >= 300, qPrintable(QString::number(d->plot()->height())));
    QVERIFY(d->pie()->height() >= 120);

    // The custom range box takes its room from the pie, not from the plot.
    for (QAction *action : d->dateRange()->presetMenu()->actions())
        if (action->text() == "Custom")
            action->trigger();
    QTest::qWait(50);
    QVERIFY(d->dateRange()->findChild<QGroupBox *>("customRangeBox")->isVisible());
    QVERIFY2(d->plot()->height() >= 300, qPrintable(QString::number(d->plot()->height())));
    QVERIFY(d->pie()->height() >= 80);
}

QTEST_MAIN(TestDashboardPlot)
#include "tst_dashboardplot.moc"
