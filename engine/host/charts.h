// The korva host's pictures of a run, drawn offscreen with Qt Charts and
// written as SVG (QSvgGenerator) and PNG (QImage):
//
//   BASE-capacity           ultimate capacity against depth for every method,
//                           beside skin friction (solid) and end bearing
//                           (dashed) with the "*" tip markers
//   BASE-settlement         top load against top movement (movement downward,
//                           upward under tension) with the ultimate capacity
//                           of the load-transfer method and 1 % and 10 % of
//                           the diameter
//   BASE-load-distribution  axial load against depth for each load step
//   BASE-tz                 the t-z curves (at the depths the input asks for,
//                           else those of the load-transfer analysis), each
//                           marked with its depth, beside the tip q-w curve
//
// The last three only when the run has a load-settlement curve. Under
// tension the engine's tip term is the self weight: the tip curves are left
// out. Units: English ft, kips, ksf and in.; SI m, kN, kPa and mm.
#pragma once

#include <string>
#include <vector>

#include "run.h"

namespace korva::host {

struct ChartOptions {
  int width = 1200;
  int height = 800;
  std::string name;  // the run's name, shown in the chart titles
};

// Writes the charts; returns the files written. On failure throws
// std::runtime_error naming the file.
std::vector<std::string> WriteCharts(const plot::Run& run, const std::string& base, const ChartOptions& options);

}  // namespace korva::host
