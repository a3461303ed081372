// The capacity tables of the report and the capacity rows of the plot data
// file.
#include "tables.h"

#include <cmath>

#include "capacity.h"
#include "fieldformat.h"
#include "method_numbers.h"

namespace korva {

namespace {

// Width of the heading field that CentredHeadingLine fills; with its 5 leading blanks every
// heading line is 83 characters, and FieldHeadingLine makes its lines the same width.
constexpr int kHeadingWidth = 78;

// The three heading lines of one table column: first word, second word, unit label.
struct Column {
  std::string first, second, unit;
};

// Anything under 1e-10 counts as vertical. A battered pile gets an extra pile-length column,
// because length along the shaft and vertical depth then differ.
bool Battered(const AnalysisRecord& r) { return std::fabs(r.batter_angle) >= 1e-10f; }

// The column order must match the row layouts in PrintCapacityTable and the fields of RowFields,
// since the headings are placed by index. For example, a vertical compression pile without long
// rows has 4 columns, and a battered long-row pile has 6.
std::vector<Column> Columns(const AnalysisRecord& r) {
  const std::string length = fmt::TrimRight(r.length_unit_label);
  const std::string force = fmt::TrimRight(r.force_unit_label);
  std::vector<Column> columns;
  const bool elevation = r.elevation_output == 1;
  if (Battered(r)) {
    columns.push_back({"PILE LENGTH", "BELOW GND.", length});
    columns.push_back(elevation ? Column{"ELEVATION", "", length}
                                : Column{"DEPTH", "BELOW GND.", length});
  } else {
    columns.push_back(elevation ? Column{"ELEVATION", "", length}
                                : Column{"PILE LENGTH", "BELOW GND.", length});
  }
  if (r.tension_loading == 1) {
    columns.push_back({"TOTAL SKIN", "FRICTION", force});
    columns.push_back({"SELF", "WEIGHT", force});
    columns.push_back({"ULTIMATE", "CAPACITY", force});
  } else {
    columns.push_back({"SKIN", "FRICTION", force});
    columns.push_back({"END", "BEARING", force});
    columns.push_back({"ULTIMATE", "CAPACITY", force});
    if (LongRows(r)) columns.push_back({"PLUG", "LENGTH", length});
  }
  return columns;
}

// The number fields of a method table's rows, left to right, as the row
// writer of PrintCapacityTable lays them out.
std::vector<HeadingField> RowFields(const AnalysisRecord& r) {
  // Traced for a vertical pile with short rows: field(4,7) starts at 16 and ends before 23, then
  // 32, 48 and 63. These are exactly the columns where row.x(11).x(4).f(depth,7,2).x(9)... writes
  // its numbers.
  std::vector<HeadingField> fields;
  // Columns are 1-based, so after x(11) the first printable column is 12. Each field(gap, width)
  // skips gap blanks, records the start column and then advances past width characters.
  int next = 12;  // rows start with 11 blanks
  auto field = [&](int gap, int width) {
    next += gap;
    fields.push_back({next, width});
    next += width;
  };
  const bool battered = Battered(r);
  if (LongRows(r)) {
    if (battered) field(0, 7);
    field(battered ? 6 : 0, 7);
    field(6, 8);
    field(6, 8);
    field(4, 9);  // the tip marker and 3 blanks
    field(3, 9);
  } else if (battered) {
    field(0, 7);
    field(6, 7);
    field(6, 8);
    field(6, 8);
    field(4, 9);
  } else {
    field(4, 7);
    field(9, 8);
    field(8, 8);
    field(7, 9);
  }
  return fields;
}

}  // namespace

std::vector<int> PrintedNodes(int node_count, int printing_increment) {
  std::vector<int> nodes;
  // The counter starts one short of the increment, so node 1 is always due. With 10 nodes and
  // increment 3 the nodes are 1, 4, 7 and 10; with 9 nodes they are 1, 4, 7 and 9, the last node
  // being added even when it is not due. A node_count of 0 gives an empty list.
  int counter = printing_increment - 1;
  for (int j = 1; j <= node_count; ++j) {
    ++counter;
    bool due = counter == printing_increment;
    if (due) counter = 0;
    if (due || j == node_count) nodes.push_back(j);
  }
  return nodes;
}

std::string CentredHeadingLine(const std::vector<std::string>& words) {
  std::string field(kHeadingWidth, ' ');
  const int n = static_cast<int>(words.size());
  // For 4 words, 78 / 5 = 15.6 rounds to 16, so the word centres fall at 16, 32, 48 and 64 within
  // the field.
  const int slot = static_cast<int>(std::lround(static_cast<double>(kHeadingWidth) / (n + 1)));
  for (int k = 1; k <= n; ++k) {
    const std::string& word = words[k - 1];
    const int length = static_cast<int>(word.size());
    // An 8-letter word in slot 2 starts at 32 - 4 = 28. Starts are clamped at 1, and characters
    // past 78 are dropped. A later word can overwrite an earlier one where they overlap.
    int start = k * slot - length / 2;  // 1-based position of the first character
    if (start < 1) start = 1;
    for (int c = 0; c < length && start - 1 + c < kHeadingWidth; ++c) {
      field[start - 1 + c] = word[c];
    }
  }
  return std::string(5, ' ') + field;
}

// Checks the same slot arithmetic as CentredHeadingLine against the row fields. For a battered
// long-row pile (slot 11), the fourth centre at 49 falls before that field's start at 52, so the
// check fails.
bool CentringFitsFields(const std::vector<HeadingField>& fields) {
  const int n = static_cast<int>(fields.size());
  const int slot = static_cast<int>(std::lround(static_cast<double>(kHeadingWidth) / (n + 1)));
  for (int k = 1; k <= n; ++k) {
    // The 5 blanks that CentredHeadingLine puts before its field shift field position p to line
    // column 5 + p.
    const int centre = 5 + k * slot;  // column of the line
    if (centre < fields[k - 1].start || centre >= fields[k - 1].start + fields[k - 1].width)
      return false;
  }
  return true;
}

std::string FieldHeadingLine(const std::vector<std::string>& words,
                             const std::vector<HeadingField>& fields) {
  std::string line(5 + kHeadingWidth, ' ');
  for (std::size_t k = 0; k < words.size() && k < fields.size(); ++k) {
    const std::string& word = words[k];
    const int length = static_cast<int>(word.size());
    // Centred on the field; a word longer than its field overhangs both
    // sides, one more character on the left when the overhang is odd.
    const int spare = fields[k].width - length;
    // Field starts are already line columns, so no offset is added. For example, "PILE LENGTH" (11
    // characters) on a 7-wide field gives spare -4 and starts 2 columns early. A 10-character word
    // gives spare -3 and also starts 2 columns early, overhanging 2 on the left and 1 on the
    // right. Words beyond the number of fields are ignored.
    int start = fields[k].start + (spare >= 0 ? spare / 2 : -((1 - spare) / 2));
    if (start < 1) start = 1;
    for (int c = 0; c < length && start - 1 + c < static_cast<int>(line.size()); ++c) {
      line[start - 1 + c] = word[c];
    }
  }
  return line;
}

// The title's own length sets the width of the asterisk box drawn above and below it.
std::string MethodTitle(int method) {
  switch (method) {
    case kFhwa: return "*  FED. HWY. METHOD  *";
    case kUsace: return "* ARMY CORPS METHOD  *";
    case kLambda: return "*  LAMBDA 2 METHOD   *";
    case kApi: return "*  API RP-2A (2010)  *";
    case kNgi: return "*  NORWEIGIAN GEOTECHNICAL INSTITUTE (NGI) METHOD  *";
    case kIcp: return "*  IMPERIAL COLLEGE (MTD) METHOD  *";
    case kFugro: return "*    FUGRO 2004 (FUGRO) METHOD    *";
    case kUwa: return "*  UNIV. OF WESTERN AUSTRALIA (UWA) METHOD  *";
    default: return "";
  }
}

bool LongRows(const AnalysisRecord& r) {
  // Long rows need all four: a nonzero inside diameter, a tip that is not closed, plug_option 0,
  // and a load that is not tension.
  return !(r.inside_diameter < 1e-10f || r.tip_closure == 1 || r.plug_option != 0 ||
           r.tension_loading == 1);
}

int PlotTableCount(const AnalysisRecord& r) {
  int count = 0;
  // Method slots 1 to 5 are always counted when flagged; slots 6 to 9 count only when
  // cpt_methods_active is 1.
  for (int m = 1; m <= 5; ++m) count += r.method_flags[m] == 1 ? 1 : 0;
  if (r.cpt_methods_active == 1) {
    for (int m = 6; m <= 9; ++m) count += r.method_flags[m] == 1 ? 1 : 0;
  }
  return count;
}

void WritePlotHeader(const AnalysisRecord& r, int table_count, std::ostream& plot) {
  // The row count follows the PrintedNodes rule over NodeCount(r) with the table's printing
  // increment.
  int rows = static_cast<int>(PrintedNodes(NodeCount(r), r.printing_increment).size());
  fmt::Put(plot, fmt::Line().list(table_count).list(rows).list(r.unit_system).list(r.load_transfer_method));
}

namespace {

void WritePlotRow(const AnalysisRecord& r, int method, int j, double depth, std::ostream& plot) {
  // Each value is preceded by 2 blanks. The last value, limited unit friction with 3 decimals,
  // appears only in the plot file, not in the report.
  fmt::Put(plot, fmt::Line().x(2).f(depth, 7, 2).x(2).f(r.reported_side_resistance[method][j], 8, 1)
                     .x(2).f(r.end_bearing[method][j], 8, 1).x(2)
                     .f(r.ultimate_capacity[method][j], 9, 1).x(2)
                     .f(r.limited_unit_friction[method][j], 9, 3));
}

// The depth column of node j: vertical depth, or the elevation.
double DepthColumn(const AnalysisRecord& r, int j) {
  const double depth = NodeDepth(r, j);
  // For example, a ground elevation of 100 and a depth of 25 print as 75.
  return r.elevation_output == 1 ? r.ground_elevation - depth : depth;
}

// The GENERAL method's table has fixed headings.
void PrintGeneralTable(const AnalysisRecord& r, std::ostream& report, std::ostream& plot) {
  for (int i = 0; i < 3; ++i) fmt::Put(report, "");
  fmt::Put(report, fmt::Line().x(29).rep('*', 18));
  fmt::Put(report, fmt::Line().x(29).a("* GENERAL METHOD *"));
  fmt::Put(report, fmt::Line().x(29).rep('*', 18));
  fmt::Put(report, "");
  const bool battered = Battered(r);
  const bool tension = r.tension_loading == 1;
  // The labels are used as stored, without the TrimRight applied in Columns, so trailing blanks
  // stay in the fixed heading lines.
  const std::string& length = r.length_unit_label;
  const std::string& force = r.force_unit_label;
  if (battered) {
    fmt::Put(report, fmt::Line().x(10).a(tension
        ? "PILE LENGTH      DEPTH         SKIN          SELF      ULTIMATE"
        : "PILE LENGTH      DEPTH         SKIN          END       ULTIMATE"));
    fmt::Put(report, fmt::Line().x(10).a(tension
        ? "BELOW GND.    BELOW GND.    FRICTION        WEIGHT     CAPACITY"
        : "BELOW GND.    BELOW GND.    FRICTION        BEARING    CAPACITY"));
    fmt::Put(report, fmt::Line().x(14).a(length).x(10).a(length).x(10).a(force).x(11).a(force)
                         .x(10).a(force));
  } else {
    fmt::Put(report, fmt::Line().x(10).a(tension
        ? "   PILE          SKIN          SELF      ULTIMATE"
        : "   PILE          SKIN          END       ULTIMATE"));
    fmt::Put(report, fmt::Line().x(10).a(tension
        ? "PENETRATION   FRICTION        WEIGHT     CAPACITY"
        : "PENETRATION   FRICTION       BEARING     CAPACITY"));
    fmt::Put(report, fmt::Line().x(14).a(length).x(10).a(force).x(11).a(force).x(10).a(force));
  }
  for (int j : PrintedNodes(r.node_count, r.printing_increment)) {
    const double depth = DepthColumn(r, j);
    fmt::Line row;
    row.x(11);
    // Length along the shaft: node 1 is 0, and with a 1 ft increment node 11 is 10 ft.
    if (battered) row.f((j - 1) * r.length_increment, 7, 2).x(6);
    row.f(depth, 7, 2).x(6).f(r.reported_side_resistance[kGeneral][j], 8, 1).x(6)
        .f(r.end_bearing[kGeneral][j], 8, 1).x(4)
        .f(r.ultimate_capacity[kGeneral][j], 9, 1);
    fmt::Put(report, row);
    WritePlotRow(r, kGeneral, j, depth, plot);
  }
}

}  // namespace

void PrintCapacityTable(const AnalysisRecord& r, int method, std::ostream& report,
                        std::ostream& plot) {
  if (method == kGeneral) {
    PrintGeneralTable(r, report, plot);
    return;
  }
  const std::string title = MethodTitle(method);
  for (int i = 0; i < 4; ++i) fmt::Put(report, "");
  // The title box starts at column 29 and is as wide as the title.
  fmt::Put(report, fmt::Line().x(28).rep('*', static_cast<int>(title.size())));
  fmt::Put(report, fmt::Line().x(28).a(title));
  fmt::Put(report, fmt::Line().x(28).rep('*', static_cast<int>(title.size())));

  fmt::Put(report, "");
  fmt::Put(report, "");
  const std::vector<Column> columns = Columns(r);
  std::vector<std::string> first, second, unit;
  for (const Column& c : columns) {
    first.push_back(c.first);
    second.push_back(c.second);
    unit.push_back(c.unit);
  }
  // The centring rule puts each word over its column in most layouts; where
  // it does not (the six columns of a battered open-ended pile), each word
  // is centred on its own column's numbers instead.
  const std::vector<HeadingField> fields = RowFields(r);
  // One decision covers all three heading lines, so the first words, second words and units always
  // use the same placement.
  if (CentringFitsFields(fields)) {
    fmt::Put(report, CentredHeadingLine(first));
    fmt::Put(report, CentredHeadingLine(second));
    fmt::Put(report, CentredHeadingLine(unit));
  } else {
    fmt::Put(report, FieldHeadingLine(first, fields));
    fmt::Put(report, FieldHeadingLine(second, fields));
    fmt::Put(report, FieldHeadingLine(unit, fields));
  }

  const bool battered = Battered(r);
  const bool long_rows = LongRows(r);
  const int nodes = r.node_count;
  for (int j : PrintedNodes(nodes, r.printing_increment)) {
    const double length = (j - 1) * r.length_increment;
    const double depth = DepthColumn(r, j);
    const double skin = r.reported_side_resistance[method][j];
    const double bearing = r.end_bearing[method][j];
    const double ultimate = r.ultimate_capacity[method][j];

    fmt::Line row;
    row.x(11);
    if (long_rows) {
      // The marker occupies the first column of the 4-column gap that the short battered row fills
      // with x(4), which is why only 3 blanks follow it.
      const char* marker = r.tip_state[method][j] == 2 ? "*" : " ";
      if (battered) row.f(length, 7, 2).x(6);
      row.f(depth, 7, 2).x(6).f(skin, 8, 1).x(6).f(bearing, 8, 1).a(marker).x(3).f(ultimate, 9, 1)
          .x(3).f(r.plug_length[method][j], 9, 2);
    } else if (battered) {
      row.f(length, 7, 2).x(6).f(depth, 7, 2).x(6).f(skin, 8, 1).x(6).f(bearing, 8, 1).x(4)
          .f(ultimate, 9, 1);
    } else {
      // The leading x(4) matches field(4,7) in RowFields, so the depth starts at column 16.
      row.x(4).f(depth, 7, 2).x(9).f(skin, 8, 1).x(8).f(bearing, 8, 1).x(7).f(ultimate, 9, 1);
    }
    fmt::Put(report, row);

    // The plot row takes the same depth or elevation value that the report row printed.
    WritePlotRow(r, method, j, depth, plot);
  }
}

}  // namespace korva
