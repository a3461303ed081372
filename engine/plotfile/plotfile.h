// Reader of the plot data file that a KORVA run writes beside its report.
//
// The file is plain text, written in this order:
//
//   header        " T R U M": T capacity tables of R rows each, the unit
//                 system U (1 English, else SI) and the load-transfer
//                 method M (input numbering, 1 FHWA ... 9 UWA)
//   T x R rows    depth (or elevation), skin friction, end bearing,
//                 ultimate capacity, limited unit side friction
//   then, when the load-transfer stage ran:
//   curve count   one integer N, then N t-z curves, each a header
//                 (number, point count, depth below ground) and its
//                 points (unit load transfer, pile movement)
//   tip curve     ten points (tip load, tip movement)
//   element lines per load step, from the tip up: depth of the element top
//                 below the pile head, top load, top movement
//   settlement    one row per load step: top load, top movement, tip load,
//                 tip movement
//   and, when the input asks for generated t-z curves at given depths:
//   curve count   and those curves, in the same layout.
//
// A run whose load-transfer stage wrote nothing (no method to take the unit
// values from, a pile without axial stiffness) ends after the capacity rows
// or after the curves asked for by depth. ReadPlotData accepts every one of
// these shapes and throws PlotFileError, naming the line and what was
// expected there, for anything else.
//
// Units: English runs give lengths in ft, forces in kips, unit friction in
// ksf, t-z transfers in psi and movements in inches; SI runs m, kN, kPa,
// kPa and m.
#pragma once

#include <iosfwd>
#include <stdexcept>
#include <string>
#include <vector>

namespace korva::plot {

struct CapacityRow {
  double depth = 0;  // vertical depth below ground, or the elevation
  double skin_friction = 0;
  double end_bearing = 0;  // the pile's self weight in tension
  double ultimate = 0;
  double unit_friction = 0;  // limited unit side friction at the node
};

struct TzCurve {
  int number = 0;
  double depth = 0;  // below ground, ft or m
  std::vector<double> transfer;  // psi or kPa
  std::vector<double> movement;  // in. or m
};

struct TipPoint {
  double load = 0;  // kips or kN
  double movement = 0;  // in. or m
};

struct ElementLine {
  double depth = 0;  // of the element top below the pile head, ft or m
  double load = 0;  // kips or kN
  double movement = 0;  // in. or m
};

struct SettlementRow {
  double top_load = 0;
  double top_movement = 0;
  double tip_load = 0;
  double tip_movement = 0;
};

struct PlotData {
  int table_count = 0;
  int rows_per_table = 0;
  int unit_system = 1;
  int load_transfer_method = 0;
  std::vector<std::vector<CapacityRow>> tables;

  // The load-transfer stage; empty when it wrote nothing.
  bool has_load_transfer = false;
  std::vector<TzCurve> listed_curves;
  std::vector<TipPoint> tip_curve;
  // One entry per load step (settlement row), the element lines of that
  // step from the tip up.
  std::vector<std::vector<ElementLine>> load_steps;
  std::vector<SettlementRow> settlement;

  // The t-z curves generated at the depths the input asks for.
  std::vector<TzCurve> requested_curves;

  bool English() const { return unit_system == 1; }
};

class PlotFileError : public std::runtime_error {
 public:
  PlotFileError(int line, const std::string& what);
  int line() const { return line_; }

 private:
  int line_;
};

// Throws PlotFileError; never reads past what the file holds, whatever the
// counts in it say.
PlotData ReadPlotData(std::istream& in);
// The same on a file; an unreadable file is a PlotFileError of line 0.
PlotData ReadPlotFile(const std::string& path);

// A number field as the engine writes it: fixed point (".50" included),
// exponent form ("0.1234E+02", "0.123+100" past exponent 99), or asterisks
// for a value too wide for its field, which read as NaN. False for
// anything else.
bool ParseNumberField(const std::string& text, double& value);

}  // namespace korva::plot
