// One KORVA run as the host shows it: the plot data file joined with what
// only the report says (method titles, tip markers, plug lengths, pile
// lengths along a battered pile, the diameter), the console summary and
// the spreadsheet tables.
#pragma once

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "plotfile.h"
#include "report.h"

namespace korva::plot {

struct MethodTable {
  // The method's name (the report's title, spelled right: MethodName), or
  // "table k" without a matching report.
  std::string title;
  int input_number = 0;  // 1 FHWA ... 9 UWA in the input numbering; 0 when not known
  std::vector<CapacityRow> rows;  // from the plot data file
  // From the report when its table matches the plot data file's row for
  // row; empty otherwise.
  std::vector<ReportRow> report_rows;
  bool long_rows = false;
};

// The units the host shows: English ft, kips, ksf and in.; SI m, kN, kPa
// and mm (movement and transfer as Run::Movement and Run::Transfer give
// them).
struct Units {
  std::string length, force, stress, diameter, movement, transfer;
};

struct Run {
  PlotData plot;
  std::vector<MethodTable> methods;
  bool report_matched = false;  // titles and extra columns from the report
  bool battered = false;
  bool elevation = false;
  bool tension = false;
  double diameter = 0;  // in. or mm; 0 when the report does not give it
  bool noncircular = false;

  Units units() const;
  // A movement (in. or m in the file) and a unit load transfer of a t-z
  // curve (psi or kPa in the file) in the units shown.
  double Movement(double file_movement) const;
  double Transfer(double file_transfer) const;
  // The table of the load-transfer method, when it was printed.
  const MethodTable* LoadTransferTable() const;
};

// Joins the two; a report that does not match leaves the run to the plot
// data file alone. Throws PlotFileError from the plot data file.
Run JoinRun(const PlotData& plot, const ReportData& report);

// Top load at a head movement, interpolated in the load-settlement curve
// (from the origin up to its first row); nothing when the curve stops short
// of it.
std::optional<double> LoadAtMovement(const std::vector<SettlementRow>& rows, double movement);

// The lines of the console summary, without the "korva: " prefix.
std::vector<std::string> SummaryLines(const Run& run);

// Spreadsheet tables, RFC 4180: comma-separated, fields quoted where they
// hold a comma, a quote or a line break, CRLF line ends, a header row that
// names each column with its unit.
void WriteCapacityCsv(const Run& run, std::ostream& out);
void WriteSettlementCsv(const Run& run, std::ostream& out);
std::string CsvField(const std::string& text);

// Fixed-point text of a value (locale-independent); "" for NaN.
std::string Fixed(double value, int decimals);
// Shortest text that reads back as the value (locale-independent); "" for NaN.
std::string Shortest(double value);

}  // namespace korva::plot
