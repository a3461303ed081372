// The CPT-based methods and the GENERAL method over the analysis record:
// cone-resistance look-up, closed-ended piles, the plasticity-index message,
// GENERAL sums and tables, and the example inputs run end to end.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

#include "capacity.h"
#include "capacity_fixture.h"
#include "capacity_methods.h"
#include "cpt_methods.h"
#include "cpt_rules.h"
#include "general_method.h"
#include "general_rules.h"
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
  const double expected = cpt::icpSandFriction(double(5.848f) * 20, r->vertical_stress[i][1], 30, (20 - 9) * 12.0,
                                               24, di, false, 1);
  EXPECT_NEAR(r->segment_friction[kIcp][i][1], expected, 1e-12);
  EXPECT_NEAR(double(5.848f) * 20, 116.96, 1e-4);

  CptSegmentBearing(*r, kFugro, i);
  const double qc = double(2.8f) * 20 * double(2.1168f);
  EXPECT_NEAR(qc, 118.54, 5e-3);
  EXPECT_NEAR(r->segment_bearing[kFugro][i][0], cpt::fugroSandBearing(qc, 24, di, 1), 1e-12);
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
              cpt::uwaSandBearing(5000, 600, r->enhanced_end_inside_diameter, 2), 1e-9);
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
  EXPECT_NEAR(r->segment_bearing[kIcp][5][0], cpt::icpSandBearing(10000, 600, 0, 0, 2), 1e-9);
  r->tip_closure = 0;
  CptSegmentBearing(*r, kIcp, 5);
  EXPECT_NEAR(r->segment_bearing[kIcp][5][0], cpt::icpSandBearing(10000, 600, 575, 0, 2), 1e-9);
  EXPECT_LT(r->segment_bearing[kIcp][5][0], cpt::icpSandBearing(10000, 600, 0, 0, 2));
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
  const double expected = cpt::sharedClayFriction(0, 24, 23, (8 - 0) * 12.0, 1.0, 0.5, 1, 0,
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
