// What the host reads from a KORVA report beside the plot data file.
#include "report.h"

#include <fstream>
#include <istream>
#include <sstream>

#include "plotfile.h"

namespace korva::plot {

namespace {

// Scans a text report line by line for the pile diameter and for the capacity tables printed after
// the "* COMPUTATION RESULT *" line. Before that line only the diameter lines count. After it, a
// title box (a star rule followed by a starred line of the same length) opens a table. The text
// lines after the box collect as headings that set the column layout, and numeric rows fill the
// table until a text line or an unknown layout ends it. Reading stops at "NOTES:" or the
// load-distribution line. Nothing here throws on unexpected text; such text only yields fewer
// tables or rows.
std::string Trim(const std::string& text) {
  const auto first = text.find_first_not_of(" \t\r");
  if (first == std::string::npos) return "";
  const auto last = text.find_last_not_of(" \t\r");
  return text.substr(first, last - first + 1);
}

bool IsStarRule(const std::string& trimmed) {
  // A run of fewer than three asterisks is not a rule.
  return trimmed.size() >= 3 && trimmed.find_first_not_of('*') == std::string::npos;
}

// "*  API RP-2A (2010)  *" after a rule of as many stars: the title text.
bool TitleOf(const std::string& previous, const std::string& trimmed, std::string& title) {
  // previous is the trimmed line before this one. Requiring equal lengths pairs a title line with
  // the rule directly above it.
  if (!IsStarRule(previous) || previous.size() != trimmed.size() || trimmed.size() < 3) return false;
  if (trimmed.front() != '*' || trimmed.back() != '*') return false;
  title = Trim(trimmed.substr(1, trimmed.size() - 2));
  // A starred line with only asterisks inside, such as a second rule, gives no title.
  return !title.empty() && title.find_first_not_of('*') != std::string::npos;
}

// A table row: at least four number fields; the end-bearing field may carry
// the "*" tip marker.
bool RowFields(const std::string& line, std::vector<double>& values, int& marked) {
  std::istringstream in(line);
  std::string field;
  values.clear();
  marked = -1;
  while (in >> field) {
    double v = 0;
    // A trailing '*' on a field that also holds other characters is the tip marker, and at most
    // one is allowed per row. Its index is kept so the caller can check the column. A field of
    // only asterisks is left whole and reads as NaN.
    if (field.size() > 1 && field.back() == '*' && field.find_first_not_of('*') != std::string::npos) {
      if (marked >= 0) return false;
      marked = static_cast<int>(values.size());
      field.pop_back();
    }
    if (!ParseNumberField(field, v)) return false;
    values.push_back(v);
  }
  return values.size() >= 4;
}

double NumberAfterEquals(const std::string& line) {
  const auto eq = line.find('=');
  if (eq == std::string::npos) return 0;
  std::istringstream in(line.substr(eq + 1));
  std::string field;
  double v = 0;
  // v == v is false only for NaN, so an asterisk field gives 0, the same as a missing number.
  if (in >> field && ParseNumberField(field, v) && v == v) return v;
  return 0;
}

}  // namespace

std::string MethodTitle(int input_number) {
  // Titles are matched against the report's boxes character for character, so they keep the
  // report's spelling.
  switch (input_number) {
    case 1: return "FED. HWY. METHOD";
    case 2: return "ARMY CORPS METHOD";
    case 3: return "LAMBDA 2 METHOD";
    case 4: return "API RP-2A (2010)";
    case 5: return "GENERAL METHOD";
    case 6: return "NORWEIGIAN GEOTECHNICAL INSTITUTE (NGI) METHOD";
    case 7: return "IMPERIAL COLLEGE (MTD) METHOD";
    case 8: return "FUGRO 2004 (FUGRO) METHOD";
    case 9: return "UNIV. OF WESTERN AUSTRALIA (UWA) METHOD";
    default: return "";
  }
}

std::string MethodName(int input_number) {
  if (input_number == 6) return "NORWEGIAN GEOTECHNICAL INSTITUTE (NGI) METHOD";
  return MethodTitle(input_number);
}

ReportData ReadReport(std::istream& in) {
  ReportData data;
  std::string line, previous;
  bool results = false;
  ReportTable* table = nullptr;  // the table whose headings or rows are being read
  std::string headings;
  bool in_rows = false;
  std::vector<double> values;
  int marked = -1;
  while (std::getline(in, line)) {
    const std::string trimmed = Trim(line);
    if (!results) {
      if (trimmed.rfind("- OUTSIDE DIAMETER, OD", 0) == 0) data.diameter = NumberAfterEquals(trimmed);
      if (trimmed.rfind("- PERIMETER OF PILE", 0) == 0) {
        // Dividing the perimeter by 3.1416 gives the diameter of a circle with that perimeter: a
        // perimeter of 62.832 gives 20.
        data.diameter = NumberAfterEquals(trimmed) / 3.1416;
        data.noncircular = true;
      }
      if (trimmed == "* COMPUTATION RESULT *") results = true;
      previous = trimmed;
      continue;
    }
    // Both stop markers end the whole scan, including any table still open.
    if (trimmed == "NOTES:" || trimmed.find("COMPUTE LOAD-DISTRIBUTION") != std::string::npos) break;

    std::string title;
    // Titles are tested before rows, so a new box opens a new table even while rows are being
    // read.
    if (TitleOf(previous, trimmed, title)) {
      data.tables.push_back({});
      table = &data.tables.back();
      table->title = title;
      headings.clear();
      in_rows = false;
    } else if (table != nullptr && RowFields(line, values, marked)) {
      if (!in_rows) {
        in_rows = true;
        // The layout flags are set once, from the headings gathered before the first row.
        const bool pile_length = headings.find("PILE LENGTH") != std::string::npos;
        table->elevation = headings.find("ELEVATION") != std::string::npos;
        // A leading pile-length column is assumed when the headings say DEPTH, or when they show
        // both PILE LENGTH and ELEVATION.
        table->battered = headings.find("DEPTH") != std::string::npos || (pile_length && table->elevation);
        table->long_rows = headings.find("PLUG") != std::string::npos;
        table->tension = headings.find("SELF") != std::string::npos;
      }
      // The expected width is 4, plus 1 for a pile-length column and 1 for a plug column, so
      // battered long rows take 6. The tip marker is allowed only in the end-bearing column: index
      // 3 when battered, else 2.
      const std::size_t expected = 4 + (table->battered ? 1 : 0) + (table->long_rows ? 1 : 0);
      const int bearing = table->battered ? 3 : 2;
      if (values.size() != expected || (marked >= 0 && marked != bearing)) {
        table = nullptr;  // a layout this reader does not know: the table ends here
      } else {
        ReportRow row;
        std::size_t k = 0;
        if (table->battered) row.pile_length = values[k++];
        row.depth = values[k++];
        // For a vertical pile the depth column also serves as the pile length.
        if (!table->battered) row.pile_length = row.depth;
        row.skin_friction = values[k++];
        row.end_bearing = values[k++];
        row.ultimate = values[k++];
        if (table->long_rows) row.plug_length = values[k++];
        row.unplugged = marked == bearing;
        table->rows.push_back(row);
      }
    } else if (table != nullptr) {
      // A text line after rows closes the table. Before any rows, each line that is not a star
      // rule is added to the headings.
      if (in_rows) {
        table = nullptr;
      } else if (!IsStarRule(trimmed)) {
        headings += " " + trimmed;
      }
    }
    previous = trimmed;
  }
  return data;
}

ReportData ReadReportFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return {};
  return ReadReport(in);
}

}  // namespace korva::plot
