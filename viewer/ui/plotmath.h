#pragma once

#include <QByteArray>
#include <QColor>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QPointF>
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>
#include <limits>

// The time-series plot's arithmetic, apart from its widget: the y scale,
// the time axis's tick times and label formats, the line colours and the
// corner points that draw samples as steps.
namespace PlotMath {

// --- y scale ---------------------------------------------------------------

// Whole-user y axis: 0 up to a round number strictly above `maximum`, and
// the tick count that labels whole steps of 1, 2, 5, 10, 20, 50, ...
void niceUserScale(double maximum, double *top, int *tickCount);

// --- lines -----------------------------------------------------------------

// The keys in the order of their lines: sorted, "total" last. A key's
// colour is its position.
QVector<QByteArray> lineOrder(const QList<QByteArray> &keys);
// The name of each key's line: its label, or the key itself. One line per
// name: a name shared by two keys (two keys with the same label, or a label
// equal to another key's serial) would merge their points into one broken
// line, so such names get the serial in brackets.
QHash<QByteArray, QString> lineNames(const QVector<QByteArray> &keys, const QHash<QString, QString> &labels);
// Where the last value of a line stops: the range's end (ms), or the
// present when that comes first, taken up to a grid of whole seconds (a
// power of two of them, at most `pixelMs`) so that a refresh while
// following does not move every line's end by a fraction of a pixel.
double holdEnd(double rangeEnd, double now, double pixelMs);

// --- colours ---------------------------------------------------------------

// Line colours: keys by their position in the sorted key list; "total" in a
// dark grey apart from all of them.
const QVector<QColor> &keyPalette();
QColor totalColour();

struct Lab
{
    double l = 0.0;
    double a = 0.0;
    double b = 0.0;
};
// CIELAB (D65) of an sRGB colour.
Lab toLab(const QColor &colour);
// Colour difference CIEDE2000: about 1 is just noticeable side by side, 20
// and more tells thin lines apart at a glance.
double colourDifference(const Lab &x, const Lab &y);
double colourDifference(const QColor &x, const QColor &y);
// Contrast ratio of two colours (WCAG): 1 for equal, 21 black on white.
double contrastRatio(const QColor &x, const QColor &y);

// --- time axis -------------------------------------------------------------

// Tick spacings of the time axis: below a day in seconds of the local day,
// from a day on in whole days, weeks (from Monday), months and years.
enum class TickUnit { Second, Day, Week, Month, Year };

struct TickStep
{
    TickUnit unit;
    int count;
    double seconds;   // typical length, to estimate how many ticks a span gets
};

const QVector<TickStep> &tickSteps();

// Tick times within [lo, hi] for one spacing, at local clock times: whole
// minutes or hours of each day, or midnights. A clock time that a day skips
// (the hour the clocks go forward) has no tick.
QVector<QDateTime> tickTimes(const QDateTime &lo, const QDateTime &hi, const TickStep &step);

// Label formats: a date at midnights (month and day where room is short),
// and a clock time, with the date when the tick is the first of its day on
// the axis (unless room is short).
extern const char *const kDayFormat;
extern const char *const kHourFormat;
extern const char *const kClockFormat;
extern const char *const kMonthDayFormat;

// The width a time axis `width` pixels wide gives each of `count` labels;
// a wider label is cut short with "...".
double labelShare(double width, int count);

struct TickLabels
{
    QString format;           // kHourFormat below a day's spacing, else kDayFormat
    QStringList texts;
    QVector<qint64> values;   // ms since the epoch, one per text
};

// The labels of a time axis over [lo, hi] drawn `width` pixels wide, with
// `leftRoom` and `rightRoom` pixels beside it into which a label centred on
// its tick may reach. The finest spacing whose labels stand a `gap` apart
// and gives three labels or more wins; below a day's spacing only the
// first label of each day names the day (kHourFormat), the others are
// clock times (kClockFormat). Where that gives fewer than three labels,
// short labels are tried: clock times only, or month and day.
// `textWidth` measures a label.
TickLabels chooseTicks(const QDateTime &lo, const QDateTime &hi, double width, double leftRoom,
                       double rightRoom, double gap, const std::function<double(const QString &)> &textWidth);

// --- steps -----------------------------------------------------------------

// Where what is drawn for good ends in appendSteps: the first sample of the
// last column, whose points change as samples join it (without reducing,
// n), with the number of points and the value drawn last before it.
struct Cut
{
    int sample = 0;
    int points = 0;
    double previous = 0.0;
};

// Appends the corner points of samples [from, n) to `points` (times t in
// seconds, values y). `previous` is the value drawn last (that of sample
// from - 1 when from > 0) and is updated. When reducing, `from` is the first
// sample of a pixel column of `width` ms from `rangeStart`, and each column
// keeps only its first, lowest, highest and last sample.
Cut appendSteps(const qint64 *t, const double *y, int from, int n, bool reduce, double rangeStart,
                double width, QVector<QPointF> &points, double &previous);
// Holds the last value drawn up to `holdUntil` (ms) when that lies after
// the last sample at `lastX`.
void appendHold(QVector<QPointF> &points, double lastX, double holdUntil, double previous);
// Whether n samples over `span` ms need reducing to `columns` pixel columns.
bool reduces(int n, int columns, double span);
// Pixel columns for reducing: whole seconds, a power of two of them, at most
// span / columns wide, counted from the epoch. The grid stays put while the
// range end moves on, so a refresh keeps what it drew before.
double columnWidth(double span, int columns);

// The corner points (x in milliseconds) that draw samples (times in
// seconds, ascending) as steps, the last value held until `holdUntil`
// when that lies after the last sample. A `held` value that is a number
// starts the steps at `rangeStart` with that value. When there are more
// samples than `columns` pixel columns across [rangeStart, rangeEnd]
// (milliseconds) can show, each column (a whole number of seconds, at
// most a pixel's worth) keeps only its first, lowest, highest and last
// sample, so no step or peak is lost.
QVector<QPointF> stepPoints(const QVector<qint64> &times, const QVector<double> &values, double holdUntil,
                            double rangeStart, double rangeEnd, int columns,
                            double held = std::numeric_limits<double>::quiet_NaN());

} // namespace PlotMath
