/*
 * Shows, per key and for a chosen time range, how many hours N or more sessions were open for
 * every N, as step curves over a seat axis and an hour axis, and copies the same numbers as a
 * tab-separated table. The constructor asks LogService for the data and keeps the returned ticket.
 * needAnswered accepts only the reply with that ticket, stores the map, enables copying and calls
 * showCurves, which rebuilds the chart's axes and series from nothing. Until that reply, waiting
 * stays true and copyTableToClipboard does nothing. orderedKeys fixes the key order, and with it
 * the colours, for both the chart and the table.
 */
#include "seatneeddialog.h"
#include "ui_seatneeddialog.h"

#include "displaytext.h"
#include "logservice.h"
#include "periodusage.h"
#include "plotmath.h"
#include "qtcompat.h"
#include "reportwriter.h"

#include <QClipboard>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QKeySequence>
#include <QPen>
#include <QSet>
#include <QShortcut>
#include <QtCharts/QChart>
#include <QtCharts/QLegend>
#include <QtCharts/QLineSeries>
#include <QtCharts/QValueAxis>

#include <algorithm>
#include <cmath>

using namespace QtCharts;

namespace {

// The aggregate key, which the chart and the table treat apart from the serials.
const QByteArray totalKey("total");

// Keys as the report lists them: serials in byte order, "total" last.
QVector<QByteArray> orderedKeys(const SeatNeedMap &need)
{
    QVector<QByteArray> keys;
    for (auto it = need.constBegin(); it != need.constEnd(); ++it) {
        if (it.key() != totalKey)
            keys.append(it.key());
    }
    // std::sort compares QByteArray bytes, so "10" sorts before "9"; "total" was left out above so
    // that it cannot land among the serials, and an empty map gives an empty list.
    std::sort(keys.begin(), keys.end());
    if (need.contains(totalKey))
        keys.append(totalKey);
    return keys;
}

// A round step (1, 2 or 5 times a power of ten) that splits 0..top into at
// most `most` parts; at least `least`.
double roundStep(double top, int most, double least)
{
    double step = least;
    // Tries 1, 2 and 5 times unit, with unit starting at least and growing tenfold, until most
    // steps reach top. For top 37, most 12 and least 1: steps 1 and 2 give 12 and 24, short of 37,
    // and 5 gives 60, so 5 is returned. If least * most already reaches top, least comes back
    // unchanged.
    for (double unit = least; step * most < top; unit *= 10.0) {
        for (double m : {1.0, 2.0, 5.0}) {
            step = unit * m;
            if (step * most >= top)
                break;
        }
    }
    return step;
}

qint32 peakOf(const std::vector<qint64> &atOrAbove)
{
    // Entries 1 to N hold the seconds at N or more sessions, so the last index is the highest N
    // reached; an empty vector gives -1, which every caller treats as no use through its peak < 1
    // or > 0 tests.
    return qint32(atOrAbove.size()) - 1;
}

} // namespace

SeatNeedDialog::SeatNeedDialog(LogService *log, const QDateTime &start, const QDateTime &end,
                               const QHash<QString, QString> &labels, QWidget *parent)
    : QDialog(parent), ui(new Ui::SeatNeedDialog), labels(labels)
{
    ui->setupUi(this);
    setWindowTitle(tr("Seat Need"));

    // The time counts up to the range's end, but not past the present.
    const QString format = QStringLiteral("yyyy-MM-dd HH:mm");
    const QString until = end > QDateTime::currentDateTime() ? tr("now") : end.toString(format);
    ui->rangeLabel->setText(tr("Hours with N or more sessions open, from %1 until %2; in the legend the seats "
                               "that would have served 95 % and 99 % of the time in use.")
                                    .arg(start.toString(format), until));

    auto *chart = new QChart();
    chart->legend()->setVisible(true);
    chart->legend()->setAlignment(Qt::AlignRight);
    // The view hands back the chart it replaces: the empty one its
    // constructor made is ours to delete.
    QChart *const initial = ui->chartView->chart();
    ui->chartView->setChart(chart);
    delete initial;
    ui->chartView->setRenderHint(QPainter::Antialiasing);

    // The Copy key and the Copy Table button share one slot, which ignores both until the answer
    // is in.
    copyShortcut = std::make_unique<QShortcut>(QKeySequence::Copy, this);
    connect(copyShortcut.get(), &QShortcut::activated, this, &SeatNeedDialog::copyTableToClipboard);
    connect(ui->copyButton, &QPushButton::clicked, this, &SeatNeedDialog::copyTableToClipboard);

    // The reply signal is connected before the request is made; the range is passed in whole
    // seconds, the integer division dropping any milliseconds.
    connect(log, &LogService::seatNeedAnswered, this, &SeatNeedDialog::needAnswered);
    ticket = log->seatNeedInRange(start.toMSecsSinceEpoch() / 1000, end.toMSecsSinceEpoch() / 1000);
}

SeatNeedDialog::~SeatNeedDialog()
{
    delete ui;
}

QChart *SeatNeedDialog::chart() const
{
    return ui->chartView->chart();
}

void SeatNeedDialog::needAnswered(quint64 answered, const SeatNeedMap &answer)
{
    // A reply with any other ticket belongs to another request and is ignored.
    if (answered != ticket)
        return;
    need = answer;
    waiting = false;
    ui->copyButton->setEnabled(true);
    // The timer covers only the drawing in showCurves, logged under the timing category.
    QElapsedTimer timer;
    timer.start();
    showCurves();
    qCDebug(lcTiming, "seat need drawn: %d keys, %lld ms", QtCompat::intSize(need), timer.elapsed());
}

QString SeatNeedDialog::displayName(const QByteArray &key) const
{
    // Labels are keyed by the serial as text, so a key without a label shows its own serial;
    // either one goes through displayText.
    const QString text = QString::fromUtf8(key);
    return displayText(labels.value(text, text));
}

void SeatNeedDialog::showCurves()
{
    QChart *c = chart();
    // Every series and axis goes first, so each call builds the chart only from the current need.
    c->removeAllSeries();
    for (QAbstractAxis *axis : c->axes())
        c->removeAxis(axis);

    // Colours as on the plot: a key's place among the log's sorted keys.
    const QVector<QByteArray> keys = orderedKeys(need);
    // busy counts serials with any time in use; most is the highest seat count over all keys,
    // "total" included; longest is the largest v[1], the seconds at one or more sessions, and sets
    // the hour axis.
    int busy = 0;
    qint32 most = 0;
    qint64 longest = 0;
    for (const QByteArray &key : keys) {
        const std::vector<qint64> &v = need[key];
        most = std::max(most, peakOf(v));
        if (peakOf(v) > 0) {
            longest = std::max(longest, v[1]);
            busy += key != totalKey ? 1 : 0;
        }
    }

    auto *axisX = new QValueAxis(c);
    auto *axisY = new QValueAxis(c);
    axisX->setTitleText(tr("Seats (N)"));
    axisY->setTitleText(tr("Hours at N or more"));
    // Seat axis: at most 12 steps, never below 1 seat. With most 37 the step is 5 and seatTop is
    // ceil(37 / 5) * 5 = 40, giving 9 ticks from 0 to 40.
    const double seatStep = roundStep(std::max(most, 1), 12, 1.0);
    const double seatTop = std::ceil(std::max(most, 1) / seatStep) * seatStep;
    axisX->setRange(0.0, seatTop);
    axisX->setTickCount(int(seatTop / seatStep) + 1);
    axisX->setLabelFormat(QStringLiteral("%d"));
    const double hours = double(longest) / 3600.0;
    const double hourStep = roundStep(std::max(hours, 0.1), 8, 0.1);
    // Hour axis: at most 8 steps of at least 0.1 h. A longest of 9000 s is 2.5 h, giving step 0.5,
    // top 2.5, 6 ticks and labels with one decimal. The 1e-9 stops a quotient a hair above a whole
    // number from adding a step, and with no use at all the top is one 0.1 h step.
    const double hourTop = std::max(hourStep, std::ceil(hours / hourStep - 1e-9) * hourStep);
    axisY->setRange(0.0, hourTop);
    axisY->setTickCount(int(std::lround(hourTop / hourStep)) + 1);
    axisY->setLabelFormat(hourStep < 1.0 ? QStringLiteral("%.1f") : QStringLiteral("%.0f"));
    c->addAxis(axisX, Qt::AlignBottom);
    c->addAxis(axisY, Qt::AlignLeft);

    // Past mostCurves keys in use, only the busiest are drawn.
    QSet<QByteArray> drawn;
    // With more busy serials than mostCurves, drawn holds those with the longest time in use, and
    // stable_sort keeps byte order among ties. An empty drawn means every busy serial is drawn.
    if (busy > SeatNeedDialog::mostCurves) {
        QVector<QByteArray> inUse;
        for (const QByteArray &key : keys) {
            if (key != totalKey && peakOf(need[key]) > 0)
                inUse.append(key);
        }
        std::stable_sort(inUse.begin(), inUse.end(), [this](const QByteArray &a, const QByteArray &b) {
            return need[a][1] > need[b][1];
        });
        // Here busy exceeds mostCurves, so resize only truncates.
        inUse.resize(SeatNeedDialog::mostCurves);
        drawn = QSet<QByteArray>(inUse.cbegin(), inUse.cend());
    }

    const QVector<QColor> &palette = PlotMath::keyPalette();
    static const Qt::PenStyle styles[] = {Qt::SolidLine, Qt::DashLine, Qt::DotLine, Qt::DashDotLine,
                                          Qt::DashDotDotLine};
    int position = 0;
    for (const QByteArray &key : keys) {
        const bool total = key == totalKey;
        // position counts every serial in order, drawn or not, so the busiest-only cut does not
        // shift colours; "total" takes index 0 but its own colour.
        const int index = total ? 0 : position++;
        const std::vector<qint64> &v = need[key];
        const qint32 peak = peakOf(v);
        // Like the plot: with one key in use, "total" would repeat it.
        if (peak < 1 || (total && busy <= 1) || (!total && !drawn.isEmpty() && !drawn.contains(key)))
            continue;

        // Hours at N or more hold over (N - 1, N]; the curve drops to 0
        // after the peak.
        auto *line = new QLineSeries(c);
        QVector<QPointF> points;
        points.reserve(2 * peak + 1);
        // For peak 3 the points are (0,h1) (1,h1) (1,h2) (2,h2) (2,h3) (3,h3), then (3,0): the 2 *
        // peak + 1 reserved above, with v[n] turned from seconds to hours.
        for (qint32 n = 1; n <= peak; ++n) {
            const double h = double(v[std::size_t(n)]) / 3600.0;
            points << QPointF(n - 1, h) << QPointF(n, h);
        }
        points << QPointF(peak, 0.0);
        line->replace(points);
        // Past the palette's length a serial reuses a colour with the next of five dash patterns;
        // "total" is solid, wider and in its own colour.
        QPen pen(total ? PlotMath::totalColour() : palette.at(index % palette.size()));
        pen.setWidthF(total ? 3.0 : 2.0);
        pen.setStyle(styles[total ? 0 : (index / palette.size()) % 5]);
        line->setPen(pen);
        // The legend entry names the key with seatsCovering called with 5 and 1, the 95 % and 99 %
        // seat counts the range label announces.
        line->setName(tr("%1: %2 seats for 95 %, %3 for 99 %")
                              .arg(displayName(key))
                              .arg(seatsCovering(v, 5))
                              .arg(seatsCovering(v, 1)));
        c->addSeries(line);
        line->attachAxis(axisX);
        line->attachAxis(axisY);
    }
    // The title says when nothing was in use or when only the busiest serials are drawn; otherwise
    // it is set empty.
    if (busy == 0)
        c->setTitle(tr("No session open in this range."));
    else if (!drawn.isEmpty())
        c->setTitle(tr("The %1 keys with the most time in use of %2 are drawn; Copy Table copies every key.")
                            .arg(SeatNeedDialog::mostCurves)
                            .arg(busy));
    else
        c->setTitle(QString());
}

QString SeatNeedDialog::tableText() const
{
    // The label column appears only when labels were given; "total" and serials without a label
    // get an empty label field.
    const bool withLabels = !labels.isEmpty();
    QString text = withLabels ? QStringLiteral("key\tlabel\tseats\thours_at_or_above\tshare\n")
                              : QStringLiteral("key\tseats\thours_at_or_above\tshare\n");
    for (const QByteArray &key : orderedKeys(need)) {
        const std::vector<qint64> &v = need[key];
        QString lead = QString::fromUtf8(key) + QLatin1Char('\t');
        if (withLabels)
            lead += (key == totalKey ? QString() : labels.value(QString::fromUtf8(key))) + QLatin1Char('\t');
        // One row per seat count from 1 to the key's peak, so a key never in use adds no rows;
        // each row gives the time at N or more as hours text and its share against the key's time
        // in use, v[1].
        for (qint32 n = 1; n <= peakOf(v); ++n) {
            text += lead + QString::number(n) + QLatin1Char('\t')
                    + QString::fromLatin1(hoursText(v[std::size_t(n)])) + QLatin1Char('\t')
                    + QString::fromLatin1(shareText(v[std::size_t(n)], v[1])) + QLatin1Char('\n');
        }
    }
    return text;
}

void SeatNeedDialog::copyTableToClipboard()
{
    // Before the answer need is empty, so copying now would put only the header on the clipboard.
    if (waiting)
        return;
    QGuiApplication::clipboard()->setText(tableText(), QClipboard::Clipboard);
}
