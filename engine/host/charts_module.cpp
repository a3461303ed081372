// The entry point of the charts module (charts_module.h).
#include "charts_module.h"

#include <exception>
#include <type_traits>

extern "C" __attribute__((visibility("default"))) bool korva_write_charts(
    const korva::plot::Run& run, const std::string& base, const korva::host::ChartOptions& options,
    std::vector<std::string>& written, std::string& error) {
  try {
    written = korva::host::WriteCharts(run, base, options);
    return true;
  } catch (const std::exception& e) {
    error = e.what();
  } catch (...) {
    error = "unknown failure";
  }
  return false;
}

// The entry point's type is the one the host expects.
static_assert(std::is_same_v<decltype(&korva_write_charts), korva::host::WriteChartsEntry>);
