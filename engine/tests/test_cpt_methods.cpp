// The CPT-based methods and the GENERAL method over the analysis record:
// cone-resistance look-up, closed-ended piles, the plasticity-index message,
// GENERAL sums and tables, and the example inputs run end to end.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "capacity.h"
#include "capacity_fixture.h"
#include "cpt_methods.h"
#include "cpt_rules.h"
#include "fieldformat.h"
#include "general_method.h"
#include "general_rules.h"
#include "method_dispatch.h"
#include "method_numbers.h"
#include "record.h"
#include "tables.h"
#include "test_support.h"

namespace korva {
namespace {

using test::ExampleRun;
using test::RunExample;
using testing::Clay;
using testing::MakeColumn;
using testing::Soil;

int Count(const std::string& text, const std::string& what) {
  int n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

TEST(CptMethods, BlowCountFallbackWithoutConeData) {
  // English sand column, N = 20, no cpt_qc and no CPT profile.
  auto r = MakeColumn(Soil{}, 30, 20);
  for (int i = 1; i <= 30; ++i) r->segment_blow_count[i] = 20;
  IcpSideFriction(*r);
  const int i = 10;
  const double di = r->enhanced_end_inside_diameter;
  const double expected = cpt::IcpSandFriction(double(5.848f) * 20, r->vertical_stress[i][1], 30, (20 - 9) * 12.0,
                                               24, di, false, 1);
  EXPECT_NEAR(r->segment_friction[kIcp][i][1], expected, 1e-12);
  EXPECT_NEAR(double(5.848f) * 20, 116.96, 1e-4);

  CptSegmentBearing(*r, kFugro, i);
  const double qc = double(2.8f) * 20 * double(2.1168f);
  EXPECT_NEAR(qc, 118.54, 5e-3);
  EXPECT_NEAR(r->segment_bearing[kFugro][i][0], cpt::FugroSandBearing(qc, 24, di, 1), 1e-12);
  // The annulus of the open pipe meets the cone resistance itself.
  EXPECT_NEAR(CptAnnulusUnitResistance(*r, kFugro, i, 1), qc, 1e-12);
}

TEST(CptMethods, ProfileLookedUpAtTheSegmentNode) {
  auto r = MakeColumn(Soil{}, 30, 20, 2);  // SI
  r->cpt_point_count = 2;
  r->cpt_profile_depth[1] = 0;
  r->cpt_profile_qc[1] = 1000;
  r->cpt_profile_depth[2] = 10;
  r->cpt_profile_qc[2] = 11000;
  CptSegmentBearing(*r, kUwa, 5);  // top at 4 m: qc = 5000 kPa
  EXPECT_NEAR(r->segment_bearing[kUwa][5][1],
              cpt::UwaSandBearing(5000, 600, r->enhanced_end_inside_diameter, 2), 1e-9);
  // A segment's own cone resistance wins; a user cap applies.
  r->segment_cpt_qc[5] = 8000;
  r->segment_max_unit_bearing[5] = 1500;
  CptSegmentBearing(*r, kUwa, 5);
  EXPECT_DOUBLE_EQ(r->segment_bearing[kUwa][5][0], 1500);
}

TEST(CptMethods, ClosedEndedPipeBearsAsClosed) {
  auto r = MakeColumn(Soil{}, 30, 20, 2);
  r->segment_cpt_qc[5] = 10000;
  r->tip_closure = 1;  // inside diameter 575 mm kept in the record
  CptSegmentBearing(*r, kIcp, 5);
  EXPECT_NEAR(r->segment_bearing[kIcp][5][0], cpt::IcpSandBearing(10000, 600, 0, 0, 2), 1e-9);
  r->tip_closure = 0;
  CptSegmentBearing(*r, kIcp, 5);
  EXPECT_NEAR(r->segment_bearing[kIcp][5][0], cpt::IcpSandBearing(10000, 600, 575, 0, 2), 1e-9);
  EXPECT_LT(r->segment_bearing[kIcp][5][0], cpt::IcpSandBearing(10000, 600, 0, 0, 2));
}

TEST(CptMethods, NegativePlasticityIndexIsReportedAndTheRunGoesOn) {
  const Soil clay = Clay(1.0, 0.5);
  auto r = MakeColumn(clay, 10, 8);
  for (int i = 1; i <= 10; ++i) {
    r->segment_plasticity_index[i] = i <= 3 ? -1 : 20;
    r->segment_blow_count[i] = 1;
  }
  std::ostringstream report;
  r->method_report = &report;
  FugroSideFriction(*r);
  r->method_report = nullptr;
  EXPECT_EQ(Count(report.str(), "ERROR - NO DATA FOUND FOR PLASTIC INDEX.\n"), 3);
  // The segments go on with the table's first value (34 degrees).
  const double expected = cpt::SharedClayFriction(0, 24, 23, (8 - 0) * 12.0, 1.0, 0.5, 1, 0,
                                                  r->vertical_stress[1][1]).bottom;
  EXPECT_NEAR(r->segment_friction[kFugro][1][1], expected, 1e-12);
  EXPECT_GT(r->cumulative_side_resistance[kFugro][r->node_count], 0);
}

TEST(GeneralMethod, EnglishUnitValuesScaledByTensionReduction) {
  auto r = MakeColumn(Soil{}, 30, 20);
  for (int i = 1; i <= 30; ++i) {
    r->segment_unit_skin_friction[i] = 500;   // psf
    r->segment_unit_end_bearing[i] = 40000;   // psf
  }
  r->tension_reduction = 0.8;  // applies to English values even in compression
  GeneralMethodSetup(*r);
  FinishNodeCapacity(*r, kGeneral);
  const double step = 0.8 * 0.5 * 3.14159f * 2.0 * 1.0;
  for (int j = 1; j <= r->node_count; ++j) {
    EXPECT_NEAR(r->reported_side_resistance[kGeneral][j], step * (j - 1), 1e-9) << j;
  }
  const double gross = 0.78539753f * 4.0;
  EXPECT_NEAR(r->end_bearing[kGeneral][5], 0.8 * 40 * gross, 1e-9);
  EXPECT_NEAR(r->ultimate_capacity[kGeneral][21], step * 20 + 0.8 * 40 * gross, 1e-9);
  // Unplugged: the annulus.
  r->plug_option = 2;
  GeneralMethodSetup(*r);
  EXPECT_NEAR(r->tip_force[kGeneral][5], 0.8 * 40 * 0.78539753f * (576.0 - 529.0) / 144, 1e-9);
}

TEST(GeneralMethod, TableHeadingsByLoadingAndBatter) {
  auto r = MakeColumn(Soil{}, 30, 10);
  r->printing_increment = 5;
  for (int i = 1; i <= 30; ++i) r->segment_unit_skin_friction[i] = 1000;
  GeneralMethodSetup(*r);
  FinishNodeCapacity(*r, kGeneral);
  std::ostringstream report, plot;
  PrintCapacityTable(*r, kGeneral, report, plot);
  const std::string text = report.str();
  EXPECT_EQ(text.substr(0, 3), "\n\n\n");
  EXPECT_NE(text.find("\n                             * GENERAL METHOD *\n"), std::string::npos);
  EXPECT_NE(text.find("\n             PILE          SKIN          END       ULTIMATE\n"
                      "          PENETRATION   FRICTION       BEARING     CAPACITY\n"
                      "              FT.          KIP           KIP          KIP\n"
                      "              0.00           0.0           0.0          0.0\n"
                      "              5.00          31.4           0.0         31.4\n"),
            std::string::npos)
      << text;
  EXPECT_EQ(Count(plot.str(), "\n"), 3);  // nodes 1, 6 and 11

  r->tension_loading = 1;
  r->batter_angle = 0.2;
  std::ostringstream battered, plot2;
  PrintCapacityTable(*r, kGeneral, battered, plot2);
  EXPECT_NE(battered.str().find(
                "          PILE LENGTH      DEPTH         SKIN          SELF      ULTIMATE\n"
                "          BELOW GND.    BELOW GND.    FRICTION        WEIGHT     CAPACITY\n"
                "              FT.          FT.          KIP           KIP          KIP\n"),
            std::string::npos)
      << battered.str();
}

TEST(GeneralMethod, TensionTakesThePileWeight) {
  auto r = MakeColumn(Soil{}, 30, 20);
  for (int i = 1; i <= 30; ++i) r->segment_unit_skin_friction[i] = 1000;
  r->tension_loading = 1;
  GeneralMethodSetup(*r);
  CapacitySummation(*r, kGeneral);
  FinishNodeCapacity(*r, kGeneral);
  const int last = r->node_count;
  EXPECT_NEAR(r->end_bearing[kGeneral][last], PileWeight(*r, NodeDepth(*r, last)), 1e-12);
  EXPECT_NEAR(r->ultimate_capacity[kGeneral][last],
              r->reported_side_resistance[kGeneral][last] + r->end_bearing[kGeneral][last], 1e-12);
  EXPECT_NEAR(r->reported_side_resistance[kGeneral][last], 20 * 3.14159f * 2.0, 1e-9);
}

// The example inputs with their CPT data files, run through the driver.
TEST(CptExamples, RunWithEveryTable) {
  const char* titles[] = {"*  NORWEIGIAN GEOTECHNICAL INSTITUTE (NGI) METHOD  *",
                          "*  IMPERIAL COLLEGE (MTD) METHOD  *", "*    FUGRO 2004 (FUGRO) METHOD    *",
                          "*  UNIV. OF WESTERN AUSTRALIA (UWA) METHOD  *"};
  struct Case {
    const char* name;
    const char* plot_header;
  } cases[] = {{"cpt_sand_clay_english", " 5 13 1 7\n"}, {"cpt_sand_clay_si", " 5 13 2 9\n"}};
  for (const Case& c : cases) {
    const ExampleRun out = RunExample(c.name);
    EXPECT_EQ(out.status, 0) << c.name;
    EXPECT_EQ(out.plot.substr(0, std::string(c.plot_header).size()), c.plot_header) << c.name;
    std::size_t at = out.report.find("*  API RP-2A (2010)  *");
    ASSERT_NE(at, std::string::npos) << c.name;
    for (const char* title : titles) {
      const std::size_t next = out.report.find(title, at);
      EXPECT_NE(next, std::string::npos) << c.name << ": " << title;
      at = next == std::string::npos ? at : next;
    }
    EXPECT_EQ(out.report.find("nan"), std::string::npos) << c.name;
    EXPECT_EQ(out.report.find("****.*"), std::string::npos) << c.name;
  }
}

TEST(CptExamples, NoCptTablesWithoutTheCptData) {
  // Record 7 with cpt_supplied 0: the CPT methods are neither computed nor
  // printed, and the plot header counts the API table alone.
  const ExampleRun out = RunExample("cpt_sand_clay_english", [](std::string text) {
    const std::string record7 = "\n0 1 1 0 7 1 0\n";
    const std::size_t at = text.find(record7);
    if (at != std::string::npos) text.replace(at, record7.size(), "\n0 1 1 0 7 0 0\n");
    return text;
  });
  EXPECT_EQ(out.status, 0);
  EXPECT_EQ(out.plot.substr(0, 10), " 1 13 1 7\n");
  EXPECT_NE(out.report.find("*  API RP-2A (2010)  *"), std::string::npos);
  EXPECT_EQ(out.report.find("(NGI) METHOD"), std::string::npos);
  EXPECT_EQ(out.report.find("FUGRO 2004"), std::string::npos);
}

// ------------------------------------------------------ soil plug excess
//
// Open-ended 24 x 22.5 in. pipes with the plug computed (plug_option 0) and
// no tip averaging, NGI, Fugro and UWA selected. Where the annulus alone
// bears more than the plugged tip (at the surface, where the gross bearing
// of NGI is 0 while the annulus meets the cone resistance; at the top of a
// clay below dense sand) the excess is negative: the plug keeps the friction
// it has mobilised, and the nodes below it stay plugged while that friction
// and the annulus bear more than the plugged tip.

std::filesystem::path TestData(const std::string& name) {
  return std::filesystem::path(KORVA_TEST_DATA) / name;
}

// The report rows of one method's table (vertical pile, long rows).
std::vector<std::string> TableRows(const std::string& report, const std::string& title) {
  std::vector<std::string> rows;
  const std::vector<std::string> lines = test::Lines(report);
  auto at = std::find(lines.begin(), lines.end(), std::string(28, ' ') + title);
  if (at == lines.end()) return rows;
  for (at += 7; at != lines.end() && !at->empty(); ++at) rows.push_back(*at);
  return rows;
}

std::string LongRow(double depth, double skin, double bearing, bool marker, double ultimate,
                    double plug) {
  return fmt::Line().x(11).f(depth, 7, 2).x(6).f(skin, 8, 1).x(6).f(bearing, 8, 1)
      .a(marker ? "*" : " ").x(3).f(ultimate, 9, 1).x(3).f(plug, 9, 2).str();
}

const char* const kPlugTitles[] = {"*  NORWEIGIAN GEOTECHNICAL INSTITUTE (NGI) METHOD  *",
                                   "*    FUGRO 2004 (FUGRO) METHOD    *",
                                   "*  UNIV. OF WESTERN AUSTRALIA (UWA) METHOD  *"};

TEST(PlugExcess, NeverBelowZeroAndNeverCarriedDeeper) {
  struct Case {
    const char* input;
    int method;        // current_method of the table
    int row;           // index of the row, 0 = surface
    std::string expected;
  };
  const Case cases[] = {
      // Uniform sand, NGI: the surface node has no gross bearing; the next
      // node keeps the annulus (49.5 kips of cone resistance) instead of
      // losing it to a negative plug for the rest of the pile.
      {"plug_uniform_sand.dat", kNgi, 0, LongRow(0, 0, 0, false, 0, 0)},
      {"plug_uniform_sand.dat", kNgi, 1, LongRow(2, 0.2, 49.8, true, 50.0, 2)},
      {"plug_uniform_sand.dat", kNgi, 20, LongRow(40, 118.4, 164.1, true, 282.5, 40)},
      // Sand to 18 ft over clay: at 20 ft the plugged tip is the clay's
      // bearing. At 22 ft the 18 ft plug formed in the sand still holds: the
      // tip is the plugged one, 30.3 kips (for NGI the closed pile's, see the
      // closed-end plot file), and the plug does not grow. (The end bearing
      // printed -18.7 kips once, and then the unplugged 26.8 to 28.5 kips
      // with the plug friction rebuilt from nothing.)
      {"plug_sand_over_clay.dat", kUwa, 10, LongRow(20, 45.7, 28.9, false, 74.6, 18)},
      {"plug_sand_over_clay.dat", kUwa, 11, LongRow(22, 51.3, 30.3, false, 81.6, 18)},
      {"plug_sand_over_clay.dat", kFugro, 11, LongRow(22, 26.0, 30.3, false, 56.3, 18)},
      {"plug_sand_over_clay.dat", kNgi, 11, LongRow(22, 45.8, 30.3, false, 76.1, 18)},
  };
  for (const Case& c : cases) {
    const ExampleRun out = test::RunExampleFile(TestData(c.input));
    ASSERT_EQ(out.status, 0) << c.input << out.console;
    const std::vector<std::string> rows = TableRows(out.report, MethodTitle(c.method));
    ASSERT_GT(rows.size(), static_cast<std::size_t>(c.row)) << c.input << " " << c.method;
    EXPECT_EQ(rows[c.row], c.expected) << c.input << " " << MethodTitle(c.method);
  }
  // Every node of every CPT table: no negative plug, no negative end bearing.
  for (const char* input : {"plug_uniform_sand.dat", "plug_sand_over_clay.dat"}) {
    const ExampleRun out = test::RunExampleFile(TestData(input));
    for (int method : {kNgi, kFugro, kUwa}) {
      for (int j = 1; j <= out.rec->node_count; ++j) {
        EXPECT_GE(out.rec->mobilised_plug_friction[method][j], 0.0) << input << " " << method << " " << j;
        EXPECT_GE(out.rec->end_bearing[method][j], 0.0) << input << " " << method << " " << j;
      }
    }
  }
}

// The same profile under a 36 x 34.5 in. pipe: the plug friction of the sand
// far exceeds the clay's plugged tip, so the capacity grows with depth
// through the clay. With the friction thrown away at the first clay node
// the NGI capacity fell from 122.7 kips at 20 ft to 109.4 at 22 ft and
// came back only at 24 ft.
TEST(PlugExcess, CapacityDoesNotDipBelowASandOverClayBoundary) {
  const auto wide = [](std::string text) {
    std::vector<std::string> lines = test::Lines(text);
    lines[4] = "0 0 36 34.5 29000000 40 0 0 0 0";
    std::string edited;
    for (const std::string& line : lines) edited += line + "\n";
    return edited;
  };
  const ExampleRun open = test::RunExampleFile(TestData("plug_sand_over_clay.dat"), wide);
  ASSERT_EQ(open.status, 0) << open.console;
  for (int method : {kNgi, kFugro, kUwa}) {
    const auto& ultimate = open.rec->ultimate_capacity[method];
    // From 20 ft (node 11), the first node in the clay, to the tip.
    for (int j = 12; j <= open.rec->node_count; ++j) {
      EXPECT_GT(ultimate[j], ultimate[j - 1]) << MethodTitle(method) << " node " << j;
    }
    // At 22 ft (node 12) the tip is plugged and bears the gross area.
    EXPECT_EQ(open.rec->tip_state[method][12], 1) << MethodTitle(method);
  }
  const std::vector<std::string> ngi = TableRows(open.report, MethodTitle(kNgi));
  ASSERT_GT(ngi.size(), 11u);
  EXPECT_EQ(ngi[10], LongRow(20, 57.5, 65.1, false, 122.7, 18));
  EXPECT_EQ(ngi[11], LongRow(22, 68.7, 68.2, false, 136.9, 18));

  // NGI's plugged tip is the closed pile's: the same pile closed bears the
  // same at 22 ft. (Fugro and UWA bear more in clay under a closed end.)
  const ExampleRun closed = test::RunExampleFile(TestData("plug_sand_over_clay.dat"), [&](std::string text) {
    std::vector<std::string> lines = test::Lines(wide(text));
    lines[3] = "1 1 4 1";
    std::string edited;
    for (const std::string& line : lines) edited += line + "\n";
    return edited;
  });
  ASSERT_EQ(closed.status, 0) << closed.console;
  EXPECT_DOUBLE_EQ(open.rec->end_bearing[kNgi][12], closed.rec->end_bearing[kNgi][12]);
}

// A closed end, a prescribed plug (plug_option 1) and no plug (plug_option 2)
// give the same tables and plot records as before the mend: the plot data
// files were written by the engine before it.
TEST(PlugExcess, ClosedPluggedAndUnpluggedPilesUnchanged) {
  struct Case {
    const char* golden;
    int line;  // 0-based line of the input to replace
    const char* text;
  } cases[] = {{"plug_sand_over_clay_closed.plt", 3, "1 1 4 1"},
               {"plug_sand_over_clay_plugged.plt", 19, "0 1 0"},
               {"plug_sand_over_clay_unplugged.plt", 19, "0 2 0"}};
  for (const Case& c : cases) {
    const ExampleRun out = test::RunExampleFile(TestData("plug_sand_over_clay.dat"), [&](std::string text) {
      std::vector<std::string> lines = test::Lines(text);
      lines[c.line] = c.text;
      std::string edited;
      for (const std::string& line : lines) edited += line + "\n";
      return edited;
    });
    ASSERT_EQ(out.status, 0) << c.golden;
    EXPECT_EQ(out.plot, test::ReadFile(TestData(c.golden))) << c.golden;
  }
}

TEST(CptExamples, GeneralInputPrintsItsTable) {
  const ExampleRun out = RunExample("general_english");
  EXPECT_EQ(out.status, 0);
  EXPECT_EQ(out.plot.substr(0, 10), " 1 11 1 5\n");
  EXPECT_NE(out.report.find("* GENERAL METHOD *"), std::string::npos);
  EXPECT_NE(out.report.find("             50.00         204.5          37.9        242.4\n"),
            std::string::npos)
      << out.report;
}

}  // namespace
}  // namespace korva
