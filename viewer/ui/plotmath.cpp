/*
 * Works out the time-series plot's y scale, line order, names and colours, time-axis ticks and
 * labels, and the step-shaped points of each line. chooseTicks walks tickSteps from the finest
 * spacing to the coarsest, handing each to labelStep, which takes the instants from tickTimes and
 * measures labels with the caller's textWidth. stepPoints asks reduces whether to thin samples and
 * columnWidth for the column grid, then appendSteps adds the corners and appendHold the final flat
 * run. colourDifference goes through toLab, and contrastRatio through luminance. The only state is
 * function-local statics, built on first call and then only read.
 */
#include "plotmath.h"

#include "qtcompat.h"

#include <QtMath>

#include <algorithm>
#include <array>
#include <cmath>

namespace PlotMath {

// Qt date-time patterns for QDateTime::toString. The hour format spells out the month name; the
// others are numeric, without zero padding.
const char *const kDayFormat = "yyyy-M-d";
const char *const kHourFormat = "MMMM d, H:mm";
const char *const kClockFormat = "H:mm";
const char *const kMonthDayFormat = "M-d";

namespace {

// At most this many steps between y axis labels.
const int kMaxYIntervals = 8;

} // namespace

// Tries steps 1, 2, 5, 10, 20, 50, ... and takes the first one that needs at most kMaxYIntervals
// intervals. For maximum 37: step 1 needs 38, step 2 needs 19, step 5 needs 8, so top is 40 with 9
// ticks. A negative maximum, or NaN (std::max keeps its first argument), acts as 0 and gives top 1
// with 2 ticks.
void niceUserScale(double maximum, double *top, int *tickCount)
{
    const double m = std::max(0.0, maximum);
    static const double multipliers[] = {1.0, 2.0, 5.0};
    for (double decade = 1.0;; decade *= 10.0) {
        for (double multiplier : multipliers) {
            const double step = decade * multiplier;
            // Strictly above the maximum, so the highest line never runs
            // along the top of the frame.
            const double intervals = std::floor(m / step) + 1.0;
            // An infinite maximum makes every interval count infinite, so the loop would never
            // end; the first step is taken instead.
            if (intervals <= kMaxYIntervals || !std::isfinite(intervals)) {
                *top = intervals * step;
                *tickCount = static_cast<int>(intervals) + 1;
                return;
            }
        }
    }
}

// Sorts by QByteArray's byte-wise order. Duplicate keys other than "total" stay in the result; any
// number of "total" entries become one, placed last.
QVector<QByteArray> lineOrder(const QList<QByteArray> &keys)
{
    QVector<QByteArray> ordered;
    ordered.reserve(keys.size());
    bool total = false;
    for (const QByteArray &key : keys) {
        if (key == "total")
            total = true;
        else
            ordered.append(key);
    }
    std::sort(ordered.begin(), ordered.end());
    if (total)
        ordered.append(QByteArrayLiteral("total"));
    return ordered;
}

// Counts how many keys end up with each name, then adds the key to every name used more than once,
// so both keys labelled "X" become "X (a)" and "X (b)". A key that appears twice in `keys` is also
// counted twice and gets the suffix.
QHash<QByteArray, QString> lineNames(const QVector<QByteArray> &keys, const QHash<QString, QString> &labels)
{
    QHash<QByteArray, QString> names;
    names.reserve(keys.size());
    QHash<QString, int> use;
    for (const QByteArray &key : keys) {
        const QString text = QString::fromUtf8(key);
        const QString name = labels.value(text, text);
        names.insert(key, name);
        ++use[name];
    }
    for (auto it = names.begin(); it != names.end(); ++it)
        if (use.value(it.value()) > 1)
            it.value() += QStringLiteral(" (%1)").arg(QString::fromUtf8(it.key()));
    return names;
}

// grid is the largest power-of-two multiple of 1000 ms that does not exceed pixelMs, and at least
// 1000. For pixelMs 5000 the grid is 4000, and now = 10500 rounds up to 12000, capped at rangeEnd.
double holdEnd(double rangeEnd, double now, double pixelMs)
{
    if (now >= rangeEnd)
        return rangeEnd;
    double grid = 1000.0;
    while (grid * 2.0 <= pixelMs)
        grid *= 2.0;
    return std::min(rangeEnd, std::ceil(now / grid) * grid);
}

const QVector<QColor> &keyPalette()
{
    // Twelve colours for 2-px lines on white. The first five are from Okabe
    // and Ito's and Paul Tol's palettes for colour-blind readers; the other
    // seven were picked from the sRGB grid in steps of 0x11 to keep every
    // pair at least 20 apart in CIEDE2000 (29 in CIE76), every colour at
    // least 2.2:1 in contrast against white and 20 apart from the total's
    // grey, while keeping pairs apart in simulated deuteranopia, protanopia
    // and tritanopia as far as twelve colours allow (6 or more). Common
    // cases come first.
    static const QVector<QColor> palette = {
        QColor(0xD5, 0x5E, 0x00),   // vermillion
        QColor(0x00, 0x77, 0xBB),   // blue
        QColor(0x11, 0x77, 0x33),   // green
        QColor(0xE6, 0x9F, 0x00),   // orange
        QColor(0x33, 0xBB, 0xEE),   // cyan
        QColor(0x88, 0x33, 0x55),   // plum
        QColor(0x22, 0x00, 0xDD),   // ultramarine
        QColor(0x55, 0x44, 0x00),   // dark olive
        QColor(0xFF, 0x66, 0xAA),   // pink
        QColor(0x99, 0x77, 0xFF),   // lavender
        QColor(0x88, 0xAA, 0x66),   // sage
        QColor(0x00, 0x99, 0x88),   // teal
    };
    return palette;
}

QColor totalColour()
{
    return QColor(0x30, 0x30, 0x30);
}

namespace {

// Undoes the sRGB transfer curve: a channel in 0..1 becomes linear light.
double linear(double c)
{
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

// Relative luminance, from linear channels weighted by their share of Y, as WCAG defines it.
double luminance(const QColor &c)
{
    return 0.2126 * linear(c.redF()) + 0.7152 * linear(c.greenF()) + 0.0722 * linear(c.blueF());
}

double degrees(double radians)
{
    return qRadiansToDegrees(radians);
}

double radians(double degrees)
{
    return qDegreesToRadians(degrees);
}

} // namespace

// Linear sRGB goes to XYZ through the D65 matrix. X and Z are divided by the white point's values,
// so white comes out as L 100 with a and b 0. f takes the cube root above (6/29)^3 and uses the
// straight-line segment below it.
Lab toLab(const QColor &colour)
{
    const double r = linear(colour.redF());
    const double g = linear(colour.greenF());
    const double b = linear(colour.blueF());
    const double x = (0.4124564 * r + 0.3575761 * g + 0.1804375 * b) / 0.95047;
    const double y = 0.2126729 * r + 0.7151522 * g + 0.0721750 * b;
    const double z = (0.0193339 * r + 0.1191920 * g + 0.9503041 * b) / 1.08883;
    const auto f = [](double t) {
        return t > 216.0 / 24389.0 ? std::cbrt(t) : (24389.0 / 27.0 * t + 16.0) / 116.0;
    };
    return {116.0 * f(y) - 16.0, 500.0 * (f(x) - f(y)), 200.0 * (f(y) - f(z))};
}

double colourDifference(const Lab &x, const Lab &y)
{
    // Sharma, Wu and Dalal's formulation of CIEDE2000 (kL = kC = kH = 1).
    const double c1 = std::hypot(x.a, x.b);
    const double c2 = std::hypot(y.a, y.b);
    const double cMean7 = std::pow((c1 + c2) / 2.0, 7.0);
    // Scales up a* for low-chroma pairs (g approaches 0.5 as mean chroma approaches 0) before
    // chroma and hue are recomputed.
    const double g = 0.5 * (1.0 - std::sqrt(cMean7 / (cMean7 + std::pow(25.0, 7.0))));
    const double a1 = (1.0 + g) * x.a;
    const double a2 = (1.0 + g) * y.a;
    const double c1p = std::hypot(a1, x.b);
    const double c2p = std::hypot(a2, y.b);
    const auto hue = [](double b, double a) {
        // An achromatic colour has no defined hue; 0 is used for it.
        if (a == 0.0 && b == 0.0)
            return 0.0;
        const double h = degrees(std::atan2(b, a));
        return h < 0.0 ? h + 360.0 : h;
    };
    const double h1 = hue(x.b, a1);
    const double h2 = hue(y.b, a2);
    const double dL = y.l - x.l;
    const double dC = c2p - c1p;
    double dh = 0.0;
    // If either colour has zero chroma, the hue difference stays 0. Otherwise it is wrapped into
    // [-180, 180] so that hues 350 and 10 differ by 20.
    if (c1p * c2p != 0.0) {
        dh = h2 - h1;
        if (dh > 180.0)
            dh -= 360.0;
        else if (dh < -180.0)
            dh += 360.0;
    }
    const double dH = 2.0 * std::sqrt(c1p * c2p) * std::sin(radians(dh / 2.0));
    const double lMean = (x.l + y.l) / 2.0;
    const double cMean = (c1p + c2p) / 2.0;
    double hMean = h1 + h2;
    // With a zero chroma the mean hue is the plain sum h1 + h2. Otherwise it is the mean taken
    // around the shorter arc, moved back into [0, 360).
    if (c1p * c2p != 0.0) {
        if (std::abs(h1 - h2) <= 180.0)
            hMean = (h1 + h2) / 2.0;
        else
            hMean = h1 + h2 < 360.0 ? (h1 + h2 + 360.0) / 2.0 : (h1 + h2 - 360.0) / 2.0;
    }
    const double t = 1.0 - 0.17 * std::cos(radians(hMean - 30.0)) + 0.24 * std::cos(radians(2.0 * hMean))
        + 0.32 * std::cos(radians(3.0 * hMean + 6.0)) - 0.20 * std::cos(radians(4.0 * hMean - 63.0));
    const double dTheta = 30.0 * std::exp(-std::pow((hMean - 275.0) / 25.0, 2.0));
    const double cMeanP7 = std::pow(cMean, 7.0);
    const double rC = 2.0 * std::sqrt(cMeanP7 / (cMeanP7 + std::pow(25.0, 7.0)));
    const double sL = 1.0 + 0.015 * (lMean - 50.0) * (lMean - 50.0) / std::sqrt(20.0 + (lMean - 50.0) * (lMean - 50.0));
    const double sC = 1.0 + 0.045 * cMean;
    const double sH = 1.0 + 0.015 * cMean * t;
    const double rT = -std::sin(radians(2.0 * dTheta)) * rC;
    const double l = dL / sL;
    const double c = dC / sC;
    const double h = dH / sH;
    // The rotation term rT couples chroma and hue differences, which matters mainly for blues near
    // hue 275.
    return std::sqrt(l * l + c * c + h * h + rT * c * h);
}

double colourDifference(const QColor &x, const QColor &y)
{
    return colourDifference(toLab(x), toLab(y));
}

// The order of the arguments does not matter and the result is at least 1: black gives 0.05, white
// 1.05, so the ratio is 21.
double contrastRatio(const QColor &x, const QColor &y)
{
    const double a = luminance(x) + 0.05;
    const double b = luminance(y) + 0.05;
    return std::max(a, b) / std::min(a, b);
}

// Sorted by `seconds`, ascending. chooseTicks depends on this: it tries the finest spacing first,
// stops its short-label pass at the first Month, and falls back to last() as the coarsest. For
// months and years, seconds is an average length and only an estimate.
const QVector<TickStep> &tickSteps()
{
    static const QVector<TickStep> steps = {
        {TickUnit::Second, 60, 60},       {TickUnit::Second, 120, 120},      {TickUnit::Second, 300, 300},
        {TickUnit::Second, 600, 600},     {TickUnit::Second, 900, 900},      {TickUnit::Second, 1800, 1800},
        {TickUnit::Second, 3600, 3600},   {TickUnit::Second, 7200, 7200},    {TickUnit::Second, 10800, 10800},
        {TickUnit::Second, 21600, 21600}, {TickUnit::Second, 43200, 43200},  {TickUnit::Day, 1, 86400},
        {TickUnit::Day, 2, 2 * 86400},    {TickUnit::Week, 1, 7 * 86400},    {TickUnit::Week, 2, 14 * 86400},
        {TickUnit::Month, 1, 30.4 * 86400}, {TickUnit::Month, 2, 60.9 * 86400}, {TickUnit::Month, 3, 91.3 * 86400},
        {TickUnit::Month, 6, 182.6 * 86400}, {TickUnit::Year, 1, 365.25 * 86400}, {TickUnit::Year, 2, 730.5 * 86400},
        {TickUnit::Year, 5, 1826.25 * 86400}, {TickUnit::Year, 10, 3652.5 * 86400},
        {TickUnit::Year, 20, 7305 * 86400.0}, {TickUnit::Year, 50, 18262.5 * 86400},
        {TickUnit::Year, 100, 36525 * 86400.0}, {TickUnit::Year, 1000, 365250 * 86400.0},
    };
    return steps;
}

namespace {

// Builds the midnight in local time (QDateTime's default). A result that is invalid is dropped by
// tickTimes' add.
QDateTime midnight(const QDate &date)
{
    return QDateTime(date, QTime(0, 0));
}

} // namespace

QVector<QDateTime> tickTimes(const QDateTime &lo, const QDateTime &hi, const TickStep &step)
{
    QVector<QDateTime> ticks;
    // Keeps only valid instants that are strictly later than the last one kept. This drops clock
    // times a day skips, and repeats where two clock times map to the same instant.
    const auto add = [&ticks](const QDateTime &t) {
        if (t.isValid() && (ticks.isEmpty() || t > ticks.last()))
            ticks.append(t);
    };
    if (step.unit == TickUnit::Second) {
        // Walks each local day from lo's date while its midnight is not after hi, putting ticks at
        // every step.count seconds of clock time after midnight; a 60 s step gives up to 1440 per
        // day.
        for (QDate day = lo.date(); day.isValid() && midnight(day) <= hi; day = day.addDays(1)) {
            for (int s = 0; s < 86400; s += step.count) {
                const QDateTime t(day, QTime(0, 0).addSecs(s));
                // Stops the day at the first valid time past hi. Times before lo are passed over
                // but do not stop the loop.
                if (t.isValid() && t > hi)
                    break;
                if (t >= lo)
                    add(t);
            }
        }
        return ticks;
    }

    // first is the first date whose midnight is at or after lo.
    QDate first = lo.date();
    if (midnight(first) < lo)
        first = first.addDays(1);
    QDate day = first;
    switch (step.unit) {
    case TickUnit::Day:
        break;
    case TickUnit::Week:
        // Moves to the next Monday (or stays on one): Monday (1) adds 0, Wednesday (3) adds 5,
        // Sunday (7) adds 1.
        day = first.addDays((8 - first.dayOfWeek()) % 7);
        // Two-week spacing keeps Mondays of even ISO week numbers, so the ticks do not depend on
        // where lo falls.
        if (step.count == 2 && day.weekNumber() % 2 != 0)
            day = day.addDays(7);
        break;
    case TickUnit::Month:
        // Takes the first first-of-month not before first, then the first month where (month - 1)
        // divides by count: a count of 3 gives January, April, July and October.
        day = QDate(first.year(), first.month(), 1);
        if (day < first)
            day = day.addMonths(1);
        while ((day.month() - 1) % step.count != 0)
            day = day.addMonths(1);
        break;
    case TickUnit::Year:
    default:
        // The first January 1st not before first, then moved on to a year divisible by count.
        day = QDate(first.year(), 1, 1);
        if (day < first)
            day = day.addYears(1);
        while (day.year() % step.count != 0)
            day = day.addYears(1);
        break;
    }
    while (day.isValid() && midnight(day) <= hi) {
        add(midnight(day));
        switch (step.unit) {
        case TickUnit::Day:
            day = day.addDays(step.count);
            break;
        case TickUnit::Week:
            day = day.addDays(7 * step.count);
            break;
        case TickUnit::Month:
            day = day.addMonths(step.count);
            break;
        default:
            day = day.addYears(step.count);
            break;
        }
    }
    return ticks;
}

namespace {

// Labels at one spacing; `fits` when neighbours stand `gap` apart and each
// is within its share of the axis.
struct Attempt
{
    TickLabels labels;
    // Starts true, so an attempt with zero or one label fits unless a label is too wide for its
    // share.
    bool fits = true;
};

// In the full form, a clock tick names its day when its date differs from the last label kept. A
// label dropped for sticking out does not update lastDay, so the next kept label still names the
// day.
Attempt labelStep(const QDateTime &lo, const QDateTime &hi, const TickStep &step, bool full, double width,
                  double leftRoom, double rightRoom, double gap,
                  const std::function<double(const QString &)> &textWidth)
{
    Attempt attempt;
    const bool clock = step.unit == TickUnit::Second;
    attempt.labels.format = QLatin1String(clock ? kHourFormat : kDayFormat);
    const double spanMs = lo.msecsTo(hi);
    QVector<double> xs;
    QVector<double> widths;
    QDate lastDay;
    for (const QDateTime &t : tickTimes(lo, hi, step)) {
        QString text;
        if (!clock)
            text = t.toString(QLatin1String(full ? kDayFormat : kMonthDayFormat));
        else if (full && t.date() != lastDay)
            text = t.toString(QLatin1String(kHourFormat));
        else
            text = t.toString(QLatin1String(kClockFormat));
        const double w = textWidth(text);
        // The tick's x in pixels, in proportion to its place in [lo, hi].
        const double px = lo.msecsTo(t) / spanMs * width;
        // Labels are centred on their tick: none may stick out past the chart.
        if (px + leftRoom < w / 2.0 || width - px + rightRoom < w / 2.0)
            continue;
        lastDay = t.date();
        attempt.labels.texts.append(text);
        attempt.labels.values.append(t.toMSecsSinceEpoch());
        xs.append(px);
        widths.append(w);
    }
    // Neighbours by their own widths. The hour the clocks go forward makes
    // one interval shorter than the others; there half the gap will do.
    const double stepPx = step.seconds * 1000.0 / spanMs * width;
    for (int i = 1; i < xs.size() && attempt.fits; ++i) {
        // `&&` binds before `?:`, so only clock spacings with an interval under 99% of the nominal
        // step get half the gap. Month and year intervals, whose lengths vary, always need the
        // full gap.
        const double room = xs[i] - xs[i - 1] < stepPx * 0.99 && clock ? gap / 2.0 : gap;
        // Labels are centred, so neighbours need half of each width plus the gap between them.
        attempt.fits = xs[i] - xs[i - 1] >= (widths[i - 1] + widths[i]) / 2.0 + room;
    }
    // The axis cuts every label to the width shared out among them.
    const double share = labelShare(width, xs.size());
    for (int i = 0; i < widths.size() && attempt.fits; ++i)
        attempt.fits = widths[i] <= share;
    return attempt;
}

} // namespace

// For example, width 600 with 5 labels gives 600 / 6 - 8 = 92 pixels each.
double labelShare(double width, int count)
{
    // The category axis lays out the start and one point per label, and
    // gives each label that share of the width less its padding.
    return width / (count + 1) - 8.0;
}

TickLabels chooseTicks(const QDateTime &lo, const QDateTime &hi, double width, double leftRoom, double rightRoom,
                       double gap, const std::function<double(const QString &)> &textWidth)
{
    const double spanMs = lo.msecsTo(hi);
    // A reversed or empty span, or no width, gives no labels and the day format.
    if (spanMs <= 0.0 || width <= 0.0)
        return {QLatin1String(kDayFormat), {}, {}};
    const QVector<TickStep> &steps = tickSteps();
    // The narrowest label each kind of spacing can have, plus the gap. A step spaced closer than
    // that in pixels cannot fit and is skipped before labelStep builds its tick times, which can
    // run to thousands.
    const double shortClock = textWidth(QStringLiteral("00:00")) + gap;
    const double shortDate = textWidth(QStringLiteral("2030-1-1")) + gap;
    const double shortMonthDay = textWidth(QStringLiteral("1-1")) + gap;

    // The finest spacing that fits with three labels or more, first with
    // full labels (the day named at each day's first clock time), then
    // with short ones (clock times, month and day); failing that, the
    // spacing that fits the most labels; failing even that, the coarsest.
    Attempt best;
    bool haveBest = false;
    for (const bool full : {true, false}) {
        for (const TickStep &step : steps) {
            const bool clock = step.unit == TickUnit::Second;
            // The short pass covers only Second, Day and Week; breaking at the first other unit
            // relies on tickSteps listing those three first.
            if (!full && step.unit != TickUnit::Second && step.unit != TickUnit::Day && step.unit != TickUnit::Week)
                break;
            const double stepPx = step.seconds * 1000.0 / spanMs * width;
            if (stepPx < (clock ? shortClock : full ? shortDate : shortMonthDay))
                continue;
            Attempt attempt = labelStep(lo, hi, step, full, width, leftRoom, rightRoom, gap, textWidth);
            if (!attempt.fits)
                continue;
            // Steps are tried finest first, so the first fitting attempt with three or more labels
            // is the finest.
            if (attempt.labels.texts.size() >= 3)
                return attempt.labels;
            // A strict comparison, so among attempts with equal label counts the finer, earlier
            // one stays.
            if (!haveBest || attempt.labels.texts.size() > best.labels.texts.size()) {
                best = attempt;
                haveBest = true;
            }
        }
    }
    if (haveBest)
        return best.labels;
    // The coarsest step in full form, returned whether or not it fits.
    return labelStep(lo, hi, steps.last(), true, width, leftRoom, rightRoom, gap, textWidth).labels;
}

// --- steps -----------------------------------------------------------------

Cut appendSteps(const qint64 *t, const double *y, int from, int n, bool reduce, double rangeStart, double width,
                QVector<QPointF> &points, double &previous)
{
    const auto ms = [t](int i) { return static_cast<double>(t[i]) * 1000.0; };
    // Each drawn sample after the very first adds a corner at the old value and then the new
    // value, so the line runs flat and then steps. Only the first point of an empty list, for
    // sample 0, skips the corner.
    const auto add = [&](int i) {
        if (i > 0 || !points.isEmpty()) {
            // An unchanged value needs no corner: the line runs on.
            if (y[i] == previous)
                return;
            points.append(QPointF(ms(i), previous));
        }
        points.append(QPointF(ms(i), y[i]));
        previous = y[i];
    };
    // Without reducing, every sample is final, so the cut lies at n.
    if (!reduce) {
        for (int i = from; i < n; ++i)
            add(i);
        return {n, QtCompat::intSize(points), previous};
    }
    Cut cut{from, QtCompat::intSize(points), previous};
    int i = from;
    while (i < n) {
        // The column of sample i ends at `edge` (ms); whole seconds before
        // it are those below `edgeSeconds`.
        const double edge = rangeStart + (std::floor((ms(i) - rangeStart) / width) + 1.0) * width;
        const qint64 edgeSeconds = static_cast<qint64>(std::ceil(edge / 1000.0));
        int lo = i;
        int hi = i;
        int j = i + 1;
        // Strict comparisons, so lo and hi are the first occurrences of the column's minimum and
        // maximum.
        for (; j < n && t[j] < edgeSeconds; ++j) {
            if (y[j] < y[lo])
                lo = j;
            if (y[j] > y[hi])
                hi = j;
        }
        // Recorded before each column is drawn, so after the loop it marks the start of the last
        // column.
        cut = {i, QtCompat::intSize(points), previous};
        // First, lowest, highest and last, in time order.
        std::array<int, 4> picked = {i, lo, hi, j - 1};
        // Sorted so the corners go in time order; indices that coincide (for example when the
        // first sample is also the lowest) are drawn once.
        std::sort(picked.begin(), picked.end());
        for (std::size_t k = 0; k < picked.size(); ++k)
            if (k == 0 || picked[k] != picked[k - 1])
                add(picked[k]);
        i = j;
    }
    return cut;
}

// Expects `points` to be non-empty; stepPoints always puts at least one point in before calling.
// Without a later hold, the line is still extended to lastX when add() skipped trailing samples
// whose value did not change.
void appendHold(QVector<QPointF> &points, double lastX, double holdUntil, double previous)
{
    if (holdUntil > lastX)
        points.append(QPointF(holdUntil, previous));
    else if (points.last().x() < lastX)
        points.append(QPointF(lastX, previous));
}

// Each column keeps at most four samples, so thinning starts only above four per column on
// average: 4001 samples over 1000 columns.
bool reduces(int n, int columns, double span)
{
    return columns > 0 && span > 0.0 && n > 4 * columns;
}

// For a span of 3,600,000 ms over 500 columns (7200 ms each), the width doubles from 1000 to 2000
// to 4000 and stops, since 8000 would exceed 7200. With no columns it stays 1000.
double columnWidth(double span, int columns)
{
    double width = 1000.0;
    while (columns > 0 && width * 2.0 <= span / columns)
        width *= 2.0;
    return width;
}

QVector<QPointF> stepPoints(const QVector<qint64> &times, const QVector<double> &values, double holdUntil,
                            double rangeStart, double rangeEnd, int columns, double held)
{
    // Entries past the shorter of the two vectors are ignored.
    const int n = std::min(times.size(), values.size());
    QVector<QPointF> points;
    const bool startsHeld = !std::isnan(held);
    if (n == 0 && !startsHeld)
        return points;
    const double span = rangeEnd - rangeStart;
    const bool reduce = reduces(n, columns, span);
    points.reserve(reduce ? 16 * columns + 3 : 2 * n + 2);
    // Only used for corners before the first sample when no held value is set; sample 0 on an
    // empty list gets no corner, so its 0 is never drawn.
    double previous = 0.0;
    if (startsHeld) {
        points.append(QPointF(rangeStart, held));
        previous = held;
    }
    // Columns are counted from rangeStart 0.0, the epoch, rather than from the range's start, so
    // the grid does not shift as the range moves.
    appendSteps(times.constData(), values.constData(), 0, n, reduce, 0.0, columnWidth(span, columns), points,
                previous);
    // With only a held value and no samples, the hold is measured from rangeStart.
    appendHold(points, n > 0 ? times[n - 1] * 1000.0 : rangeStart, holdUntil, previous);
    return points;
}

} // namespace PlotMath
