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
#include <QSplitter>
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
    void pieStaysReadable();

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
    // Near half: the rest goes to a pie that stays readable.
    QVERIFY2(d->plot()->height() >= 270, qPrintable(QString::number(d->plot()->height())));
    QVERIFY(d->pie()->height() >= 120);

    // The custom range box takes its room from the pie as far as the pie
    // stays readable (see pieStaysReadable), then from the plot.
    for (QAction *action : d->dateRange()->presetMenu()->actions())
        if (action->text() == "Custom")
            action->trigger();
    QTest::qWait(50);
    QVERIFY(d->dateRange()->findChild<QGroupBox *>("customRangeBox")->isVisible());
    QVERIFY2(d->plot()->height() >= 210, qPrintable(QString::number(d->plot()->height())));
}

void TestDashboardPlot::pieStaysReadable()
{
    // At 800 x 600, with the custom range box open or not and the splitter
    // pulled up as far as it goes, the pie is 150 px across or more and a
    // hovered slice's label has room above and below it in the view.
    MainWindow window;
    window.resize(800, 600);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    Dashboard *d = window.dashboardWidget();
    auto *splitter = d->findChild<QSplitter *>();
    QVERIFY(splitter);
    const auto check = [&](const char *when) {
        QTest::qWait(50);
        QVERIFY2(window.height() <= 600, when);
        const QRectF disc = d->pie()->pieRect();
        QVERIFY2(disc.width() >= 150.0, qPrintable(QString("%1: %2").arg(when).arg(disc.width())));
        const double reach = disc.width() / 2.0 * (1.0 + PieChart::explodeShare + PieChart::armShare);
        const double text = QFontMetricsF(d->pie()->chart()->titleFont()).height() + 3.0;
        QVERIFY2(disc.center().y() - reach - text >= d->pie()->chart()->plotArea().top() - 1.0, when);
        QVERIFY2(disc.center().y() + reach + text <= d->pie()->height(), when);
    };
    check("box closed");
    for (QAction *action : d->dateRange()->presetMenu()->actions())
        if (action->text() == "Custom")
            action->trigger();
    QVERIFY(d->dateRange()->findChild<QGroupBox *>("customRangeBox")->isVisible());
    check("box open");
    splitter->setSizes({0, 10000});
    check("splitter pulled up");
}

QTEST_MAIN(TestDashboardPlot)
#include "tst_dashboardplot.moc"
