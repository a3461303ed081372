// The charts module: korva_charts.so, the Qt part of the korva host. The host
// loads it with dlopen only when a run's charts are asked for, so that a
// plain run never loads the Qt libraries.
//
// The module exports one function under an unmangled name. Host and module
// are built together from the same sources, so the run and the options pass
// as the C++ objects they are; nothing is thrown across the boundary.
#pragma once

#include <string>
#include <vector>

#include "charts.h"

namespace korva::host {

// Draws the charts of `run` beside `base` (WriteCharts). True with the files
// written in `written`; false with the reason in `error`.
using WriteChartsEntry = bool (*)(const plot::Run& run, const std::string& base, const ChartOptions& options,
                                  std::vector<std::string>& written, std::string& error);

constexpr const char* kChartsModuleFile = "korva_charts.so";
constexpr const char* kChartsEntryName = "korva_write_charts";

}  // namespace korva::host
