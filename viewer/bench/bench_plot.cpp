// Cost of building and refreshing the time-series plot on the user
// interface thread (not a test): many keys, and a year of a busy log.
//
//   tallyplot_bench [--keys N] [--samples N] [--year-samples N] [--runs N]
//                   [--log FILE [--days N]]
//
// With --log the plot is built from a real log instead: the series of its
// last --days days (default 7), as the dashboard hands them over.
// Each figure is the best of --runs repetitions, with the worst in brackets.
// "build" is the first showSeries for a log, "tick" a refresh after the log
// grew by one sample (same keys), "follow tick" the same while the range
// ends an hour past the present, "range" a switch to another range, and
// "paint" one rendering of the 800 x 600 window.

#include "logdata.h"
#include "plotmath.h"
#include "timeseriesplot.h"

#include <QApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QLineSeries>
#include <QPixmap>
#include <QRandomGenerator>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

namespace {

struct Figure
{
    double best = 1e300;
    double worst = 0.0;
};

Figure measure(int runs, const std::function<void()> &setUp, const std::function<void()> &work)
{
    Figure figure;
    for (int i = 0; i < runs; ++i) {
        setUp();
        QElapsedTimer timer;
        timer.start();
        work();
        const double ms = timer.nsecsElapsed() / 1e6;
        figure.best = std::min(figure.best, ms);
        figure.worst = std::max(figure.worst, ms);
    }
    return figure;
}

void print(const char *what, const Figure &f)
{
    std::printf("%s: %.1f ms (worst %.1f ms)\n", what, f.best, f.worst);
}

// Keys with a random walk of users each; "total" sums them at every sample.
SeriesMap makeLog(int keys, int samplesPerKey, qint64 start, qint64 end, quint32 seed)
{
    QRandomGenerator random(seed);
    SeriesMap series;
    std::vector<std::pair<qint64, double>> totalSteps;
    for (int k = 0; k < keys; ++k) {
        PlotSeries &s = series[QByteArray::number(10000000 + k * 7919)];
        s.times.reserve(samplesPerKey);
        s.values.reserve(samplesPerKey);
        double users = 0;
        qint64 t = start;
        const qint64 step = std::max<qint64>(1, (end - start) / samplesPerKey);
        for (int i = 0; i < samplesPerKey; ++i) {
            t += 1 + random.bounded(static_cast<int>(2 * step - 1));
            if (t > end)
                break;
            const double next = std::max(0.0, users + (random.bounded(2) ? 1 : -1));
            s.times.append(t);
            s.values.append(next);
            totalSteps.emplace_back(t, next - users);
            users = next;
        }
    }
    std::sort(totalSteps.begin(), totalSteps.end(),
              [](const auto &a, const auto &b) { return a.first < b.first; });
    PlotSeries &total = series["total"];
    double users = 0;
    for (const auto &step : totalSteps) {
        users += step.second;
        if (!total.times.isEmpty() && total.times.last() == step.first) {
            total.values.last() = users;
        } else {
            total.times.append(step.first);
            total.values.append(users);
        }
    }
    return series;
}

qint64 countSamples(const SeriesMap &series)
{
    qint64 n = 0;
    for (const PlotSeries &s : series)
        n += s.times.size();
    return n;
}

qint64 countDrawn(const TimeSeriesPlot &plot)
{
    qint64 n = 0;
    for (const auto &entry : plot.records())
        n += entry.second.series->count();
    return n;
}

// One more sample at the end of a key and of the total.
void grow(SeriesMap &series, const QByteArray &key)
{
    for (const QByteArray &k : {key, QByteArray("total")}) {
        PlotSeries &s = series[k];
        s.times.append(s.times.isEmpty() ? 0 : s.times.last() + 1);
        s.values.append(s.values.isEmpty() ? 1 : s.values.last() + 1);
    }
}

void runSeries(SeriesMap series, qint64 start, qint64 end, int runs)
{
    const qint64 span = end - start;

    std::unique_ptr<TimeSeriesPlot> plot;
    const auto fresh = [&] {
        plot = std::make_unique<TimeSeriesPlot>();
        plot->resize(800, 400);
        plot->show();
        QApplication::processEvents();
    };
    std::printf("  %d keys, %lld samples\n", int(series.size()) - 1, static_cast<long long>(countSamples(series)));
    print("  build", measure(runs, fresh, [&] { plot->showSeries(series, {}, start, end); }));
    std::printf("  drawn points: %lld\n", static_cast<long long>(countDrawn(*plot)));

    const QByteArray someKey = series.constBegin().key() == "total" ? (++series.constBegin()).key()
                                                                      : series.constBegin().key();
    print("  tick", measure(runs, [&] { grow(series, someKey); }, [&] { plot->showSeries(series, {}, start, end); }));
    // Following the present: the range ends an hour ahead and moves on 2 s a tick.
    qint64 followEnd = end + 3600;
    plot->showSeries(series, {}, start, followEnd);
    print("  follow tick", measure(runs, [&] {
        grow(series, someKey);
        followEnd += 2;
    }, [&] { plot->showSeries(series, {}, start, followEnd); }));

    // The first half of the range: every key's points change, most keep samples.
    SeriesMap half = series;
    for (PlotSeries &s : half) {
        int n = 0;
        while (n < s.times.size() && s.times[n] <= start + span / 2)
            ++n;
        s.times.resize(n);
        s.values.resize(n);
    }
    print("  range", measure(runs, [&] { plot->showSeries(series, {}, start, end); },
                             [&] { plot->showSeries(half, {}, start, start + span / 2); }));

    QWidget *view = plot.get();
    view->resize(800, 600);
    QApplication::processEvents();
    print("  paint", measure(runs, [] {}, [&] { view->grab(); }));
    plot->setRenderHint(QPainter::Antialiasing, false);
    print("  paint without antialiasing", measure(runs, [] {}, [&] { view->grab(); }));
}

void runCase(const char *name, int keys, int samplesPerKey, qint64 span, int runs)
{
    // Up to the present, as when the viewer follows a log.
    const qint64 end = QDateTime::currentSecsSinceEpoch();
    const qint64 start = end - span;
    std::printf("%s\n", name);
    runSeries(makeLog(keys, samplesPerKey, start, end - 3600, 7), start, end, runs);
}

void runLog(const QString &path, int days, int runs)
{
    QElapsedTimer timer;
    timer.start();
    LogData data(path.toUtf8());
    const double parseMs = timer.nsecsElapsed() / 1e6;
    const SeriesMap all = data.seriesInRange(std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max());
    const PlotSeries total = all.value("total");
    if (total.times.isEmpty()) {
        std::printf("%s: no samples\n", qPrintable(path));
        return;
    }
    const qint64 end = total.times.last();
    const qint64 start = end - qint64(days) * 86400;
    std::printf("log %s, last %d days (parse %.0f ms)\n", qPrintable(path), days, parseMs);
    // Moved so that its last sample was a minute ago, as when it is followed.
    const qint64 shift = QDateTime::currentSecsSinceEpoch() - 60 - end;
    SeriesMap series = data.seriesInRange(start, end);
    for (PlotSeries &s : series)
        for (qint64 &t : s.times)
            t += shift;
    runSeries(series, start + shift, end + shift, runs);
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    int keys = 2000;
    int samples = 100;
    int yearSamples = 1000000;
    int runs = 5;
    int days = 7;
    QString log;
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); i += 2) {
        if (args[i] == "--keys")
            keys = args[i + 1].toInt();
        else if (args[i] == "--samples")
            samples = args[i + 1].toInt();
        else if (args[i] == "--year-samples")
            yearSamples = args[i + 1].toInt();
        else if (args[i] == "--runs")
            runs = args[i + 1].toInt();
        else if (args[i] == "--log")
            log = args[i + 1];
        else if (args[i] == "--days")
            days = args[i + 1].toInt();
    }
    if (!log.isEmpty()) {
        runLog(log, days, runs);
        return 0;
    }

    // Reducing one long series to what 1920 pixel columns can show.
    {
        const SeriesMap year = makeLog(1, yearSamples * 4, 1700000000 - 365 * 86400, 1700000000, 11);
        const PlotSeries &s = year.constBegin().value();
        QVector<QPointF> points;
        const Figure f = measure(runs, [] {}, [&] {
            points = PlotMath::stepPoints(s.times, s.values, 1.7e12, (1700000000 - 365 * 86400) * 1000.0,
                                                1.7e12, 1920);
        });
        std::printf("step points: %d samples to %d points: %.1f ms (worst %.1f ms)\n", int(s.times.size()),
                    int(points.size()), f.best, f.worst);
    }
    runCase("many keys, a week", keys, samples, 7 * 86400, runs);
    runCase("a year of a busy log", 4, yearSamples, 365 * 86400, runs);
    return 0;
}
