// The korva host's charts of a run, drawn offscreen and written as SVG and
// PNG.
#include "charts.h"

#include <QApplication>
#include <QColor>
#include <QFile>
#include <QFont>
#include <QFontMetricsF>
#include <QGraphicsEllipseItem>
#include <QGraphicsPathItem>
#include <QGraphicsSimpleTextItem>
#include <QPainterPath>
#include <QGraphicsScene>
#include <QImage>
#include <QPainter>
#include <QPen>
#include <QSvgGenerator>
#include <QtCharts/QChart>
#include <QtCharts/QLineSeries>
#include <QtCharts/QScatterSeries>
#include <QtCharts/QValueAxis>

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

// Qt 5 has the chart classes in a namespace of their own; Qt 6 has none.
#ifdef QT_CHARTS_USE_NAMESPACE
QT_CHARTS_USE_NAMESPACE
#endif

namespace korva::host {

namespace {

using plot::Run;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

QFont Font(int pixels, bool bold = false) {
  QFont font("DejaVu Sans");
  font.setPixelSize(pixels);
  font.setBold(bold);
  return font;
}

QString Text(const std::string& text) { return QString::fromStdString(text); }

QString Number(double value, int decimals) { return QString::number(value, 'f', decimals); }

// The same colour for a method in every run; numbers are the input numbering.
QColor MethodColour(int input_number, std::size_t index) {
  static const char* const kByMethod[] = {"#000000", "#0072B2", "#D55E00", "#009E73", "#7B3294", "#8C564B",
                                          "#E69F00", "#56B4E9", "#66A61E", "#CC0066"};
  if (input_number >= 1 && input_number <= 9) return QColor(kByMethod[input_number]);
  return QColor(kByMethod[1 + index % 9]);
}

// Colour k of n along a dark-blue to orange ramp, for ordered families
// (load steps, curve depths).
QColor Ramp(std::size_t k, std::size_t n) {
  static const QColor kStops[] = {QColor("#0D0887"), QColor("#6A00A8"), QColor("#B12A90"), QColor("#E16462"),
                                  QColor("#F2844B")};
  constexpr int kLast = 4;
  const double t = n <= 1 ? 0 : static_cast<double>(k) / static_cast<double>(n - 1);
  const double at = t * kLast;
  const int i = std::min(static_cast<int>(at), kLast - 1);
  const double f = at - i;
  const QColor& a = kStops[i];
  const QColor& b = kStops[i + 1];
  return QColor::fromRgbF(a.redF() + (b.redF() - a.redF()) * f, a.greenF() + (b.greenF() - a.greenF()) * f,
                          a.blueF() + (b.blueF() - a.blueF()) * f);
}

// Colour k of a family whose members must be told apart (the t-z curves):
// twelve that differ in hue and lightness, then the same again (drawn
// dashed by the caller).
QColor Distinct(std::size_t k) {
  static const char* const kColours[] = {"#0072B2", "#D55E00", "#009E73", "#CC79A7", "#E69F00", "#56B4E9",
                                         "#000000", "#882255", "#117733", "#332288", "#999933", "#AA4499"};
  constexpr std::size_t kCount = sizeof kColours / sizeof kColours[0];
  return QColor(kColours[k % kCount]);
}
constexpr std::size_t kDistinctColours = 12;

// A range of finite values.
struct Range {
  double lo = std::numeric_limits<double>::infinity();
  double hi = -std::numeric_limits<double>::infinity();
  double step = 0;  // tick spacing, once the range is drawn
  void Add(double v) {
    if (!std::isfinite(v)) return;
    lo = std::min(lo, v);
    hi = std::max(hi, v);
  }
  bool Empty() const { return !(lo <= hi); }
};

// One data line of a panel, and its legend entry.
struct Line {
  QString name;
  QPen pen;
  std::vector<QPointF> points;
  bool markers = false;  // a dot on every point
  bool legend = true;
  QString end_label = QString();  // written beside the line where it leaves the picture
};

// An end label placed once the chart is laid out: the last visible point
// of its line, in the chart's values.
struct EndLabel {
  QString text;
  QColor colour;
  QPointF at;
  QAbstractSeries* series = nullptr;
};

struct LegendEntry {
  QString text;
  QPen pen;  // Qt::NoPen: text only
  bool line_markers = false;  // dots on the sample line
  bool hollow_marker = false;  // the sample is one hollow circle
};

struct Panel {
  QString title;
  QString x_title, y_title;
  bool x_on_top = false;  // the axis across the top, for pictures that grow downward
  bool y_reverse = false;  // values grow downward
  bool x_from_zero = true, y_from_zero = true;
  Range x_range, y_range;  // when set, the ranges drawn; else the data's
  std::vector<Line> lines;
  std::vector<QPointF> hollow;  // hollow circle markers
  double weight = 1;  // share of the picture's width
};

struct Picture {
  QString title;
  std::vector<Panel> panels;
  std::vector<LegendEntry> legend;
  bool legend_right = false;  // else across the bottom
};

QPen Pen(const QColor& colour, double width, Qt::PenStyle style) {
  QPen pen(colour);
  pen.setWidthF(width);
  pen.setStyle(style);
  pen.setCapStyle(Qt::FlatCap);
  return pen;
}

// The pen a data line is drawn with. Qt Charts draws a solid line segment by
// segment, but any other pen as one path: a solid line becomes one endless
// dash, so that each line is one path in the SVG.
QPen SeriesPen(QPen pen) {
  if (pen.style() == Qt::SolidLine) pen.setDashPattern({1e5, 1e-5});
  return pen;
}

// Tick spacing of 1, 2, 2.5 or 5 times a power of ten, about eight ticks
// over the span.
double TickInterval(double span) {
  if (!(span > 0)) return 1;
  const double raw = span / 8;
  const double power = std::pow(10.0, std::floor(std::log10(raw)));
  for (double m : {1.0, 2.0, 2.5, 5.0, 10.0}) {
    if (m * power >= raw * 0.999) return m * power;
  }
  return 10 * power;
}

int TickDecimals(double interval) {
  for (int d = 0; d <= 6; ++d) {
    const double scaled = interval * std::pow(10.0, d);
    if (std::fabs(scaled - std::round(scaled)) < 1e-6 * std::max(1.0, scaled)) return d;
  }
  return 6;
}

// The drawn range: the data's, out to whole ticks of a spacing that gives
// four to ten ticks and wastes the least room. A value a hair past a tick
// (the last digits of the file) does not add a tick of its own: the lines
// are clipped to the range.
Range AxisRange(Range r, bool from_zero) {
  if (r.Empty()) r = {0, 1};
  if (from_zero) {
    r.lo = std::min(r.lo, 0.0);
    r.hi = std::max(r.hi, 0.0);
  }
  if (r.hi - r.lo <= 0) {
    const double pad = r.hi == 0 ? 1 : std::fabs(r.hi) * 0.1;
    if (!(from_zero && r.lo == 0)) r.lo -= pad;
    r.hi += pad;
  }
  const double span = r.hi - r.lo;
  const double slack = 0.002 * span;
  const double power = std::pow(10.0, std::floor(std::log10(span)));
  Range best;
  double best_waste = std::numeric_limits<double>::infinity();
  for (double scale : {power / 10, power}) {
    for (double m : {1.0, 2.0, 2.5, 5.0}) {
      const double step = m * scale;
      const double lo = step * std::floor((r.lo + slack) / step);
      const double hi = step * std::ceil((r.hi - slack) / step);
      const double ticks = std::round((hi - lo) / step);
      if (ticks < 4 || ticks > 10) continue;
      // Room left empty, and then about seven ticks.
      const double waste = (hi - lo - span) / (hi - lo) + 0.01 * std::fabs(ticks - 7);
      if (waste < best_waste - 1e-9) {
        best_waste = waste;
        best = {lo, hi, step};
      }
    }
  }
  if (best.Empty()) {
    const double step = TickInterval(span);
    best = {step * std::floor((r.lo + slack) / step), step * std::ceil((r.hi - slack) / step), step};
  }
  return best;
}

QValueAxis* AddAxis(QChart* chart, const QString& title, Range r, Qt::Alignment where, bool reverse) {
  auto* axis = new QValueAxis;
  const double step = r.step > 0 ? r.step : TickInterval(r.hi - r.lo);
  axis->setRange(r.lo, r.hi);
  axis->setTickType(QValueAxis::TicksDynamic);
  axis->setTickAnchor(0);
  axis->setTickInterval(step);
  axis->setLabelFormat(QString("%.%1f").arg(TickDecimals(step)));
  axis->setReverse(reverse);
  axis->setTitleText(title);
  axis->setTitleFont(Font(15));
  axis->setLabelsFont(Font(13));
  chart->addAxis(axis, where);
  return axis;
}

// The parts of a polyline inside the box, each a polyline of its own.
std::vector<std::vector<QPointF>> Clip(const std::vector<QPointF>& points, const Range& x, const Range& y) {
  std::vector<std::vector<QPointF>> pieces;
  std::vector<QPointF> piece;
  auto inside = [&](const QPointF& p) {
    return p.x() >= x.lo && p.x() <= x.hi && p.y() >= y.lo && p.y() <= y.hi;
  };
  auto flush = [&]() {
    if (!piece.empty()) pieces.push_back(piece);
    piece.clear();
  };
  if (points.size() == 1 && inside(points[0])) return {points};
  for (std::size_t k = 1; k < points.size(); ++k) {
    // Liang-Barsky: the part of the segment a-b inside the box.
    const QPointF a = points[k - 1], b = points[k];
    const double dx = b.x() - a.x(), dy = b.y() - a.y();
    double t0 = 0, t1 = 1;
    bool visible = true;
    auto edge = [&](double p, double q) {
      if (p == 0) {
        if (q < 0) visible = false;
      } else {
        const double t = q / p;
        if (p < 0) t0 = std::max(t0, t);
        else t1 = std::min(t1, t);
      }
    };
    edge(-dx, a.x() - x.lo);
    edge(dx, x.hi - a.x());
    edge(-dy, a.y() - y.lo);
    edge(dy, y.hi - a.y());
    if (!visible || t0 > t1) {
      flush();
      continue;
    }
    const QPointF from(a.x() + t0 * dx, a.y() + t0 * dy), to(a.x() + t1 * dx, a.y() + t1 * dy);
    if (t0 > 0) flush();
    if (piece.empty()) piece.push_back(from);
    piece.push_back(to);
    if (t1 < 1) flush();
  }
  flush();
  return pieces;
}

QChart* BuildPanel(const Panel& panel, std::vector<EndLabel>& labels) {
  auto* chart = new QChart;
  chart->setAnimationOptions(QChart::NoAnimation);
  chart->setBackgroundRoundness(0);
  chart->setDropShadowEnabled(false);
  chart->setTitle(panel.title);
  chart->setTitleFont(Font(18, true));
  chart->legend()->hide();
  chart->setMargins(QMargins(6, 6, 12, 6));

  Range xr = panel.x_range, yr = panel.y_range;
  if (xr.Empty() || yr.Empty()) {
    Range xd, yd;
    for (const Line& line : panel.lines) {
      for (const QPointF& p : line.points) {
        xd.Add(p.x());
        yd.Add(p.y());
      }
    }
    for (const QPointF& p : panel.hollow) {
      xd.Add(p.x());
      yd.Add(p.y());
    }
    if (xr.Empty()) xr = AxisRange(xd, panel.x_from_zero);
    if (yr.Empty()) yr = AxisRange(yd, panel.y_from_zero);
  }
  QValueAxis* x = AddAxis(chart, panel.x_title, xr, panel.x_on_top ? Qt::AlignTop : Qt::AlignBottom, false);
  QValueAxis* y = AddAxis(chart, panel.y_title, yr, Qt::AlignLeft, panel.y_reverse);

  for (const Line& line : panel.lines) {
    std::vector<QPointF> finite;
    for (const QPointF& p : line.points) {
      if (std::isfinite(p.x()) && std::isfinite(p.y())) finite.push_back(p);
    }
    QLineSeries* last = nullptr;
    for (const std::vector<QPointF>& piece : Clip(finite, xr, yr)) {
      auto* series = new QLineSeries;
      series->setName(line.name);
      series->setPen(SeriesPen(line.pen));
      series->setPointsVisible(line.markers);
      for (const QPointF& p : piece) series->append(p);
      chart->addSeries(series);
      series->attachAxis(x);
      series->attachAxis(y);
      last = series;
    }
    if (last && !line.end_label.isEmpty()) labels.push_back({line.end_label, line.pen.color(), last->points().back(), last});
  }
  if (!panel.hollow.empty()) {
    auto* marked = new QScatterSeries;
    marked->setMarkerShape(QScatterSeries::MarkerShapeCircle);
    marked->setMarkerSize(10);
    marked->setColor(Qt::white);
    marked->setPen(Pen(Qt::black, 1.5, Qt::SolidLine));
    for (const QPointF& p : panel.hollow) {
      if (p.x() >= xr.lo && p.x() <= xr.hi && p.y() >= yr.lo && p.y() <= yr.hi) marked->append(p);
    }
    chart->addSeries(marked);
    marked->attachAxis(x);
    marked->attachAxis(y);
  }
  return chart;
}

constexpr int kLegendFont = 14;
constexpr double kLegendRow = 24;
constexpr double kLegendLine = 18;  // each further line of a wrapped entry
constexpr double kSample = 40;

double SampleWidth(const LegendEntry& e) { return e.pen.style() == Qt::NoPen && !e.hollow_marker ? 0 : kSample + 8; }

double EntryWidth(const LegendEntry& e, const QFontMetricsF& metrics) {
  return SampleWidth(e) + metrics.horizontalAdvance(e.text);
}

// The text in lines of at most `width`, broken between words; only a single
// word wider than that is cut.
QStringList Wrap(const QString& text, const QFontMetricsF& metrics, double width) {
  QStringList lines;
  QString line;
  for (const QString& word : text.split(' ')) {
    if (word.isEmpty()) continue;
    const QString longer = line.isEmpty() ? word : line + ' ' + word;
    if (line.isEmpty() || metrics.horizontalAdvance(longer) <= width) {
      line = longer;
    } else {
      lines << line;
      line = word;
    }
  }
  lines << line;
  for (QString& l : lines) l = metrics.elidedText(l, Qt::ElideRight, width);
  return lines;
}

// Places the legend in the area, row by row (across the bottom) or one entry
// a row (at the right); returns the height used. Draws only with a scene.
double PlaceLegend(const std::vector<LegendEntry>& entries, const QRectF& area, bool one_a_row,
                   QGraphicsScene* scene) {
  const QFont font = Font(kLegendFont);
  const QFontMetricsF metrics(font);
  double x = area.left(), y = area.top(), row_height = 0;
  for (const LegendEntry& e : entries) {
    const double width = std::min(EntryWidth(e, metrics), area.width());
    if (x > area.left() && (one_a_row || x + width > area.right())) {
      x = area.left();
      y += row_height;
      row_height = 0;
    }
    const QStringList lines = Wrap(e.text, metrics, area.right() - x - SampleWidth(e));
    row_height = std::max(row_height, kLegendRow + (lines.size() - 1) * kLegendLine);
    if (scene) {
      const double mid = y + kLegendRow / 2;
      double text_x = x;
      if (e.hollow_marker) {
        auto* dot = scene->addEllipse(x + kSample / 2 - 5, mid - 5, 10, 10, Pen(Qt::black, 1.5, Qt::SolidLine),
                                      QBrush(Qt::white));
        dot->setZValue(10);
        text_x += kSample + 8;
      } else if (e.pen.style() != Qt::NoPen) {
        QPainterPath sample;
        sample.moveTo(x, mid);
        sample.lineTo(x + kSample, mid);
        scene->addPath(sample, e.pen)->setZValue(10);
        if (e.line_markers) {
          for (double at : {x + 6, x + kSample - 6})
            scene->addEllipse(at - 3, mid - 3, 6, 6, QPen(Qt::NoPen), QBrush(e.pen.color()))->setZValue(10);
        }
        text_x += kSample + 8;
      }
      for (int k = 0; k < lines.size(); ++k) {
        auto* text = scene->addSimpleText(lines[k], font);
        text->setBrush(QColor("#303030"));
        text->setPos(text_x, mid - metrics.height() / 2 + k * kLegendLine);
        text->setZValue(10);
      }
    }
    x += width + 28;
  }
  return entries.empty() ? 0 : y + row_height - area.top();
}

// Writes each label just above the end of its line, right-aligned at the
// plot's right edge, moved apart where two would overlap.
void PlaceEndLabels(QChart* chart, const std::vector<EndLabel>& labels, QGraphicsScene& scene) {
  if (labels.empty()) return;
  const QFont font = Font(13, true);
  const QFontMetricsF metrics(font);
  const double height = metrics.height();
  const QRectF plot = chart->mapRectToScene(chart->plotArea());
  struct Placed {
    const EndLabel* label;
    double y;  // top of the text
  };
  std::vector<Placed> placed;
  for (const EndLabel& label : labels) {
    const QPointF at = chart->mapToScene(chart->mapToPosition(label.at, label.series));
    placed.push_back({&label, at.y() - height - 1});
  }
  std::sort(placed.begin(), placed.end(), [](const Placed& a, const Placed& b) { return a.y < b.y; });
  // Down the picture, each below the one above; then, from the bottom,
  // back up into the plot.
  for (std::size_t k = 0; k < placed.size(); ++k) {
    placed[k].y = std::max(placed[k].y, plot.top());
    if (k > 0) placed[k].y = std::max(placed[k].y, placed[k - 1].y + height);
  }
  for (std::size_t k = placed.size(); k-- > 0;) {
    const double limit = k + 1 < placed.size() ? placed[k + 1].y - height : plot.bottom() - height;
    placed[k].y = std::min(placed[k].y, limit);
  }
  for (const Placed& p : placed) {
    const double width = metrics.horizontalAdvance(p.label->text);
    // A white ground keeps the text legible over the grid and other lines.
    auto* ground = scene.addRect(plot.right() - width - 6, p.y, width + 4, height, QPen(Qt::NoPen), QBrush(Qt::white));
    ground->setOpacity(0.85);
    ground->setZValue(9);
    auto* text = scene.addSimpleText(p.label->text, font);
    text->setBrush(p.label->colour);
    text->setPos(plot.right() - width - 4, p.y);
    text->setZValue(10);
  }
}

// Lays the picture out and writes BASE.svg and BASE.png.
void Render(const Picture& picture, const ChartOptions& options, const std::string& base,
            std::vector<std::string>& written) {
  const double w = options.width, h = options.height;
  QGraphicsScene scene;
  scene.setSceneRect(0, 0, w, h);
  scene.setBackgroundBrush(Qt::white);

  QRectF charts(0, 0, w, h);
  if (!picture.legend.empty()) {
    if (picture.legend_right) {
      const QFontMetricsF metrics(Font(kLegendFont));
      double widest = 0;
      for (const LegendEntry& e : picture.legend) widest = std::max(widest, EntryWidth(e, metrics));
      const double width = std::min(widest + 16, w * 0.36);
      charts.setWidth(w - width);
      const double height = PlaceLegend(picture.legend, QRectF(0, 0, width - 16, h), true, nullptr);
      PlaceLegend(picture.legend, QRectF(w - width, std::max(0.0, (h - height) / 2), width - 16, h), true, &scene);
    } else {
      const QRectF area(16, 0, w - 32, h);
      const double height = PlaceLegend(picture.legend, area, false, nullptr);
      charts.setHeight(h - height - 14);
      PlaceLegend(picture.legend, QRectF(16, h - height - 8, w - 32, height), false, &scene);
    }
  }
  double total = 0;
  for (const Panel& panel : picture.panels) total += panel.weight;
  double left = charts.left();
  std::vector<std::pair<QChart*, std::vector<EndLabel>>> labelled;
  for (const Panel& panel : picture.panels) {
    std::vector<EndLabel> labels;
    QChart* chart = BuildPanel(panel, labels);
    scene.addItem(chart);
    const double width = charts.width() * panel.weight / total;
    chart->setGeometry(QRectF(left, charts.top(), width, charts.height()));
    left += width;
    labelled.emplace_back(chart, std::move(labels));
  }
  // Let the charts lay out their axes and series.
  for (int k = 0; k < 3; ++k) QCoreApplication::processEvents();
  for (const auto& [chart, labels] : labelled) PlaceEndLabels(chart, labels, scene);

  const QRectF area(0, 0, w, h);
  const std::string svg = base + ".svg";
  {
    QSvgGenerator generator;
    generator.setFileName(Text(svg));
    generator.setSize(QSize(options.width, options.height));
    generator.setViewBox(QRect(0, 0, options.width, options.height));
    generator.setTitle(picture.title);
    generator.setDescription("korva");
    QPainter painter;
    if (!painter.begin(&generator)) throw std::runtime_error("cannot write " + svg);
    scene.render(&painter, area, area);
    painter.end();
  }
  if (QFile(Text(svg)).size() <= 0) throw std::runtime_error("cannot write " + svg);
  written.push_back(svg);

  const std::string png = base + ".png";
  QImage image(options.width, options.height, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::white);
  {
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    scene.render(&painter, area, area);
  }
  if (!image.save(Text(png), "PNG")) throw std::runtime_error("cannot write " + png);
  written.push_back(png);
}

QString DepthTitle(const Run& run) {
  const QString unit = Text(run.units().length);
  if (run.elevation) return "Elevation (" + unit + ")";
  if (run.battered) return "Vertical depth below ground (" + unit + ")";
  return "Depth below ground (" + unit + ")";
}

void CapacityChart(const Run& run, const ChartOptions& options, const std::string& base,
                   std::vector<std::string>& written) {
  const plot::Units u = run.units();
  const QString name = Text(options.name);
  Picture picture;
  picture.title = name + ": capacity against depth";

  Panel total, parts;
  total.title = name + ": ultimate capacity";
  total.x_title = "Ultimate capacity (" + Text(u.force) + ")";
  parts.title = run.tension ? "Skin friction and self weight" : "Skin friction and end bearing";
  parts.x_title = "Force (" + Text(u.force) + ")";
  for (Panel* panel : {&total, &parts}) {
    // Depths grow downward; elevations fall downward as they are.
    panel->x_on_top = true;
    panel->y_title = DepthTitle(run);
    panel->y_reverse = !run.elevation;
    panel->y_from_zero = !run.elevation;
  }
  // Both panels over the same depths.
  Range depth;
  for (const plot::MethodTable& m : run.methods) {
    for (const plot::CapacityRow& row : m.rows) depth.Add(row.depth);
  }
  // Elevations leave room above the ground surface, which gets a line.
  if (run.elevation && !depth.Empty()) depth.Add(depth.hi + 0.04 * (depth.hi - depth.lo));
  total.y_range = parts.y_range = AxisRange(depth, !run.elevation);

  bool any_marked = false;
  for (std::size_t k = 0; k < run.methods.size(); ++k) {
    const plot::MethodTable& m = run.methods[k];
    const QColor colour = MethodColour(m.input_number, k);
    Line ultimate{Text(m.title), Pen(colour, 2.5, Qt::SolidLine), {}, false, true};
    Line skin{Text(m.title) + " skin friction", Pen(colour, 2.5, Qt::SolidLine), {}, false, false};
    Line bearing{Text(m.title) + " end bearing", Pen(colour, 2.5, Qt::DashLine), {}, false, false};
    for (std::size_t j = 0; j < m.rows.size(); ++j) {
      const plot::CapacityRow& row = m.rows[j];
      ultimate.points.push_back({row.ultimate, row.depth});
      skin.points.push_back({row.skin_friction, row.depth});
      bearing.points.push_back({row.end_bearing, row.depth});
      if (j < m.report_rows.size() && m.report_rows[j].unplugged) {
        parts.hollow.push_back({row.end_bearing, row.depth});
        any_marked = true;
      }
    }
    total.lines.push_back(ultimate);
    parts.lines.push_back(skin);
    parts.lines.push_back(bearing);
    picture.legend.push_back({Text(m.title), ultimate.pen});
  }
  const QColor grey("#505050");
  picture.legend.push_back({"skin friction (right)", Pen(grey, 2.5, Qt::SolidLine)});
  picture.legend.push_back({run.tension ? "self weight (right)" : "end bearing (right)", Pen(grey, 2.5, Qt::DashLine)});
  if (any_marked) {
    LegendEntry marker{"\"*\" in the table: tip resistance from the soil plug's friction (unplugged)", QPen(Qt::NoPen)};
    marker.hollow_marker = true;
    picture.legend.push_back(marker);
  }
  // Elevations: the ground surface, where the tables begin.
  const double ground = !run.methods.empty() && !run.methods[0].rows.empty() ? run.methods[0].rows[0].depth : kNaN;
  if (run.elevation && std::isfinite(ground)) {
    const QPen pen = Pen(QColor("#8B5A2B"), 1.5, Qt::SolidLine);
    for (Panel* panel : {&total, &parts}) {
      Range x;
      for (const Line& line : panel->lines) {
        for (const QPointF& p : line.points) x.Add(p.x());
      }
      panel->x_range = AxisRange(x, true);
      panel->lines.push_back({"ground surface", pen, {{panel->x_range.lo, ground}, {panel->x_range.hi, ground}}});
    }
    picture.legend.push_back({"ground surface, elevation " + Number(ground, 2) + " " + Text(u.length), pen});
  }
  picture.panels = {total, parts};
  Render(picture, options, base + "-capacity", written);
}

// Movements as the charts show them: inches, or millimetres for SI runs
// (the file has metres).
double ShownMovement(const Run& run, double movement) { return run.Movement(movement); }
QString MovementUnit(const Run& run) { return Text(run.units().movement); }

// Under tension the engine's tip term is the pile's self weight, not a tip
// resistance: the charts leave it out and say so.
const char* const kTensionNote = "tension: the tip bears nothing; the self weight that the engine takes as its tip "
                                 "term is not drawn";

void SettlementChart(const Run& run, const ChartOptions& options, const std::string& base,
                     std::vector<std::string>& written) {
  const plot::Units u = run.units();
  const QString name = Text(options.name);
  const QString force = Text(u.force);
  const std::string method = plot::MethodName(run.plot.load_transfer_method);
  Picture picture;
  picture.legend_right = true;
  Panel panel;
  panel.title = name + ": load against settlement";
  picture.title = panel.title;
  if (!method.empty()) picture.legend.push_back({"load transfer from " + Text(method) + ":", QPen(Qt::NoPen)});
  panel.x_title = "Load at the pile head (" + force + ")";
  // A pile in compression moves down and its curve grows downward; one in
  // tension is pulled up.
  panel.x_on_top = !run.tension;
  panel.y_title = QString(run.tension ? "Movement, upward (" : "Movement, downward (") + MovementUnit(run) + ")";
  panel.y_reverse = !run.tension;

  Line top{"pile head: top load against top movement", Pen(QColor("#0072B2"), 3, Qt::SolidLine), {{0, 0}}, true};
  Line tip{"pile tip: tip load against tip movement", Pen(QColor("#D55E00"), 2.5, Qt::DashLine), {{0, 0}}};
  Range load, movement;
  for (const plot::SettlementRow& row : run.plot.settlement) {
    top.points.push_back({row.top_load, ShownMovement(run, row.top_movement)});
    tip.points.push_back({row.tip_load, ShownMovement(run, row.tip_movement)});
  }
  if (run.tension) tip.points.clear();
  for (const Line* line : {&top, &tip}) {
    for (const QPointF& p : line->points) {
      load.Add(p.x());
      movement.Add(p.y());
    }
  }
  const plot::MethodTable* table = run.LoadTransferTable();
  const double ultimate = table && !table->rows.empty() ? table->rows.back().ultimate : kNaN;
  load.Add(ultimate);
  // The 10 % line comes into the picture when the curve ends not far short
  // of it.
  std::vector<std::pair<int, double>> criteria;
  if (run.diameter > 0) {
    for (int percent : {1, 10}) {
      // Diameters are in inches or millimetres, as the movements are shown.
      const double at = run.diameter * percent / 100.0;
      criteria.push_back({percent, at});
      if (at <= 2 * movement.hi) movement.Add(at);
    }
  }
  panel.x_range = AxisRange(load, true);
  panel.y_range = AxisRange(movement, true);
  panel.lines = {top};
  picture.legend.push_back({top.name, top.pen, true});
  if (run.tension) {
    picture.legend.push_back({kTensionNote, QPen(Qt::NoPen)});
  } else {
    panel.lines.push_back(tip);
    picture.legend.push_back({tip.name, tip.pen});
  }
  if (std::isfinite(ultimate)) {
    Line reference{"ultimate capacity at the tip: " + Number(ultimate, 1) + " " + force,
                   Pen(QColor("#B00020"), 2, Qt::DashDotLine), {{ultimate, panel.y_range.lo}, {ultimate, panel.y_range.hi}}};
    panel.lines.push_back(reference);
    picture.legend.push_back({reference.name, reference.pen});
  }
  for (const auto& [percent, at] : criteria) {
    const QString text = QString::number(percent) + " % of the " + (run.noncircular ? "equivalent " : "") +
                         "diameter: " + Number(at, 2) + " " + MovementUnit(run);
    const QPen pen = Pen(QColor("#606060"), 1.5, percent == 1 ? Qt::DotLine : Qt::DashLine);
    if (at > panel.y_range.hi) {
      picture.legend.push_back({text + " (beyond the curve)", QPen(Qt::NoPen)});
      continue;
    }
    panel.lines.push_back({text, pen, {{panel.x_range.lo, at}, {panel.x_range.hi, at}}});
    picture.legend.push_back({text, pen});
  }
  picture.panels = {panel};
  Render(picture, options, base + "-settlement", written);
}

void LoadDistributionChart(const Run& run, const ChartOptions& options, const std::string& base,
                           std::vector<std::string>& written) {
  const plot::Units u = run.units();
  const QString name = Text(options.name);
  Picture picture;
  picture.legend_right = true;
  Panel panel;
  panel.title = name + ": axial load along the pile for each load step";
  picture.title = panel.title;
  panel.x_title = "Axial load (" + Text(u.force) + ")";
  panel.x_on_top = true;
  panel.y_title = QString(run.battered ? "Vertical depth" : "Depth") + " below the pile head (" + Text(u.length) + ")";
  panel.y_reverse = true;
  picture.legend.push_back({"top load and movement of the step:", QPen(Qt::NoPen)});
  const auto& steps = run.plot.load_steps;
  for (std::size_t k = 0; k < steps.size() && k < run.plot.settlement.size(); ++k) {
    const auto& elements = steps[k];
    const plot::SettlementRow& row = run.plot.settlement[k];
    Line line{"", Pen(Ramp(k, steps.size()), 2, Qt::SolidLine), {}};
    // From the head down: the element lines run from the tip up. The tip
    // lies one printed spacing below the deepest line when two whole
    // spacings show it.
    for (auto it = elements.rbegin(); it != elements.rend(); ++it) line.points.push_back({it->load, it->depth});
    if (elements.size() >= 3) {
      const double spacing = elements[0].depth - elements[1].depth;
      if (spacing > 0) line.points.push_back({row.tip_load, elements[0].depth + spacing});
    }
    line.name = QString::number(row.top_load, 'g', 4) + " " + Text(u.force) + ", " +
                QString::number(ShownMovement(run, row.top_movement), 'g', 3) + " " + MovementUnit(run);
    panel.lines.push_back(line);
    picture.legend.push_back({line.name, line.pen});
  }
  picture.panels = {panel};
  Render(picture, options, base + "-load-distribution", written);
}

void TzChart(const Run& run, const ChartOptions& options, const std::string& base,
             std::vector<std::string>& written) {
  const plot::Units u = run.units();
  const QString name = Text(options.name);
  const bool requested = !run.plot.requested_curves.empty();
  const auto& curves = requested ? run.plot.requested_curves : run.plot.listed_curves;
  Picture picture;
  picture.title = name + ": load-transfer curves";

  Panel tz;
  tz.weight = 1.6;
  tz.title = requested ? name + ": t-z curves at the depths asked for" : name + ": t-z curves of the analysis";
  tz.x_title = "Pile movement (" + MovementUnit(run) + ")";
  tz.y_title = "Unit load transfer t (" + Text(u.transfer) + ")";
  Range movement, transfer;
  for (std::size_t k = 0; k < curves.size(); ++k) {
    const plot::TzCurve& c = curves[k];
    // Told apart by colour (dashed once the colours repeat) and by the
    // depth written where each curve leaves the picture.
    const QString depth = Number(c.depth, 2) + " " + Text(u.length);
    Line line{"depth " + depth, Pen(Distinct(k), 2, k < kDistinctColours ? Qt::SolidLine : Qt::DashLine), {}};
    line.end_label = depth;
    for (std::size_t p = 0; p < c.movement.size() && p < c.transfer.size(); ++p) {
      line.points.push_back({ShownMovement(run, c.movement[p]), run.Transfer(c.transfer[p])});
      transfer.Add(line.points.back().y());
      // The last point only carries the curve on to large movements: the
      // picture stops short of it, and the line runs out of the frame.
      if (p + 2 <= c.movement.size() || c.movement.size() == 1) movement.Add(line.points.back().x());
    }
    tz.lines.push_back(line);
    picture.legend.push_back({line.name, line.pen});
  }
  if (!movement.Empty()) movement.hi *= 1.1;
  tz.x_range = AxisRange(movement, true);
  tz.y_range = AxisRange(transfer, true);

  Panel tip;
  tip.title = "Tip q-w curve";
  tip.x_title = "Tip movement (" + MovementUnit(run) + ")";
  tip.y_title = "Tip load (" + Text(u.force) + ")";
  Line qw{"tip q-w curve", Pen(QColor("#D55E00"), 2.5, Qt::SolidLine), {}, true, false};
  for (const plot::TipPoint& p : run.plot.tip_curve) qw.points.push_back({ShownMovement(run, p.movement), p.load});
  tip.lines.push_back(qw);
  if (run.tension) {
    picture.panels = {tz};
    picture.legend.push_back({kTensionNote, QPen(Qt::NoPen)});
  } else {
    picture.panels = {tz, tip};
  }
  Render(picture, options, base + "-tz", written);
}

void DropQtChatter(QtMsgType type, const QMessageLogContext&, const QString& message) {
  if (type == QtCriticalMsg || type == QtFatalMsg) fprintf(stderr, "korva: Qt: %s\n", qPrintable(message));
}

}  // namespace

std::vector<std::string> WriteCharts(const plot::Run& run, const std::string& base, const ChartOptions& options) {
  // Drawn offscreen: no display is needed, whatever the environment has.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  qInstallMessageHandler(DropQtChatter);
  int argc = 1;
  char program[] = "korva";
  char* argv[] = {program, nullptr};
  QApplication app(argc, argv);

  std::vector<std::string> written;
  if (!run.methods.empty()) CapacityChart(run, options, base, written);
  if (!run.plot.settlement.empty()) {
    SettlementChart(run, options, base, written);
    LoadDistributionChart(run, options, base, written);
  }
  if (!run.plot.tip_curve.empty()) TzChart(run, options, base, written);
  qInstallMessageHandler(nullptr);
  return written;
}

}  // namespace korva::host
