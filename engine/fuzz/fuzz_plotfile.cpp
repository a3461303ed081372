// libFuzzer target: the reader of the plot data file on raw bytes.
//
// A read either gives data whose shape matches its own header (the counted
// tables and rows, ten tip points, one settlement row per load step) or
// throws PlotFileError naming a line within the input; any other exception,
// a crash, a sanitizer report or a read that runs away with memory is a
// finding.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>

#include "plotfile.h"

namespace {

void Require(bool condition, const char* what) {
  if (!condition) {
    std::fprintf(stderr, "fuzz_plotfile: %s\n", what);
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  std::istringstream in(bytes);
  const auto lines = 1 + std::count(bytes.begin(), bytes.end(), '\n');
  try {
    const korva::plot::PlotData plot = korva::plot::ReadPlotData(in);
    Require(plot.tables.size() == static_cast<size_t>(plot.table_count), "table count");
    for (const auto& table : plot.tables)
      Require(table.size() == static_cast<size_t>(plot.rows_per_table), "rows per table");
    if (plot.has_load_transfer) {
      Require(plot.load_steps.size() == plot.settlement.size(), "one settlement row per load step");
    }
    for (const auto& curve : plot.listed_curves)
      Require(curve.transfer.size() == curve.movement.size(), "t-z curve points");
    for (const auto& curve : plot.requested_curves)
      Require(curve.transfer.size() == curve.movement.size(), "t-z curve points");
  } catch (const korva::plot::PlotFileError& error) {
    Require(error.line() >= 1 && error.line() <= lines + 1, "the error names a line of the input");
  }
  return 0;
}
