// korva: runs one KORVA analysis from the command line.
//
//   korva INPUT [--cpt FILE] [--out DIR] [--plot] [--csv] [--size WxH]
//
// Writes names.dat into a fresh working directory of its own (so that runs
// never share a control file), loads the KORVA library at run time, calls
// IKORVA(9, 11) and reports the status and the paths of the report and plot
// data files. The report and plot files are named after the input file:
// DIR/<name>.korvo and DIR/<name>.korvp. Without --cpt an empty CPT profile
// is supplied.
//
// After a run that went through the host prints a summary read back from
// the plot data file and the report (capacity at the tip per method, the
// load at 1 % and 10 % of the diameter of head movement); --plot draws the
// charts with the module korva_charts.so beside this program (charts.h,
// loaded only then, so that a plain run loads no Qt) and --csv writes DIR/<name>-capacity.csv and
// DIR/<name>-settlement.csv beside the report.
//
// Exit status: 0 when the run went through, 1 when it stopped at an input
// check, 3 when it failed on a file or input error, 4 when the host itself
// could not run it or could not write the charts or tables asked for.
#include "charts_module.h"
#include "korva_api.h"
#include "run.h"

#include <dlfcn.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr int kHostError = 4;
constexpr std::size_t kMaxPath = 255;  // names.dat takes 255 characters a path
const char* const kVersion = "1.0";

int Usage(const char* message) {
  if (message) std::cerr << "korva: " << message << "\n";
  std::cerr << "usage: korva INPUT [--cpt FILE] [--out DIR] [--plot] [--csv] [--size WxH]\n"
               "  INPUT       the input data file of the pile\n"
               "  --cpt FILE  the CPT data file (default: an empty CPT profile)\n"
               "  --out DIR   where the report and plot data file go (default: .)\n"
               "  --plot      draw the charts beside the report, as SVG and PNG\n"
               "  --csv       write the capacity and load-settlement tables as CSV\n"
               "  --size WxH  the size of the charts in pixels (default: 1200x800)\n";
  return kHostError;
}

bool ParseSize(const std::string& text, int& width, int& height) {
  const auto x = text.find('x');
  if (x == std::string::npos) return false;
  try {
    std::size_t used = 0;
    width = std::stoi(text.substr(0, x), &used);
    if (used != x) return false;
    height = std::stoi(text.substr(x + 1), &used);
    if (used != text.size() - x - 1) return false;
  } catch (const std::exception&) {
    return false;
  }
  return width >= 300 && width <= 8000 && height >= 200 && height <= 8000;
}

// A library of the host: $VARIABLE when set, else FILE beside this program.
std::string BesideThisProgram(const char* variable, const char* file) {
  if (const char* env = std::getenv(variable); env && *env) return env;
  std::error_code ec;
  fs::path self = fs::read_symlink("/proc/self/exe", ec);
  if (ec) return file;
  return (self.parent_path() / file).string();
}

// The engine: $KORVA_LIBRARY, else KORVA.so beside this program.
std::string LibraryPath() { return BesideThisProgram("KORVA_LIBRARY", "KORVA.so"); }

// The charts module, loaded on demand and kept until the program ends (Qt
// does not take kindly to being unloaded).
class ChartsModule {
 public:
  // Loads $KORVA_CHARTS, else korva_charts.so beside this program; false
  // with the reason in `error` when it cannot.
  bool Load(std::string& error) {
    const std::string path = BesideThisProgram("KORVA_CHARTS", korva::host::kChartsModuleFile);
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
      const char* why = dlerror();
      error = why ? why : "cannot load " + path;
      return false;
    }
    entry_ = reinterpret_cast<korva::host::WriteChartsEntry>(dlsym(handle, korva::host::kChartsEntryName));
    if (!entry_) {
      error = path + " does not export " + korva::host::kChartsEntryName;
      return false;
    }
    return true;
  }
  korva::host::WriteChartsEntry entry() const { return entry_; }

 private:
  korva::host::WriteChartsEntry entry_ = nullptr;
};

const char* StatusWords(int status) {
  switch (status) {
    case 0: return "the run went through";
    case 1: return "the run stopped at an input check (see the report)";
    case 2: return "the library refused the call (wrong first argument)";
    case 3: return "the run failed on a file or input error (see the messages above)";
    default: return "unknown status";
  }
}

bool UsablePath(const std::string& path, const char* what) {
  if (path.size() > kMaxPath) {
    std::cerr << "korva: the " << what << " path is longer than " << kMaxPath << " characters: " << path << "\n";
    return false;
  }
  if (path.find_first_of("\r\n") != std::string::npos) {
    std::cerr << "korva: the " << what << " path holds a line break\n";
    return false;
  }
  if (!path.empty() && path.back() == ' ') {
    std::cerr << "korva: the " << what << " path ends in a blank, which the engine drops: " << path << "\n";
    return false;
  }
  return true;
}

// A fresh, private working directory, removed when the run is over.
class WorkDir {
 public:
  WorkDir() {
    std::string pattern = (fs::temp_directory_path() / "korva-run-XXXXXX").string();
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (mkdtemp(buffer.data())) path_ = buffer.data();
  }
  ~WorkDir() {
    std::error_code ec;
    if (!path_.empty()) fs::remove_all(path_, ec);
  }
  WorkDir(const WorkDir&) = delete;
  WorkDir& operator=(const WorkDir&) = delete;
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

// After a run that went through: the top load and top movement columns of
// the report's LOAD VERSUS SETTLEMENT table.
void PrintSettlementSummary(const std::string& report_path) {
  std::ifstream report(report_path);
  std::string line;
  while (std::getline(report, line) && line.find("LOAD VERSUS SETTLEMENT CURVE") == std::string::npos) {
  }
  if (!report) return;
  // Underline, blank line, headings, unit labels, then one row per tip movement.
  std::string units;
  for (int k = 0; k < 4 && std::getline(report, line); ++k) units = line;
  std::istringstream labels(units);
  std::string force, movement;
  labels >> force >> movement;
  std::vector<std::string> rows;
  while (std::getline(report, line)) {
    std::istringstream fields(line);
    std::string load, top, tip_load, tip_movement;
    if (!(fields >> load >> top >> tip_load >> tip_movement)) break;
    rows.push_back("korva:   " + std::string(12 - std::min<std::size_t>(load.size(), 12), ' ') + load +
                   std::string(16 - std::min<std::size_t>(top.size(), 16), ' ') + top);
  }
  if (rows.empty()) return;
  std::cout << "korva: load versus settlement, top load (" << force << ") and top movement (" << movement
            << "):\n";
  for (const auto& row : rows) std::cout << row << "\n";
}

// Reads the run back, prints its summary and writes what was asked for;
// false when an asked-for file could not be written.
bool AfterRun(const std::string& report_path, const std::string& plot_path, const fs::path& out_dir,
              const std::string& stem, const ChartsModule* charts, bool csv, int width, int height) {
  const bool plot = charts != nullptr;
  korva::plot::Run run;
  try {
    run = korva::plot::JoinRun(korva::plot::ReadPlotFile(plot_path), korva::plot::ReadReportFile(report_path));
  } catch (const korva::plot::PlotFileError& e) {
    std::cout << "korva: cannot read the plot data file " << plot_path << ": " << e.what() << "\n";
    return !plot && !csv;
  }
  if (!run.report_matched && !run.methods.empty())
    std::cout << "korva: the report's capacity tables do not match the plot data file: "
                 "methods are numbered, tip markers and plug lengths left out\n";
  for (const std::string& line : korva::plot::SummaryLines(run)) std::cout << "korva: " << line << "\n";

  bool ok = true;
  if (csv) {
    const std::pair<std::string, void (*)(const korva::plot::Run&, std::ostream&)> tables[] = {
        {"-capacity.csv", korva::plot::WriteCapacityCsv}, {"-settlement.csv", korva::plot::WriteSettlementCsv}};
    for (const auto& [suffix, write] : tables) {
      const std::string path = (out_dir / (stem + suffix)).string();
      // A table of nothing but its header would pass for a result.
      if (write == korva::plot::WriteSettlementCsv && run.plot.settlement.empty()) {
        std::error_code ec;
        fs::remove(path, ec);  // nor may one of an earlier run stand for this one
        std::cout << "korva: no table " << path
                  << ": the run has no load-settlement curve (the section was skipped, see the report)\n";
        continue;
      }
      std::ofstream file(path, std::ios::binary);
      write(run, file);
      file.close();
      if (!file) {
        std::cerr << "korva: cannot write " << path << "\n";
        ok = false;
      } else {
        std::cout << "korva: table:     " << path << "\n";
      }
    }
  }
  if (plot) {
    korva::host::ChartOptions options;
    options.width = width;
    options.height = height;
    options.name = stem;
    std::vector<std::string> written;
    std::string error;
    if (charts->entry()(run, (out_dir / stem).string(), options, written, error)) {
      for (const std::string& path : written) std::cout << "korva: chart:     " << path << "\n";
      if (written.empty()) std::cout << "korva: no charts: the run has no capacity table and no load-settlement curve\n";
    } else {
      std::cerr << "korva: cannot draw the charts: " << error << "\n";
      ok = false;
    }
  }
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  std::string input, cpt, out = ".";
  bool plot = false, csv = false;
  int width = 1200, height = 800;
  for (int k = 1; k < argc; ++k) {
    std::string arg = argv[k];
    if (arg == "-h" || arg == "--help") {
      Usage(nullptr);
      return 0;
    }
    if (arg == "--cpt" || arg == "--out") {
      if (k + 1 >= argc) return Usage(("missing value after " + arg).c_str());
      (arg == "--cpt" ? cpt : out) = argv[++k];
    } else if (arg == "--size") {
      if (k + 1 >= argc) return Usage("missing value after --size");
      if (!ParseSize(argv[++k], width, height))
        return Usage("--size takes WIDTHxHEIGHT in pixels, 300x200 to 8000x8000");
    } else if (arg == "--plot") {
      plot = true;
    } else if (arg == "--csv") {
      csv = true;
    } else if (!arg.empty() && arg[0] == '-') {
      return Usage(("unknown option " + arg).c_str());
    } else if (input.empty()) {
      input = arg;
    } else {
      return Usage("more than one input file given");
    }
  }
  if (input.empty()) return Usage("no input file given");
  // The charts module before the run, so that a --plot that cannot be
  // honoured costs no run.
  ChartsModule charts;
  if (plot) {
    std::string error;
    if (!charts.Load(error)) {
      std::cerr << "korva: --plot is not available: the charts module (built only with Qt Charts and Qt SVG) "
                   "cannot be loaded: "
                << error << "\n";
      return kHostError;
    }
  }

  for (const auto& [path, what] : {std::pair{input, "input file"}, std::pair{cpt, "CPT data file"}}) {
    if (path.empty()) continue;
    std::error_code ec;
    const fs::file_status status = fs::status(path, ec);
    if (fs::is_regular_file(status)) continue;
    if (fs::is_directory(status))
      std::cerr << "korva: the " << what << " is a directory, not a file: " << path << "\n";
    else if (fs::exists(status))
      std::cerr << "korva: the " << what << " is not a regular file: " << path << "\n";
    else
      std::cerr << "korva: " << what << " not found: " << path << "\n";
    return kHostError;
  }
  std::error_code ec;
  fs::create_directories(out, ec);
  if (!fs::is_directory(out, ec)) {
    std::cerr << "korva: cannot create the output directory " << out << "\n";
    return kHostError;
  }

  WorkDir work;
  if (work.path().empty()) {
    std::cerr << "korva: cannot create a working directory\n";
    return kHostError;
  }
  const std::string stem = fs::path(input).stem().string();
  const std::string input_path = fs::absolute(input).lexically_normal().string();
  const fs::path out_dir = fs::absolute(out).lexically_normal();
  const std::string report_path = (out_dir / (stem + ".korvo")).string();
  const std::string plot_path = (out_dir / (stem + ".korvp")).string();
  std::string cpt_path;
  if (cpt.empty()) {
    cpt_path = (work.path() / (stem + ".korvc")).string();
    std::ofstream empty(cpt_path);
    empty << "0 0\n";
    if (!empty) {
      std::cerr << "korva: cannot write " << cpt_path << "\n";
      return kHostError;
    }
  } else {
    cpt_path = fs::absolute(cpt).lexically_normal().string();
  }
  if (!UsablePath(input_path, "input") || !UsablePath(report_path, "report") ||
      !UsablePath(plot_path, "plot data") || !UsablePath(cpt_path, "CPT data"))
    return kHostError;

  {
    std::ofstream names(work.path() / "names.dat");
    names << kVersion << "\n"
          << "korva command-line host\n"
          << stem << "\n"
          << "korva\n"
          << input_path << "\n"
          << report_path << "\n"
          << plot_path << "\n"
          << cpt_path << "\n";
    if (!names) {
      std::cerr << "korva: cannot write names.dat\n";
      return kHostError;
    }
  }

  const std::string library = LibraryPath();
  void* handle = dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    std::cerr << "korva: cannot load " << library << ": " << dlerror() << "\n";
    return kHostError;
  }
  auto ikorva = reinterpret_cast<IkorvaFunction>(dlsym(handle, "IKORVA"));
  if (!ikorva) {
    std::cerr << "korva: " << library << " does not export IKORVA\n";
    dlclose(handle);
    return kHostError;
  }

  const fs::path previous = fs::current_path();
  fs::current_path(work.path());
  std::cout.flush();
  const int status = ikorva(9, 11);
  std::cout.flush();
  fs::current_path(previous);
  dlclose(handle);

  std::cout << "\nkorva: status " << status << ": " << StatusWords(status) << "\n";
  if (fs::exists(report_path)) std::cout << "korva: report:    " << report_path << "\n";
  if (fs::exists(plot_path)) std::cout << "korva: plot data: " << plot_path << "\n";
  if (status == 0) {
    PrintSettlementSummary(report_path);
    return AfterRun(report_path, plot_path, out_dir, stem, plot ? &charts : nullptr, csv, width, height) ? 0
                                                                                                      : kHostError;
  }
  if (plot || csv) std::cout << "korva: no charts or tables: the run did not go through\n";
  return status == 1 ? 1 : 3;
}
