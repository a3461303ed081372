// Runs the example inputs of examples/piles through the whole driver and
// checks one of them against a hand calculation.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "method_numbers.h"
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

// general_english with FHWA, USACE, Lambda, API and GENERAL: the sand point
// at the surface (phi 32) is followed by a clay point at 20 ft, so the sand
// segments' phi falls towards 0 there: a segment takes phi at its top, 4.8
// degrees from 17 ft, 3.2 from 18 ft. There phi - 5 is negative: the API
// friction at the nodes of 18 to 20 ft is 0, not the -0.002 to -0.003 ksf
// it was, and no method's friction in compression is negative.
TEST(ApiExamples, SandNextToAClayPointHasNoNegativeFriction) {
  const ExampleRun out = RunExample("general_english", [](std::string text) {
    std::vector<std::string> lines = Lines(text);
    lines[3] = "1 1 3 1";
    lines[7] = "1 1 1 1 1 0 0 0 0";
    std::string edited;
    for (const std::string& line : lines) edited += line + "\n";
    return edited;
  });
  ASSERT_EQ(out.status, 0) << out.console;
  for (int method : {kFhwa, kUsace, kLambda, kApi}) {
    for (int j = 1; j <= out.rec->node_count; ++j) {
      EXPECT_GE(out.rec->unit_side_friction[method][j], 0.0) << method << " node " << j;
    }
  }
  for (int j : {19, 20, 21}) {  // 18, 19 and 20 ft
    EXPECT_EQ(out.rec->unit_side_friction[kApi][j], 0.0) << j;
  }
  EXPECT_GT(out.rec->unit_side_friction[kApi][18], 0.0);  // 17 ft, the segment from 16 ft: phi 6.4
}

}  // namespace
}  // namespace korva
