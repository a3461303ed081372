// Runs the example inputs of examples/piles through the whole driver and
// checks one of them against a hand calculation.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "driver.h"
#include "record.h"

namespace korva {
namespace {

namespace fs = std::filesystem;

struct RunOutput {
  int status = -1;
  std::string report, plot;
};

std::string Slurp(const fs::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

RunOutput RunExample(const std::string& name) {
  const fs::path examples =
      fs::path(KORVA_TEST_DATA).parent_path().parent_path().parent_path() / "examples" / "piles";
  const fs::path dir = fs::temp_directory_path() / ("korva_example_" + std::to_string(getpid()) + "_" + name);
  fs::remove_all(dir);
  fs::create_directories(dir);
  fs::copy_file(examples / (name + ".dat"), dir / "pile.in");
  std::ofstream(dir / "cpt.dat") << "0 0\n";
  std::ofstream(dir / "names.dat") << "TEST\n\n\nX\npile.in\npile.out\npile.plt\ncpt.dat\n";

  const fs::path home = fs::current_path();
  fs::current_path(dir);
  auto rec = std::make_unique<AnalysisRecord>();
  std::ostringstream console_out;
  std::istringstream console_in;
  Console console{console_out, console_in, [] { return std::tm{}; }};
  RunOutput out;
  out.status = RunAnalysis(*rec, console);
  fs::current_path(home);
  out.report = Slurp(dir / "pile.out");
  out.plot = Slurp(dir / "pile.plt");
  fs::remove_all(dir);
  return out;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

bool HasLine(const std::string& text, const std::string& line) {
  for (const auto& l : Lines(text)) {
    if (l == line) return true;
  }
  return false;
}

TEST(ApiExamples, AllRunToStatusZeroWithTheApiTable) {
  struct Case {
    const char* name;
    const char* plot_header;
  } cases[] = {
      {"api_closed_pipe_english", " 1 13 1 4"},
      {"api_open_pipe_si", " 1 16 2 4"},
      {"api_tension_concrete_english", " 1 10 1 4"},
      {"api_battered_pipe_elevation", " 1 11 1 4"},
      {"general_and_api_clay_si", " 2 11 2 4"},
  };
  for (const auto& c : cases) {
    RunOutput out = RunExample(c.name);
    EXPECT_EQ(out.status, 0) << c.name;
    EXPECT_TRUE(HasLine(out.report, std::string(28, ' ') + "*  API RP-2A (2010)  *")) << c.name;
    std::vector<std::string> plot = Lines(out.plot);
    ASSERT_FALSE(plot.empty()) << c.name;
    EXPECT_EQ(plot[0], c.plot_header) << c.name;
  }
}

// Closed-ended 18 in. pipe in sand (115 pcf, phi 30, K 0.8) to 10 ft:
//   f = 0.8 * 0.115 z * tan(25) = 0.0429 z ksf, so the side resistance to z
//   is 0.0429 * pi * 1.5 * z^2 / 2: 2.53 kips at 5 ft, 10.11 kips at 10 ft.
//   Nq = 20 (delta 25), q = 20 * 0.115 z; the gross tip area is 1.767 ft^2.
//   5 ft: the +-2.25 ft window lies in the linear sand, q = 11.5 ksf,
//   20.32 kips. 10 ft: the window reaches 2.25 ft into the submerged sand
//   below (57.6 pcf, phi 32, Nq 28): mean q = (45.93 + 76.53) / 4.5
//   = 27.21 ksf, 48.09 kips.
TEST(ApiExamples, ClosedPipeMatchesTheHandCalculation) {
  RunOutput out = RunExample("api_closed_pipe_english");
  ASSERT_EQ(out.status, 0);
  const std::string at5 = std::string(15, ' ') + "   5.00" + std::string(9, ' ') + "     2.5" +
                          std::string(8, ' ') + "    20.3" + std::string(7, ' ') + "     22.8";
  const std::string at10 = std::string(15, ' ') + "  10.00" + std::string(9, ' ') + "    10.1" +
                           std::string(8, ' ') + "    48.1" + std::string(7, ' ') + "     58.2";
  EXPECT_TRUE(HasLine(out.report, at5)) << out.report;
  EXPECT_TRUE(HasLine(out.report, at10));
  std::vector<std::string> plot = Lines(out.plot);
  ASSERT_GE(plot.size(), 3u);
  EXPECT_EQ(plot[2].substr(0, 40), "     5.00       2.5      20.3       22.8");
}

}  // namespace
}  // namespace korva
