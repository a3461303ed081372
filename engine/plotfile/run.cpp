// One run as the host shows it: the plot data file joined with the report,
// the console summary and the CSV tables.
#include "run.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <ostream>

namespace korva::plot {

namespace {

// Joins PlotData with ReportData into a Run and renders it as console summary lines and CSV
// tables. JoinRun copies the plot data but trusts the report only when it has the same number of
// tables and each table's rows agree within tolerance. In that case it takes titles, method
// numbers, extra columns and layout flags from the report; otherwise tables are named by position.
// The summary and both CSV writers read only from the joined Run and its unit helpers. Same treats
// NaN as equal only to NaN, and compares other values within 1e-6 relative, or 1e-6 absolute when
// |a| is below 1.
bool Same(double a, double b) {
  if (std::isnan(a) || std::isnan(b)) return std::isnan(a) && std::isnan(b);
  return std::fabs(a - b) <= 1e-6 * std::max(1.0, std::fabs(a));
}

// The report's table printed the same rows as the plot data file's.
bool Matches(const ReportTable& report, const std::vector<CapacityRow>& rows) {
  // ReportRow has no unit-friction column, so only the four columns both sides carry are compared.
  if (report.rows.size() != rows.size()) return false;
  for (std::size_t j = 0; j < rows.size(); ++j) {
    const ReportRow& r = report.rows[j];
    if (!Same(r.depth, rows[j].depth) || !Same(r.skin_friction, rows[j].skin_friction) ||
        !Same(r.end_bearing, rows[j].end_bearing) || !Same(r.ultimate, rows[j].ultimate))
      return false;
  }
  return true;
}

std::string Pad(const std::string& text, std::size_t width, bool right) {
  // Text already at or past the width is returned whole, not cut.
  if (text.size() >= width) return text;
  return right ? std::string(width - text.size(), ' ') + text : text + std::string(width - text.size(), ' ');
}

}  // namespace

std::string Fixed(double value, int decimals) {
  // Non-finite values and to_chars failures give an empty string, which becomes an empty CSV cell.
  if (!std::isfinite(value)) return "";
  char buffer[64];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
  if (ec != std::errc()) return "";
  std::string text(buffer, end);
  // A value that rounds to zero loses its sign: -0.004 at 2 decimals prints "-0.00" and becomes
  // "0.00".
  if (text.find_first_not_of("-0.") == std::string::npos && text[0] == '-') text.erase(0, 1);
  return text;
}

std::string Shortest(double value) {
  if (!std::isfinite(value)) return "";
  char buffer[64];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  if (ec != std::errc()) return "";
  return std::string(buffer, end);
}

Units Run::units() const {
  // Movements are shown in inches for English runs and millimetres for SI runs, matching Movement.
  if (plot.English()) return {"ft", "kips", "ksf", "in.", "in.", "ksf"};
  return {"m", "kN", "kPa", "mm", "mm", "kPa"};
}

double Run::Movement(double file_movement) const { return plot.English() ? file_movement : file_movement * 1000; }

double Run::Transfer(double file_transfer) const {
  // psi × 144 gives pounds per square foot, and / 1000 gives ksf, so 10 psi becomes 1.44 ksf.
  return plot.English() ? file_transfer * 144 / 1000 : file_transfer;  // psi to ksf
}

const MethodTable* Run::LoadTransferTable() const {
  for (const MethodTable& m : methods) {
    // input_number 0 marks a table not identified from the report, so it never matches. The result
    // is null when the method's table is unknown.
    if (m.input_number != 0 && m.input_number == plot.load_transfer_method) return &m;
  }
  return nullptr;
}

Run JoinRun(const PlotData& plot, const ReportData& report) {
  Run run;
  run.plot = plot;
  run.diameter = report.diameter;
  run.noncircular = report.noncircular;
  // An empty set of plot tables never counts as matched.
  run.report_matched = report.tables.size() == plot.tables.size() && !plot.tables.empty();
  for (std::size_t t = 0; run.report_matched && t < plot.tables.size(); ++t) {
    // A single mismatching table leaves report_matched false for the whole run, and the remaining
    // tables are not checked.
    run.report_matched = Matches(report.tables[t], plot.tables[t]);
  }
  for (std::size_t t = 0; t < plot.tables.size(); ++t) {
    MethodTable m;
    m.rows = plot.tables[t];
    if (run.report_matched) {
      const ReportTable& r = report.tables[t];
      m.title = r.title;
      // A title MethodTitle does not know keeps the report's text and input number 0.
      for (int k = 1; k <= 9; ++k) {
        if (MethodTitle(k) == r.title) {
          m.input_number = k;
          m.title = MethodName(k);
        }
      }
      m.report_rows = r.rows;
      m.long_rows = r.long_rows;
      // Each flag is set for the run when any matched table has it.
      run.battered = run.battered || r.battered;
      run.elevation = run.elevation || r.elevation;
      run.tension = run.tension || r.tension;
    } else {
      m.title = "table " + std::to_string(t + 1);
    }
    run.methods.push_back(std::move(m));
  }
  // The user-specified method's table keeps its depth headings when it
  // prints elevations: the values themselves tell, as they fall downward.
  if (!run.elevation && !plot.tables.empty() && plot.tables[0].size() >= 2) {
    // With elevations the tip row lies below the first row, so its value is smaller: 10.0 down to
    // -30.0 reads as elevation.
    run.elevation = plot.tables[0].back().depth < plot.tables[0].front().depth;
  }
  return run;
}

std::optional<double> LoadAtMovement(const std::vector<SettlementRow>& rows, double movement) {
  // Starts from an implied origin of zero load at zero movement and walks the rows in order. It
  // interpolates linearly in the first segment whose end reaches movement: rows (100, 0.5) and
  // (200, 1.5) give 150 at 1.0. A segment with no positive length returns that row's load. A
  // non-finite row before the target, or a target past the last row, gives no value.
  double load0 = 0, move0 = 0;
  for (const SettlementRow& row : rows) {
    const double load1 = row.top_load, move1 = row.top_movement;
    if (!std::isfinite(load1) || !std::isfinite(move1)) return std::nullopt;
    if (move1 >= movement) {
      if (move1 - move0 <= 0) return load1;
      return load0 + (load1 - load0) * (movement - move0) / (move1 - move0);
    }
    load0 = load1;
    move0 = move1;
  }
  return std::nullopt;
}

std::vector<std::string> SummaryLines(const Run& run) {
  std::vector<std::string> lines;
  const Units u = run.units();
  if (run.methods.empty()) {
    lines.push_back("no capacity tables in this run");
  } else {
    const std::vector<CapacityRow>& first = run.methods.front().rows;
    std::string where;
    // The tip is the last row of the first table.
    if (!first.empty()) {
      where = run.elevation ? "tip at elevation " + Fixed(first.back().depth, 2) + " " + u.length
                            : "tip " + Fixed(first.back().depth, 2) + " " + u.length + " below ground";
    }
    lines.push_back("capacity at the pile tip" + (where.empty() ? "" : " (" + where + ")") + ", in " + u.force +
                    ":");
    std::size_t width = 6;
    // The column is never narrower than the word "method".
    for (const MethodTable& m : run.methods) width = std::max(width, m.title.size());
    const char* skin = run.tension ? "total skin friction" : "skin friction";
    const char* bearing = run.tension ? "self weight" : "end bearing";
    lines.push_back("  " + Pad("method", width, false) + "  " + Pad("ultimate", 10, true) + "  " +
                    Pad(skin, 19, true) + "  " + Pad(bearing, 11, true));
    for (const MethodTable& m : run.methods) {
      if (m.rows.empty()) continue;
      const CapacityRow& tip = m.rows.back();
      lines.push_back("  " + Pad(m.title, width, false) + "  " + Pad(Fixed(tip.ultimate, 1), 10, true) + "  " +
                      Pad(Fixed(tip.skin_friction, 1), 19, true) + "  " + Pad(Fixed(tip.end_bearing, 1), 11, true));
    }
  }

  const std::string method = MethodName(run.plot.load_transfer_method);
  const std::string named = method.empty() ? "the load-transfer method" : method;
  if (run.plot.settlement.empty()) {
    lines.push_back("no load-settlement curve in this run: the load-transfer stage for " + named +
                    " wrote no rows (see the report)");
    return lines;
  }
  lines.push_back("load transfer from " + named + ", top load at a head movement of");
  // Written as !(x > 0) so that NaN also takes this branch.
  if (!(run.diameter > 0)) {
    lines.push_back("  1 % and 10 % of the diameter: the report gives no pile diameter");
    return lines;
  }
  // The file's movements are in inches (English) or metres (SI); SI
  // diameters are millimetres.
  const double to_movement = run.plot.English() ? 1.0 : 0.001;
  const std::string kind = run.noncircular ? "equivalent diameter" : "diameter";
  const SettlementRow& last = run.plot.settlement.back();
  for (int percent : {1, 10}) {
    const double d = run.diameter * percent / 100.0;
    const std::string at =
        "  " + std::to_string(percent) + " % of the " + kind + " (" + Fixed(d, 2) + " " + u.diameter + "): ";
    // d is in the shown diameter unit, and to_movement converts it to the file's unit: 1 % of 610
    // mm is 6.1 mm, looked up as 0.0061 m.
    const std::optional<double> load = LoadAtMovement(run.plot.settlement, d * to_movement);
    if (load) {
      lines.push_back(at + Fixed(*load, 1) + " " + u.force);
    } else {
      // The curve's end is shown in the summary's units, so SI metres are multiplied by 1000.
      const double end = run.plot.English() ? last.top_movement : last.top_movement * 1000;
      lines.push_back(at + "not reached (the curve ends at a head movement of " +
                      Fixed(end, run.plot.English() ? 3 : 2) + " " +
                      u.diameter + ")");
    }
  }
  return lines;
}

std::string CsvField(const std::string& text) {
  // A field is quoted only when it holds a comma, quote or line break, and inner quotes are
  // doubled: a"b becomes "a""b".
  if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
  std::string quoted = "\"";
  for (char c : text) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + "\"";
}

namespace {

void CsvRow(std::ostream& out, const std::vector<std::string>& fields) {
  for (std::size_t k = 0; k < fields.size(); ++k) {
    if (k > 0) out << ',';
    out << CsvField(fields[k]);
  }
  // Every row, the header included, ends with CRLF.
  out << "\r\n";
}

}  // namespace

void WriteCapacityCsv(const Run& run, std::ostream& out) {
  const Units u = run.units();
  // A pile-length column is written only when the report matched, because only then do report rows
  // exist to fill it.
  const bool pile_length = run.battered && run.report_matched;
  std::vector<std::string> header{"method"};
  if (pile_length) header.push_back("pile length below ground (" + u.length + ")");
  header.push_back(run.elevation ? "elevation (" + u.length + ")"
                                 : (run.battered ? "vertical depth below ground (" : "depth below ground (") +
                                       u.length + ")");
  header.push_back((run.tension ? "total skin friction (" : "skin friction (") + u.force + ")");
  header.push_back((run.tension ? "self weight (" : "end bearing (") + u.force + ")");
  header.push_back("ultimate capacity (" + u.force + ")");
  header.push_back("tip state");
  header.push_back("plug length (" + u.length + ")");
  header.push_back("unit side friction (" + u.stress + ")");
  CsvRow(out, header);
  for (const MethodTable& m : run.methods) {
    for (std::size_t j = 0; j < m.rows.size(); ++j) {
      const CapacityRow& row = m.rows[j];
      // Report rows line up with the plot rows by index. When the report did not match,
      // report_rows is empty and the extra cells stay blank.
      const ReportRow* extra = j < m.report_rows.size() ? &m.report_rows[j] : nullptr;
      std::vector<std::string> fields{m.title};
      if (pile_length) fields.push_back(extra ? Fixed(extra->pile_length, 2) : "");
      fields.push_back(Fixed(row.depth, 2));
      fields.push_back(Fixed(row.skin_friction, 1));
      fields.push_back(Fixed(row.end_bearing, 1));
      fields.push_back(Fixed(row.ultimate, 1));
      // Tip state and plug length come only from matched tables whose report printed long rows.
      const bool state = extra && m.long_rows;
      fields.push_back(state ? (extra->unplugged ? "unplugged" : "plugged") : "");
      fields.push_back(state ? Fixed(extra->plug_length, 2) : "");
      fields.push_back(Fixed(row.unit_friction, 3));
      CsvRow(out, fields);
    }
  }
}

void WriteSettlementCsv(const Run& run, std::ostream& out) {
  const Units u = run.units();
  // Under tension the engine's tip term is the pile's self weight.
  const std::string tip = run.tension ? "self weight at the tip (" : "tip load (";
  CsvRow(out, {"top load (" + u.force + ")", "top movement (" + u.movement + ")", tip + u.force + ")",
               "tip movement (" + u.movement + ")"});
  // Movements in millimetres for SI runs (the file has metres): twelve
  // significant digits drop what the scaling adds to the file's four.
  const auto movement = [&](double value) {
    if (run.plot.English()) return Shortest(value);
    char buffer[64];
    // The value is printed with 12 significant digits, read back, then written in shortest form. A
    // scaled product such as 12.299999999999999 therefore comes out as 12.3.
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, run.Movement(value), std::chars_format::general, 12);
    double rounded = 0;
    if (ec != std::errc() || std::from_chars(buffer, end, rounded).ec != std::errc()) return std::string();
    return Shortest(rounded);
  };
  for (const SettlementRow& row : run.plot.settlement) {
    CsvRow(out, {Shortest(row.top_load), movement(row.top_movement), Shortest(row.tip_load),
                 movement(row.tip_movement)});
  }
}

}  // namespace korva::plot
