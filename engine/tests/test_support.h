// Helpers shared by the engine tests: a scratch working directory, a small
// valid input data file to vary and whole runs of the example inputs.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "driver.h"
#include "record.h"

namespace korva::test {

// Creates a fresh directory, makes it the working directory and restores
// the old one (and removes the directory) at the end of the scope.
class ScratchDir {
 public:
  ScratchDir() : old_(std::filesystem::current_path()) {
    std::string pattern = (std::filesystem::temp_directory_path() / "korva-test-XXXXXX").string();
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (!mkdtemp(buffer.data())) std::abort();
    path_ = buffer.data();
    std::filesystem::current_path(path_);
  }
  ~ScratchDir() {
    std::error_code ec;
    std::filesystem::current_path(old_, ec);
    std::filesystem::remove_all(path_, ec);
  }
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path old_;
  std::filesystem::path path_;
};

inline void WriteFile(const std::filesystem::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
}

inline std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The lines of `text` without their line ends; with `trim`, without their
// trailing blanks too.
inline std::vector<std::string> Lines(const std::string& text, bool trim = false) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (trim) line.erase(line.find_last_not_of(' ') + 1);
    lines.push_back(line);
  }
  return lines;
}

// A small English input: a 24 in. open-ended steel pipe, 60 ft long, in
// sand over clay, API selected. Lines are numbered from 0 in `lines`.
struct InputText {
  std::vector<std::string> lines = {
      "TEST PILE IN SAND OVER CLAY",             // 0 record 1
      "TESTER",                                  // 1 record 2
      "JOB 1",                                   // 2 record 3
      "1 5 3 0",                                 // 3 record 4
      "0 0 24 23 29000000 60 0",                 // 4 record 5
      "0 0 0",                                   // 5 record 6
      "0 1 1 0 4 0 0",                           // 6 record 7
      "0 0 0 1 0 0 0 0 0",                       // 7 record 8
      "100 0",                                   // 8 record 9
      "0 1 0.8 110 32 0",                        // 9  point 1 10a
      "0 0 0 25 0 0 0 0 0 1 1 0 0 0",            // 10 point 1 10b
      "30 1 0.8 60 34 0",                        // 11 point 2 10a
      "0 0 0 30 0 0 0 0 0 1 1 0 0 0",            // 12 point 2 10b
      "100 2 0 50 0 0",                          // 13 point 3 10a
      "1500 90000 2000 1000 0 20 0 0 0 1 1 0 0 0",  // 14 point 3 10b
      "0",                                       // 15 record 11
      "0 1.0",                                   // 16 record 12
      "0 0 0",                                   // 17 record 13
      "0 0",                                     // 18 record 14
      "0 0",                                     // 19 record 15
      "0",                                       // 20 record 16
      "0",                                       // 21 record 17
      "0",                                       // 22 record 18
  };

  std::string str() const {
    std::string text;
    for (const auto& line : lines) text += line + "\n";
    return text;
  }
};

inline std::string NamesDat(const std::string& input, const std::string& report, const std::string& plot,
                            const std::string& cpt) {
  return "2.1-test\nline two\nline three\nhost\n" + input + "\n" + report + "\n" + plot + "\n" + cpt + "\n";
}

// Writes `input` as pile.dat with an empty CPT profile (pile.cpt) and a
// names.dat that reports to pile.rpt and pile.plt, in the current directory.
inline void WritePileFiles(const InputText& input) {
  WriteFile("pile.dat", input.str());
  WriteFile("pile.cpt", "0 0\n");
  WriteFile("names.dat", NamesDat("pile.dat", "pile.rpt", "pile.plt", "pile.cpt"));
}

// The example inputs, examples/piles in the source tree (KORVA_TEST_DATA is
// engine/tests/data there).
inline std::filesystem::path ExamplesDir() {
  return std::filesystem::path(KORVA_TEST_DATA).parent_path().parent_path().parent_path() / "examples" /
         "piles";
}

// One whole run of the driver: its status, console output, report, plot
// data and the analysis record it left.
struct ExampleRun {
  std::int32_t status = -1;
  std::string console, report, plot;
  std::unique_ptr<AnalysisRecord> rec = std::make_unique<AnalysisRecord>();
};

// Runs the input file `input` in a scratch directory of its own: the input
// is copied there (through `edit` when one is given), with the CPT profile
// next to it (same name, .cpt) or else an empty one. The date block is
// pinned.
inline ExampleRun RunExampleFile(const std::filesystem::path& input,
                                 const std::function<std::string(std::string)>& edit = nullptr) {
  namespace fs = std::filesystem;
  const std::string text = ReadFile(input);
  fs::path cpt = input;
  cpt.replace_extension(".cpt");
  const std::string cpt_text = fs::exists(cpt) ? ReadFile(cpt) : "0 0\n";

  ScratchDir dir;
  WriteFile("pile.in", edit ? edit(text) : text);
  WriteFile("cpt.dat", cpt_text);
  WriteFile("names.dat", NamesDat("pile.in", "pile.out", "pile.plt", "cpt.dat"));
  ExampleRun run;
  std::ostringstream out;
  std::istringstream in;
  Console console{out, in, [] { return std::tm{}; }};
  run.status = RunAnalysis(*run.rec, console);
  run.console = out.str();
  run.report = ReadFile("pile.out");
  run.plot = ReadFile("pile.plt");
  return run;
}

// Runs examples/piles/<name>.dat as RunExampleFile does.
inline ExampleRun RunExample(const std::string& name, const std::function<std::string(std::string)>& edit = nullptr) {
  return RunExampleFile(ExamplesDir() / (name + ".dat"), edit);
}

}  // namespace korva::test
