// Runs the example inputs of examples/piles through the whole driver and
// checks one of them against a hand calculation.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "test_support.h"

namespace korva {
namespace {

using test::Lines;
using test::ExampleRun;
using test::RunExample;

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
    ExampleRun out = RunExample(c.name);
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
  ExampleRun out = RunExample("api_closed_pipe_english");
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
