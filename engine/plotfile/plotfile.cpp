// Reader of the plot data file.
#include "plotfile.h"

#include <charconv>
#include <cmath>
#include <fstream>
#include <istream>
#include <limits>
#include <sstream>

namespace korva::plot {

PlotFileError::PlotFileError(int line, const std::string& what)
    : std::runtime_error(line > 0 ? "line " + std::to_string(line) + ": " + what : what), line_(line) {}

bool ParseNumberField(const std::string& text, double& value) {
  if (text.empty()) return false;
  // A field made only of asterisks is a value that overflowed its column. It reads as NaN and
  // counts as parsed.
  if (text.find_first_not_of('*') == std::string::npos) {
    value = std::numeric_limits<double>::quiet_NaN();
    return true;
  }
  const char* begin = text.data();
  const char* end = begin + text.size();
  // from_chars refuses a leading '+', so it is skipped here. The fallback below also parses from
  // this begin.
  if (*begin == '+') ++begin;
  auto [at, ec] = std::from_chars(begin, end, value);
  // Accepted only when the whole field parsed to a finite value. "nan" or "inf" parse but are
  // refused here rather than falling through to the fallback.
  if (ec == std::errc() && at == end) return std::isfinite(value);
  // "0.123+100": an exponent of three digits drops the letter.
  const std::size_t sign = text.find_last_of("+-");
  // The sign must come after the first character and be followed by exactly three characters. For
  // "0.123+100" the sign sits at 5 in a size of 9, and 9 - 5 = 4.
  if (sign == std::string::npos || sign == 0 || text.size() - sign != 4) return false;
  double mantissa = 0;
  int exponent = 0;
  // The mantissa must fill everything before the sign in fixed notation. An 'E' or a second sign
  // therefore leaves m.ptr short and fails the check below.
  auto m = std::from_chars(begin, text.data() + sign, mantissa, std::chars_format::fixed);
  // A '+' before the exponent is skipped because from_chars refuses it. A '-' stays and makes the
  // exponent negative.
  const char* e_begin = text.data() + sign + (text[sign] == '+' ? 1 : 0);
  auto e = std::from_chars(e_begin, end, exponent);
  if (m.ec != std::errc() || m.ptr != text.data() + sign || e.ec != std::errc() || e.ptr != end)
    return false;
  // "0.123+100" gives 0.123 × 10^100 = 1.23e99. A product that overflows to infinity is refused by
  // isfinite.
  value = mantissa * std::pow(10.0, exponent);
  return std::isfinite(value);
}

namespace {

// A field is a run of non-whitespace characters. A blank or all-space line gives an empty vector,
// which is how Lines detects a line to skip.
std::vector<std::string> Split(const std::string& line) {
  std::vector<std::string> fields;
  std::istringstream in(line);
  std::string field;
  while (in >> field) fields.push_back(field);
  return fields;
}

// Builds the excerpt quoted in error messages: the first 60 characters, with control and non-ASCII
// bytes turned into '?', plus "..." when the line was cut.
std::string Shown(const std::string& line) {
  constexpr std::size_t kShown = 60;
  std::string text;
  for (char c : line.substr(0, kShown)) {
    text += (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7f) ? '?' : c;
  }
  if (line.size() > kShown) text += "...";
  return text;
}

// The file as numbered lines, read one at a time with one line of look-ahead.
class Lines {
 public:
  // Reading the first line here gives callers a current line at once. For an empty or all-blank
  // stream, AtEnd is already true.
  explicit Lines(std::istream& in) : in_(in) { Advance(); }

  bool AtEnd() const { return at_end_; }
  int Number() const { return number_; }
  // The fields of the current line.
  const std::vector<std::string>& Fields() const { return fields_; }
  const std::string& Text() const { return text_; }
  void Advance() {
    // Blank lines carry nothing; a trailing one is common in edited files.
    do {
      if (!std::getline(in_, text_)) {
        at_end_ = true;
        fields_.clear();
        // The line number still advances at the end, so an end-of-file error names the line after
        // the last one read. Because blank lines are counted too, numbers match the file's own
        // lines.
        ++number_;
        return;
      }
      ++number_;
      // Drops the CR of a CRLF ending, so text_ holds the line as written.
      if (!text_.empty() && text_.back() == '\r') text_.pop_back();
      fields_ = Split(text_);
    } while (fields_.empty());
  }

  // Always throws. The message either quotes the current line through Shown or says the end of the
  // file was reached.
  [[noreturn]] void Fail(const std::string& expected) const {
    if (at_end_) throw PlotFileError(number_, "expected " + expected + ", found the end of the file");
    throw PlotFileError(number_, "expected " + expected + ", found \"" + Shown(text_) + "\"");
  }

  // The current line as exactly n numbers; fails naming what was expected.
  std::vector<double> Numbers(std::size_t n, const std::string& expected) {
    // The field count is checked before any parsing, so a short line never indexes past fields_.
    // The line is consumed only once every field has parsed.
    if (at_end_ || fields_.size() != n) Fail(expected);
    std::vector<double> values(n);
    for (std::size_t k = 0; k < n; ++k) {
      if (!ParseNumberField(fields_[k], values[k])) Fail(expected);
    }
    Advance();
    return values;
  }

  // The current line as one count, 0 or more.
  int Count(const std::string& expected) {
    if (at_end_ || fields_.size() != 1) Fail(expected);
    int value = 0;
    const std::string& f = fields_[0];
    auto [at, ec] = std::from_chars(f.data(), f.data() + f.size(), value);
    // Refuses trailing characters such as "3x", an int overflow and negative counts.
    if (ec != std::errc() || at != f.data() + f.size() || value < 0) Fail(expected);
    Advance();
    return value;
  }

  // A count line is recognised only by having a single field. Its value is checked later, by
  // Count.
  bool IsCountLine() const { return !at_end_ && fields_.size() == 1; }

 private:
  std::istream& in_;
  std::string text_;
  std::vector<std::string> fields_;
  int number_ = 0;
  bool at_end_ = false;
};

// ok is false for empty text, a trailing character or an overflow. Negative values pass, and
// callers range-check them.
int ParseInt(const std::string& text, bool& ok) {
  int value = 0;
  auto [at, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  ok = ec == std::errc() && at == text.data() + text.size();
  return value;
}

// Each curve needs its own header line plus one line per point. A count far larger than the file
// holds therefore fails at the end of the file instead of reading further.
std::vector<TzCurve> ReadCurves(Lines& lines, int count, const char* what) {
  std::vector<TzCurve> curves;
  for (int k = 1; k <= count; ++k) {
    const std::string header = "the header of " + std::string(what) + " t-z curve " + std::to_string(k) +
                               " of " + std::to_string(count) +
                               " (curve number, number of points, depth)";
    if (lines.AtEnd() || lines.Fields().size() != 3) lines.Fail(header);
    TzCurve curve;
    bool ok_number = false, ok_points = false;
    curve.number = ParseInt(lines.Fields()[0], ok_number);
    const int points = ParseInt(lines.Fields()[1], ok_points);
    // A negative point count is refused. A count of zero gives a curve with no points and reads no
    // point lines.
    if (!ok_number || !ok_points || points < 0 || !ParseNumberField(lines.Fields()[2], curve.depth))
      lines.Fail(header);
    lines.Advance();
    // Point messages name the curve by the number read from its header, not by its position k.
    for (int p = 1; p <= points; ++p) {
      const auto v = lines.Numbers(2, "point " + std::to_string(p) + " of " + std::to_string(points) +
                                          " of t-z curve " + std::to_string(curve.number) +
                                          " (load transfer, pile movement)");
      curve.transfer.push_back(v[0]);
      curve.movement.push_back(v[1]);
    }
    curves.push_back(std::move(curve));
  }
  return curves;
}

}  // namespace

PlotData ReadPlotData(std::istream& in) {
  Lines lines(in);
  PlotData data;
  {
    const std::string expected =
        "the header of four integers (tables, rows per table, unit system, load-transfer method)";
    if (lines.AtEnd() || lines.Fields().size() != 4) lines.Fail(expected);
    int values[4];
    for (int k = 0; k < 4; ++k) {
      bool ok = false;
      values[k] = ParseInt(lines.Fields()[k], ok);
      if (!ok) lines.Fail(expected);
    }
    // Only the two counts are range-checked. The unit system and method number are stored as read.
    if (values[0] < 0 || values[1] < 0) lines.Fail(expected + " with counts of 0 or more");
    // Every table holds at least the row of the ground surface, so that each
    // table counted takes a line of the file: no count reaches past what the
    // file can hold.
    if (values[0] > 0 && values[1] == 0)
      lines.Fail(expected + ", with at least one row in each of the " + std::to_string(values[0]) + " tables");
    data.table_count = values[0];
    data.rows_per_table = values[1];
    data.unit_system = values[2];
    data.load_transfer_method = values[3];
    lines.Advance();
  }

  // Reads table_count × rows_per_table rows of five numbers, one vector per table, in file order.
  for (int t = 1; t <= data.table_count; ++t) {
    std::vector<CapacityRow> rows;
    for (int j = 1; j <= data.rows_per_table; ++j) {
      const auto v = lines.Numbers(
          5, "row " + std::to_string(j) + " of " + std::to_string(data.rows_per_table) + " of capacity table " +
                 std::to_string(t) + " of " + std::to_string(data.table_count) +
                 " (depth, skin friction, end bearing, ultimate capacity, unit side friction)");
      rows.push_back({v[0], v[1], v[2], v[3], v[4]});
    }
    data.tables.push_back(std::move(rows));
  }
  // A file that ends right after the capacity rows is a complete run without load transfer.
  if (lines.AtEnd()) return data;

  const int count = lines.Count("the number of t-z curves after the capacity tables");
  // These curves are stored in one of two places. Which one depends on whether anything follows
  // them.
  std::vector<TzCurve> curves = ReadCurves(lines, count, "listed");
  // Without the tip curve these were the curves asked for by depth: the
  // load-transfer stage itself wrote nothing.
  if (lines.AtEnd()) {
    data.requested_curves = std::move(curves);
    return data;
  }
  // Any line after the first curves means the load-transfer stage wrote output, so exactly
  // kTipPoints tip points must come next.
  data.has_load_transfer = true;
  data.listed_curves = std::move(curves);
  constexpr int kTipPoints = 10;
  for (int p = 1; p <= kTipPoints; ++p) {
    const auto v = lines.Numbers(2, "tip curve point " + std::to_string(p) + " of " +
                                        std::to_string(kTipPoints) + " (tip load, tip movement)");
    data.tip_curve.push_back({v[0], v[1]});
  }

  std::vector<ElementLine> elements;
  // Element lines are the run of three-field lines. The loop stops at the first line with a
  // different width.
  while (!lines.AtEnd() && lines.Fields().size() == 3) {
    const auto v = lines.Numbers(3, "an element line (depth, top load, top movement)");
    elements.push_back({v[0], v[1], v[2]});
  }
  // Kept so that an uneven split reported below points at the line that ended the element lines.
  const int first_row = lines.Number();
  while (!lines.AtEnd() && lines.Fields().size() == 4) {
    const auto v = lines.Numbers(4, "a load-settlement row (top load, top movement, tip load, tip movement)");
    data.settlement.push_back({v[0], v[1], v[2], v[3]});
  }
  const std::size_t steps = data.settlement.size();
  // The element lines must split evenly among the settlement rows. With 3 rows, 12 element lines
  // give 4 per step while 10 fail. Element lines with no settlement rows also fail.
  if (steps == 0 ? !elements.empty() : elements.size() % steps != 0) {
    throw PlotFileError(first_row, std::to_string(elements.size()) + " element lines before this line do not divide into " +
                                       std::to_string(steps) + " load steps of the same length");
  }
  if (steps > 0) {
    // Step k takes the consecutive slice of elements from index k × per_step up to (k + 1) ×
    // per_step, in file order.
    const std::size_t per_step = elements.size() / steps;
    for (std::size_t k = 0; k < steps; ++k) {
      data.load_steps.emplace_back(elements.begin() + k * per_step, elements.begin() + (k + 1) * per_step);
    }
  }

  // An optional single-field line starts the curves asked for by depth.
  if (lines.IsCountLine()) {
    const int requested = lines.Count("the number of t-z curves asked for by depth");
    data.requested_curves = ReadCurves(lines, requested, "requested");
  }
  // Anything still left is an error. The message lists what could have come next, depending on
  // whether settlement rows were read.
  if (!lines.AtEnd()) {
    lines.Fail(steps == 0 ? "an element line, a load-settlement row or the end of the file"
                          : "a load-settlement row, the number of t-z curves asked for by depth "
                            "or the end of the file");
  }
  return data;
}

PlotData ReadPlotFile(const std::string& path) {
  // Binary mode keeps CR characters, which Lines strips, so CRLF and LF files read the same.
  std::ifstream in(path, std::ios::binary);
  if (!in) throw PlotFileError(0, "cannot open the plot data file " + path);
  return ReadPlotData(in);
}

}  // namespace korva::plot
