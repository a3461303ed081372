// What the host takes from a KORVA report beside the plot data file: the
// method titles of the capacity tables, in the order the tables follow, the
// columns the plot data file does not carry (pile length along a battered
// pile, the "*" tip marker, the plug length) and the pile diameter.
//
// The reader is lenient: a report it does not understand gives fewer
// tables, and the host then falls back to the plot data file alone.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace korva::plot {

struct ReportRow {
  double pile_length = 0;  // along the pile; the depth column of a vertical pile
  double depth = 0;  // the depth column as printed (depth or elevation)
  double skin_friction = 0;
  double end_bearing = 0;
  double ultimate = 0;
  bool unplugged = false;  // "*": the tip resistance is controlled by the soil plug's friction
  double plug_length = 0;
};

struct ReportTable {
  std::string title;  // as in the title box, without the asterisks: "API RP-2A (2010)"
  bool battered = false;  // a pile-length column before the depth column
  bool elevation = false;  // the depth column holds elevations
  bool long_rows = false;  // tip marker and plug length (open-ended pipe, plug computed)
  bool tension = false;  // self weight instead of end bearing
  std::vector<ReportRow> rows;
};

struct ReportData {
  std::vector<ReportTable> tables;
  // Outside diameter (in. or mm), or for a noncircular pile the perimeter
  // divided by 3.1416, the diameter the engine's load-transfer curves use;
  // 0 when the report does not say.
  double diameter = 0;
  bool noncircular = false;
};

ReportData ReadReport(std::istream& in);
// Empty data when the file cannot be read.
ReportData ReadReportFile(const std::string& path);

// The title of the capacity table of a method in the input numbering
// (1 FHWA ... 5 GENERAL ... 9 UWA), as the report prints it; empty for other
// numbers.
std::string MethodTitle(int input_number);
// The same as the host shows it in its summary, tables and charts: the
// report's title with the spelling put right ("NORWEGIAN").
std::string MethodName(int input_number);

}  // namespace korva::plot
