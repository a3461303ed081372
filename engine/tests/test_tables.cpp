// The capacity tables of the report and the plot data file's header and rows.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "api.h"
#include "capacity.h"
#include "capacity_fixture.h"
#include "fieldformat.h"
#include "general_method.h"
#include "method_dispatch.h"
#include "method_numbers.h"
#include "passes.h"
#include "tables.h"
#include "test_support.h"

namespace korva {
namespace {

using test::Lines;
using testing::MakeColumn;
using testing::Soil;

struct Printed {
  std::vector<std::string> report, plot;
};

// Runs the API chain in the order the table depends on: side friction, summation into capacities,
// node finishing, then printing. Report and plot are split into untrimmed lines, so trailing
// blanks count in the width checks.
Printed PrintApi(AnalysisRecord& r) {
  ApiSideFriction(r);
  CapacitySummation(r, kApi);
  FinishNodeCapacity(r, kApi);
  std::ostringstream report, plot;
  PrintCapacityTable(r, kApi, report, plot);
  return {Lines(report.str()), Lines(plot.str())};
}

// Lines of the table: 4 empty, 3 title, 2 empty, 3 headings, then rows.
constexpr int kFirstRow = 12;

// PrintedNodes steps from node 1 by the increment and appends the last node when the step misses
// it. For example, 21 nodes every 6th gives 1, 7, 13, 19 and then 21, and an increment past the
// end leaves only the first and last.
TEST(RowSelection, EveryPthNodeAndTheLast) {
  struct Case {
    int nodes, increment;
    std::vector<int> printed;
  } cases[] = {
      {21, 5, {1, 6, 11, 16, 21}},
      {21, 6, {1, 7, 13, 19, 21}},
      {21, 1, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21}},
      {1, 5, {1}},
      {21, 30, {1, 21}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PrintedNodes(c.nodes, c.increment), c.printed) << c.nodes << " / " << c.increment;
  }
}

TEST(Headings, WordsAreCentredOnEqualSlots) {
  // Four columns: slots of 16 characters, centres at 16, 32, 48, 64.
  std::string line = CentredHeadingLine({"PILE LENGTH", "SKIN", "END", "ULTIMATE"});
  // Slot widths come from 78 columns after a five-blank lead. The line is therefore 5 + 78 = 83
  // characters, and the k-th centre falls at index 5 + k × s − 1.
  EXPECT_EQ(line,
            "     " "          PILE LENGTH        SKIN             END          ULTIMATE           ");
  EXPECT_EQ(line.size(), 83u);
  // Seven columns: s = round(78 / 8) = 10.
  std::string seven = CentredHeadingLine({"A", "B", "C", "D", "E", "F", "G"});
  for (int k = 1; k <= 7; ++k) EXPECT_EQ(seven[5 + k * 10 - 1], 'A' + k - 1);
}

TEST(CapacityTable, VerticalClosedPipeInCompressionPrintsShortRows) {
  auto r = MakeColumn(Soil{}, 30, 20);
  r->tip_closure = 1;
  r->printing_increment = 5;
  Printed out = PrintApi(*r);
  // With an increment of 5 the nodes 1, 6, 11, 16 and 21 print, giving five rows, so node 11 is
  // the third row.
  ASSERT_EQ(out.report.size(), static_cast<size_t>(kFirstRow + 5));
  for (int i = 0; i < 4; ++i) EXPECT_EQ(out.report[i], "");
  // The star line is as wide as the 22-character title under it, and both are indented 28 blanks.
  EXPECT_EQ(out.report[4], std::string(28, ' ') + std::string(22, '*'));
  EXPECT_EQ(out.report[5], std::string(28, ' ') + "*  API RP-2A (2010)  *");
  EXPECT_EQ(out.report[9], CentredHeadingLine({"PILE LENGTH", "SKIN", "END", "ULTIMATE"}));
  EXPECT_EQ(out.report[10], CentredHeadingLine({"BELOW GND.", "FRICTION", "BEARING", "CAPACITY"}));
  EXPECT_EQ(out.report[11], CentredHeadingLine({"FT.", "KIP", "KIP", "KIP"}));
  // Node 11 (10 ft): 15 blanks, F7.2, 9, F8.1, 8, F8.1, 7, F9.1.
  const std::string& row = out.report[kFirstRow + 2];
  // A short row totals 15 + 7 + 9 + 8 + 8 + 8 + 7 + 9 = 71 characters. The values come from the
  // arrays the API chain filled, so this checks the layout rather than the numbers.
  std::string expected = std::string(15, ' ') + "  10.00" + std::string(9, ' ') +
                         fmt::F(r->reported_side_resistance[kApi][11], 8, 1) + std::string(8, ' ') +
                         fmt::F(r->end_bearing[kApi][11], 8, 1) + std::string(7, ' ') +
                         fmt::F(r->ultimate_capacity[kApi][11], 9, 1);
  EXPECT_EQ(row, expected);
  EXPECT_EQ(row.find('*'), std::string::npos);
  // Plot rows: same nodes, depth, skin, bearing, ultimate and limited unit friction.
  ASSERT_EQ(out.plot.size(), 5u);
  EXPECT_EQ(out.plot[2], "    10.00  " + fmt::F(r->reported_side_resistance[kApi][11], 8, 1) + "  " +
                             fmt::F(r->end_bearing[kApi][11], 8, 1) + "  " +
                             fmt::F(r->ultimate_capacity[kApi][11], 9, 1) + "  " +
                             fmt::F(r->limited_unit_friction[kApi][11], 9, 3));
}

TEST(CapacityTable, PrintsTheLrfdFactoredEndBearing) {
  auto r = MakeColumn(Soil{}, 30, 20);
  r->tip_closure = 1;
  r->printing_increment = 10;
  r->lrfd_bearing_factor[1] = 0.5;
  r->lrfd_bearing_factor[2] = 0.5;
  Printed out = PrintApi(*r);
  // With increment 10 the printed nodes are 1, 11 and 21, so the third row is node 21.
  const double tip = r->tip_force[kApi][21];
  const double side = r->reported_side_resistance[kApi][21];
  EXPECT_NEAR(r->end_bearing[kApi][21], 0.5 * tip, 1e-9);
  const std::string& row = out.report[kFirstRow + 2];
  // Offset 47 is 15 + 7 + 9 + 8 + 8, the start of the end-bearing field. Offset 62 adds 8 + 7 and
  // holds the ultimate capacity: the side resistance plus the factored tip.
  EXPECT_EQ(row.substr(47, 8), fmt::F(0.5 * tip, 8, 1));
  EXPECT_EQ(row.substr(62), fmt::F(side + 0.5 * tip, 9, 1));
}

TEST(CapacityTable, OpenPipeWithComputedPlugPrintsLongRows) {
  auto r = MakeColumn(Soil{}, 70, 60);
  r->printing_increment = 10;
  Printed out = PrintApi(*r);
  EXPECT_EQ(out.report[9],
            CentredHeadingLine({"PILE LENGTH", "SKIN", "END", "ULTIMATE", "PLUG"}));
  EXPECT_EQ(out.report[10],
            CentredHeadingLine({"BELOW GND.", "FRICTION", "BEARING", "CAPACITY", "LENGTH"}));
  // Penetrations up to 60 with increment 10 print nodes 1, 11, …, 61, which makes seven rows.
  ASSERT_EQ(out.report.size(), static_cast<size_t>(kFirstRow + 7));
  // 11 blanks, F7.2, 6, F8.1, 6, F8.1, marker, 3, F9.1, 3, F9.2.
  const int marker = 11 + 7 + 6 + 8 + 6 + 8;
  const std::string& shallow = out.report[kFirstRow + 1];  // node 11, plug slipping
  ASSERT_EQ(shallow.size(), 71u);
  EXPECT_EQ(shallow[marker], '*');
  // At node 11 the plug column shows the full 10 ft penetration.
  EXPECT_EQ(shallow.substr(62), "    10.00");
  const std::string& deep = out.report[kFirstRow + 6];  // node 61, plugged
  EXPECT_EQ(deep[marker], ' ');
  EXPECT_EQ(deep.substr(0, 18), std::string(11, ' ') + "  60.00");
  EXPECT_EQ(deep.substr(62), fmt::F(r->plug_length[kApi][61], 9, 2));
  EXPECT_LT(r->plug_length[kApi][61], 60);
}

TEST(CapacityTable, PrescribedPlugAndTensionUseShortRows) {
  auto prescribed = MakeColumn(Soil{}, 30, 20);
  prescribed->plug_option = 2;
  // With plug_option 2, LongRows is false even though the pipe is open-ended.
  EXPECT_FALSE(LongRows(*prescribed));
  auto tension = MakeColumn(Soil{}, 30, 20);
  tension->tension_loading = 1;
  Printed out = PrintApi(*tension);
  EXPECT_EQ(out.report[9], CentredHeadingLine({"PILE LENGTH", "TOTAL SKIN", "SELF", "ULTIMATE"}));
  EXPECT_EQ(out.report[10], CentredHeadingLine({"BELOW GND.", "FRICTION", "WEIGHT", "CAPACITY"}));
  // Row kFirstRow + 20 exists only if the increment MakeColumn leaves prints at least 21 nodes.
  // Tension rows keep the 71-character short layout.
  EXPECT_EQ(out.report[kFirstRow + 20].size(), 71u);
}

TEST(CapacityTable, BatteredPileHasTwoDepthColumns) {
  const double batter = 0.25;
  auto r = MakeColumn(Soil{}, 30, 20, 1, batter);
  r->tip_closure = 1;
  r->printing_increment = 10;
  Printed out = PrintApi(*r);
  EXPECT_EQ(out.report[9],
            CentredHeadingLine({"PILE LENGTH", "DEPTH", "SKIN", "END", "ULTIMATE"}));
  EXPECT_EQ(out.report[10],
            CentredHeadingLine({"BELOW GND.", "BELOW GND.", "FRICTION", "BEARING", "CAPACITY"}));
  // Node 11: 10 ft along the pile, 10 cos(0.25) ft deep.
  const std::string& row = out.report[kFirstRow + 1];
  // The length column keeps 10.00, while the depth column shows 10 cos(0.25) ≈ 9.69.
  std::string depth = fmt::F(10 * std::cos(batter), 7, 2);
  EXPECT_EQ(row.substr(0, 37), std::string(11, ' ') + "  10.00" + std::string(6, ' ') + depth +
                                   std::string(6, ' '));
  // The row is 11 + 7 + 6 + 7 + 6 + 8 + 6 + 8 + 4 + 9 = 72 characters.
  EXPECT_EQ(row.size(), 11u + 7 + 6 + 7 + 6 + 8 + 6 + 8 + 4 + 9);
  // The plot row carries the vertical depth, not the length along the pile, in its first nine
  // characters.
  EXPECT_EQ(out.plot[1].substr(0, 9), "  " + depth);
}

// Six columns (battered open-ended pipe, long rows): the centring rule would
// put every word about one column left of its numbers, so each word is
// centred on its own column instead.
TEST(CapacityTable, SixColumnHeadingsStandOverTheirNumbers) {
  auto r = MakeColumn(Soil{}, 70, 60, 1, 0.25);
  r->printing_increment = 10;
  Printed out = PrintApi(*r);
  EXPECT_EQ(out.report[9], "         PILE LENGTH     DEPTH         SKIN          END       ULTIMATE      PLUG  ");
  EXPECT_EQ(out.report[10], "         BELOW GND.   BELOW GND.     FRICTION      BEARING     CAPACITY     LENGTH ");
  EXPECT_EQ(out.report[11], "             FT.          FT.          KIP           KIP          KIP         FT.  ");
  // Each column's first heading word is centred over the digits of its field.
  const std::string& row = out.report[kFirstRow + 6];
  // 84 = 11 + 7 + 6 + 7 + 6 + 8 + 6 + 8 + 1 + 3 + 9 + 3 + 9, and the field starts listed below are
  // the running sums.
  ASSERT_EQ(row.size(), 84u);
  struct Column { const char* word; int start, width; } columns[] = {
      {"PILE LENGTH", 11, 7}, {"DEPTH", 24, 7}, {"SKIN", 37, 8},
      {"END", 51, 8}, {"ULTIMATE", 63, 9}, {"PLUG", 75, 9}};
  for (const Column& c : columns) {
    const std::size_t at = out.report[9].find(c.word);
    ASSERT_NE(at, std::string::npos) << c.word;
    // PILE LENGTH found at index 9 centres on 14, and its field 11..17 also centres on 14. One
    // character of slack is allowed.
    const double centre = at + (std::string(c.word).size() - 1) / 2.0;
    EXPECT_NEAR(centre, c.start + (c.width - 1) / 2.0, 1.0) << c.word;
    EXPECT_NE(row.substr(c.start, c.width).find_first_not_of(' '), std::string::npos) << c.word;
  }
  // With elevations the second column is headed by the one word.
  r->elevation_output = 1;
  out = PrintApi(*r);
  // The heading is 9 + 11 + 3 + 9 = 32 characters, and the second heading line stays blank under
  // ELEVATION.
  EXPECT_EQ(out.report[9].substr(0, 32), std::string(9, ' ') + "PILE LENGTH   ELEVATION");
  EXPECT_EQ(out.report[10].substr(0, 33), std::string(9, ' ') + "BELOW GND." + std::string(14, ' '));
}

TEST(CapacityTable, ElevationsReplaceTheDepthColumn) {
  auto r = MakeColumn(Soil{}, 30, 20);
  r->tip_closure = 1;
  r->printing_increment = 10;
  r->elevation_output = 1;
  r->ground_elevation = 105.5;
  Printed out = PrintApi(*r);
  EXPECT_EQ(out.report[9], CentredHeadingLine({"ELEVATION", "SKIN", "END", "ULTIMATE"}));
  EXPECT_EQ(out.report[10], CentredHeadingLine({"", "FRICTION", "BEARING", "CAPACITY"}));
  // Elevation is ground elevation minus depth, so node 11 at 10 ft prints 105.5 − 10 = 95.50. The
  // plot's third row, node 21, gives 85.50.
  EXPECT_EQ(out.report[kFirstRow + 1].substr(0, 22), std::string(15, ' ') + "  95.50");
  EXPECT_EQ(out.plot[2].substr(0, 9), "    85.50");
}

TEST(GeneralTable, FixedHeadingsAndRows) {
  auto r = MakeColumn(Soil{}, 30, 20);
  r->printing_increment = 10;
  for (int i = 1; i <= 30; ++i) {
    // Unit values are entered in psf; the expected numbers below use them in ksf, 0.5 and 40.
    r->segment_unit_skin_friction[i] = 500;  // psf
    r->segment_unit_end_bearing[i] = 40000;
  }
  GeneralMethodSetup(*r);
  FinishNodeCapacity(*r, kGeneral);
  std::ostringstream report, plot;
  PrintCapacityTable(*r, kGeneral, report, plot);
  std::vector<std::string> lines = Lines(report.str());
  ASSERT_EQ(lines.size(), 10u + 3);
  EXPECT_EQ(lines[3], std::string(29, ' ') + std::string(18, '*'));
  EXPECT_EQ(lines[4], std::string(29, ' ') + "* GENERAL METHOD *");
  EXPECT_EQ(lines[7], std::string(10, ' ') + "   PILE          SKIN          END       ULTIMATE");
  EXPECT_EQ(lines[8], std::string(10, ' ') + "PENETRATION   FRICTION       BEARING     CAPACITY");
  EXPECT_EQ(lines[9], std::string(14, ' ') + "FT." + std::string(10, ' ') + "KIP" +
                          std::string(11, ' ') + "KIP" + std::string(10, ' ') + "KIP");
  // Node 11: 0.5 ksf on a 2 ft pile over 10 ft, 40 ksf on the gross tip.
  const double side = 10 * 0.5 * 3.14159f * 2.0;
  // As a worked check, the side is 10 × 0.5 × 3.14159 × 2 ≈ 31.4 kip and the tip is 40 × 0.785 × 4
  // ≈ 125.7 kip, so the ultimate capacity is about 157.1 kip.
  const double tip = 40 * 0.78539753f * 4;
  EXPECT_EQ(lines[11], std::string(11, ' ') + "  10.00" + std::string(6, ' ') + fmt::F(side, 8, 1) +
                           std::string(6, ' ') + fmt::F(tip, 8, 1) + std::string(4, ' ') +
                           fmt::F(side + tip, 9, 1));
  // The plot output gets one row per printed node and no header.
  EXPECT_EQ(Lines(plot.str()).size(), 3u);
}

TEST(PlotFile, HeaderCountsTheSelectedTables) {
  auto r = MakeColumn(Soil{}, 30, 20);
  r->printing_increment = 5;
  r->method_flags = {};
  r->method_flags[1] = 1;  // FHWA
  r->method_flags[4] = 1;  // API
  r->method_flags[5] = 1;  // GENERAL
  r->method_flags[7] = 1;  // ICP: no CPT data, not counted
  EXPECT_EQ(PlotTableCount(*r), 3);
  r->cpt_methods_active = 1;
  EXPECT_EQ(PlotTableCount(*r), 4);

  std::ostringstream plot;
  // The header takes the count from the argument rather than recomputing it. It says 3 although
  // PlotTableCount would now give 4.
  WritePlotHeader(*r, 3, plot);
  EXPECT_EQ(plot.str(), " 3 5 1 4\n");  // 21 nodes, every 5th: 1, 6, 11, 16, 21
}

}  // namespace
}  // namespace korva
