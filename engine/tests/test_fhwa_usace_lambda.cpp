// FHWA, USACE and Revised Lambda routines over a hand-built soil column.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <sstream>

#include "capacity.h"
#include "capacity_fixture.h"
#include "driver.h"
#include "fhwa_usace_lambda.h"
#include "method_numbers.h"
#include "shaft_methods.h"
#include "test_support.h"

namespace korva {
namespace {

using testing::Clay;
using testing::MakeColumn;
using testing::Soil;

constexpr double kDeg = 3.14159f / 180.0;

void CopyLimitedStress(AnalysisRecord& r) {
  for (int i = 1; i <= r.segment_count; ++i) r.limited_stress[i] = r.vertical_stress[i];
}

// ---------------------------------------------------------------- USACE ---

TEST(UsaceSideFriction, SandUsesTheLimitedStressAndSiltAddsBothParts) {
  Soil sand;
  sand.k = 1.0;
  auto r = MakeColumn(sand, 20, 10);
  r->method_flags[4] = 0;
  CopyLimitedStress(*r);
  r->limited_stress[5] = {0.1, 0.2};  // capped stress differs from the vertical one
  // Segment 8 is silt, segment 9 clay.
  for (int i : {8, 9}) {
    r->segment_soil_type[i] = i == 8 ? 3 : 2;
    r->segment_undrained_shear_strength[i] = 1.0;
    r->segment_remolded_shear_strength[i] = 0.4;
  }
  UsaceSideFriction(*r);
  const double tan_delta = std::tan(0.75f * 30 * kDeg);  // steel pipe: 0.75 phi
  EXPECT_NEAR(r->segment_friction[kUsace][5][0], 0.1 * tan_delta, 1e-9);
  EXPECT_NEAR(r->segment_friction[kUsace][5][1], 0.2 * tan_delta, 1e-9);
  EXPECT_EQ(r->plug_friction[kUsace][5], r->segment_friction[kUsace][5]);

  const double alpha_su = 0.75 * 1.0;  // su 1.0 ksf
  const auto& s = r->vertical_stress[8];
  EXPECT_NEAR(r->segment_friction[kUsace][8][0], alpha_su + s[0] * tan_delta, 1e-9);
  EXPECT_NEAR(r->segment_friction[kUsace][8][1], alpha_su + s[1] * tan_delta, 1e-9);
  EXPECT_NEAR(r->plug_friction[kUsace][8][1], 0.75 * 0.4 + s[1] * tan_delta, 1e-9);
  EXPECT_NEAR(r->segment_friction[kUsace][9][0], alpha_su, 1e-9);
  EXPECT_NEAR(r->segment_friction[kUsace][9][1], alpha_su, 1e-9);
  EXPECT_NEAR(r->plug_friction[kUsace][9][1], 0.3, 1e-9);
  // Node values come from the shared node interpolation.
  EXPECT_NEAR(r->unit_side_friction[kUsace][3], r->segment_friction[kUsace][2][1], 1e-12);
}

TEST(UsaceSideFriction, ApiSelectedAndTensionSetK) {
  Soil sand;
  sand.k = 0.8;
  auto r = MakeColumn(sand, 10, 5);  // API selected in the fixture
  CopyLimitedStress(*r);
  r->tension_loading = 1;
  UsaceSideFriction(*r);
  const double f = 0.6f * r->vertical_stress[4][1] * std::tan(22.5 * kDeg);
  EXPECT_NEAR(r->segment_friction[kUsace][4][1], f, 1e-7);
}

TEST(UsaceSideFriction, LongPileClayAlpha) {
  const Soil clay = Clay(0.575, 0.2);
  auto r = MakeColumn(clay, 20, 10);
  CopyLimitedStress(*r);
  r->usace_long_pile = 1;
  r->total_length = 85 * 24.0 / 12;  // L/D = 85 with D = 24 in.
  // psi = su / sigma' = 0.575 at the segment whose bottom stress is 1.0 ksf.
  r->vertical_stress[6][1] = 1.0;
  UsaceSideFriction(*r);
  EXPECT_NEAR(r->segment_friction[kUsace][6][0], 0.6375 * 0.575, 1e-6);
  EXPECT_NEAR(r->plug_friction[kUsace][6][1], 0.6375 * 0.2, 1e-6);
}

TEST(UsaceSegmentBearing, CriticalStressCapturedOnceBelowTenDiameters) {
  Soil sand;  // phi 30: critical depth 10 D + 1 = 21 ft for D = 2 ft
  auto r = MakeColumn(sand, 40, 35);
  CopyLimitedStress(*r);
  r->usace_critical_depth_method = 0;
  for (int i = 1; i <= 40; ++i) UsaceSegmentBearing(*r, i);
  const double nq = 23.0;
  // Node 22 (top of segment 22) is at 21 ft: not deeper. Segment 23 captures.
  EXPECT_NEAR(r->segment_bearing[kUsace][22][1], nq * r->vertical_stress[22][1], 1e-9);
  const double captured = r->limited_stress[23][1];
  EXPECT_NEAR(r->segment_bearing[kUsace][23][1], nq * r->vertical_stress[23][1], 1e-9);  // not below
  EXPECT_NEAR(r->segment_bearing[kUsace][30][0], nq * captured, 1e-9);
  EXPECT_NEAR(r->segment_bearing[kUsace][30][1], nq * captured, 1e-9);

  // A user limit caps it; 9999999 and values of 0.001 or less do not.
  r->segment_max_unit_bearing[30] = 10.0;
  r->segment_max_unit_bearing[31] = 0.001;
  for (int i = 1; i <= 40; ++i) UsaceSegmentBearing(*r, i);
  EXPECT_NEAR(r->segment_bearing[kUsace][30][1], 10.0, 1e-12);
  EXPECT_NEAR(r->segment_bearing[kUsace][31][1], nq * captured, 1e-9);
}

TEST(UsaceSegmentBearing, StressRuleWithoutDepthSetsNoCap) {
  Soil sand;
  sand.unit_weight = 60;  // 40 ft reach 2.4 ksf, below 3.5
  auto r = MakeColumn(sand, 40, 35);
  CopyLimitedStress(*r);
  r->usace_critical_depth_method = 1;
  r->method_flags[4] = 0;
  UsaceSideFriction(*r);
  EXPECT_EQ(r->usace_bearing_critical_depth, 0);
  for (int i = 1; i <= 40; ++i) UsaceSegmentBearing(*r, i);
  EXPECT_NEAR(r->segment_bearing[kUsace][40][1], 23.0 * r->vertical_stress[40][1], 1e-9);

  // Heavier soil passes 3.5 ksf at 3.5 / 0.125 = 28 ft: segment 29's bottom.
  Soil heavy = sand;
  heavy.unit_weight = 125;
  auto h = MakeColumn(heavy, 40, 35);
  CopyLimitedStress(*h);
  h->usace_critical_depth_method = 1;
  UsaceSideFriction(*h);
  EXPECT_NEAR(h->usace_bearing_critical_depth, 29.0, 1e-9);
  for (int i = 1; i <= 40; ++i) UsaceSegmentBearing(*h, i);
  // Node 31 (30 ft) is the first deeper than 29 ft.
  EXPECT_NEAR(h->segment_bearing[kUsace][35][1], 23.0 * h->limited_stress[31][1], 1e-9);
}

TEST(UsaceSegmentBearing, ClayIsNineSu) {
  const Soil clay = Clay(1.2);
  auto r = MakeColumn(clay, 10, 5);
  CopyLimitedStress(*r);
  r->segment_max_unit_bearing[3] = 5.0;
  UsaceSegmentBearing(*r, 2);
  UsaceSegmentBearing(*r, 3);
  EXPECT_NEAR(r->segment_bearing[kUsace][2][0], 10.8, 1e-9);
  EXPECT_NEAR(r->segment_bearing[kUsace][3][1], 5.0, 1e-12);
}

// ----------------------------------------------------------------- FHWA ---

TEST(FhwaSideFriction, SandVolumeFollowsTheTipState) {
  Soil sand;
  sand.phi = 32;
  auto r = MakeColumn(sand, 20, 10);
  r->node_count = 11;
  r->tip_state[kFhwa][3] = 1;  // plugged: gross area 0.7854 * 4 ft^2
  r->tip_state[kFhwa][4] = 2;  // annulus
  FhwaSideFriction(*r);
  auto expected = [&](int i, double v) {
    const double ratio = FhwaDeltaRatio(1, v);
    return FhwaNordlundFriction(FhwaKDelta(32, 0, v), FhwaCorrectionFactor(32, ratio),
                                r->vertical_stress[i][1], 32 * ratio, 0);
  };
  const double gross = 0.7854f * 24 * 24 / 144;
  const double annulus = 0.7854f * (24 * 24 - 23 * 23) / 144;
  EXPECT_NEAR(r->segment_friction[kFhwa][3][1], expected(3, gross), 1e-9);
  EXPECT_NEAR(r->segment_friction[kFhwa][4][1], expected(4, annulus), 1e-9);
  EXPECT_GT(r->segment_friction[kFhwa][3][1] / r->vertical_stress[3][1],
            r->segment_friction[kFhwa][4][1] / r->vertical_stress[4][1]);
  EXPECT_EQ(r->plug_friction[kFhwa][3], r->segment_friction[kFhwa][3]);
}

TEST(FhwaSideFriction, ClayCaseUnderSandAndTzOverride) {
  const Soil clay = Clay(1.0, 0.5);
  auto r = MakeColumn(clay, 30, 25);
  // Profile: sand 0-10 ft, clay 10-30 ft; segments follow it.
  r->layer_count = 3;
  r->adjusted_layer_depth[1] = 0;
  r->soil_type[1] = 1;
  r->adjusted_layer_depth[2] = 10;
  r->soil_type[2] = 2;
  r->adjusted_layer_depth[3] = 30;
  r->soil_type[3] = 2;
  for (int i = 1; i <= 10; ++i) r->segment_soil_type[i] = 1;
  r->segment_tz_parameter[25] = 3.0;
  FhwaSideFriction(*r);
  // Segment 11 (10-11 ft): case 1, penetration 0.5 ft / 2 ft.
  EXPECT_NEAR(r->segment_friction[kFhwa][11][0], FhwaAdhesion(1, 1.0, 0.25) * 1.0, 1e-9);
  EXPECT_NEAR(r->plug_friction[kFhwa][11][0], FhwaAdhesion(1, 1.0, 0.25) * 0.5, 1e-9);
  // Segment 20 (19-20 ft): still case 1, ratio 9.5 / 2.
  EXPECT_NEAR(r->segment_friction[kFhwa][20][1], FhwaAdhesion(1, 1.0, 4.75), 1e-9);
  // Segment 25 overrides with case 3 at ratio 14.5 / 2.
  EXPECT_NEAR(r->segment_friction[kFhwa][25][1], FhwaAdhesion(3, 1.0, 7.25), 1e-9);
  EXPECT_NEAR(r->segment_friction[kFhwa][26][1], FhwaAdhesion(1, 1.0, 7.75), 1e-9);
}

TEST(FhwaSideFriction, SurfaceClayCaseByItsOwnStrength) {
  for (double su : {0.5, 1.5}) {
    const Soil clay = Clay(su);
    auto r = MakeColumn(clay, 30, 25);
    FhwaSideFriction(*r);
    const int expected_case = su >= 0.8 ? 3 : 2;
    EXPECT_NEAR(r->segment_friction[kFhwa][30][1], FhwaAdhesion(expected_case, su, 14.75) * su, 1e-9) << su;
  }
  // SI strengths enter the chart in ksf.
  const Soil clay = Clay(47.88);
  auto si = MakeColumn(clay, 30, 25, 2);
  FhwaSideFriction(*si);
  EXPECT_NEAR(si->segment_friction[kFhwa][10][0], FhwaAdhesion(3, 1.0, 9.5 / 0.6) * 47.88, 1e-6);
}

TEST(FhwaSegmentBearing, SandUsesAlphaTNqAndLimits) {
  Soil sand;
  sand.phi = 35;
  auto r = MakeColumn(sand, 40, 30);  // L/D = 15
  for (int i = 1; i <= 40; ++i) FhwaSegmentBearing(*r, i);
  const double nq = FhwaAlphaT(15, 35) * 64;
  EXPECT_NEAR(r->segment_bearing[kFhwa][10][1], nq * r->vertical_stress[10][1], 1e-9);
  // Stress beyond 3.1328 ksf is capped (60 pcf: from about 52 ft; not here),
  // and 2 q_L = 107.6 ksf stays above these values.
  EXPECT_LT(r->segment_bearing[kFhwa][40][1], 107.6);
}

// ---------------------------------------------------------- Revised Lambda ---

TEST(LambdaSideFriction, RunningResistanceFollowsQ) {
  Soil sand;
  sand.k = 0.0;  // K = 1 for the lambda rule
  sand.phi = 30;
  auto r = MakeColumn(sand, 30, 20);
  r->elastic_modulus = 29e6;
  LambdaSideFriction(*r);
  const int nodes = r->node_count;
  ASSERT_EQ(nodes, 21);
  // Without caps, R(j) = Q(z_j) computed from the means at z_j.
  std::array<double, kMaxSegments + 1> u{};
  for (int i = 1; i <= 30; ++i)
    u[i] = std::tan(30 * kDeg) * 0.5 * (r->vertical_stress[i][0] + r->vertical_stress[i][1]);
  const double area = 0.7854f * (24.0 * 24 - 23.0 * 23);
  const double p = 3.14159f * 2.0;
  for (int j : {2, 5, 21}) {
    const double z = j - 1.0;
    const LambdaMeans m = LambdaMeansToDepth(*r, u.data(), z);
    EXPECT_NEAR(m.stress, 0.06 * z / 2, 1e-12);
    const double mu = LambdaFlexibility(1, 24, z, m.u, 29e6, area);
    const double q = LambdaCoefficient(mu, m.u / m.stress) * (m.stress + 2 * m.u) * p * z;
    EXPECT_NEAR(r->cumulative_side_resistance[kLambda][j], q, 1e-9) << j;
    EXPECT_NEAR(r->reported_side_resistance[kLambda][j], q, 1e-9) << j;
  }
  // Unit friction is the increment over p h.
  const double inc = r->reported_side_resistance[kLambda][10] - r->reported_side_resistance[kLambda][9];
  EXPECT_NEAR(r->unit_side_friction[kLambda][10], inc / p, 1e-12);
  EXPECT_NEAR(r->segment_side_force[kLambda][10], inc, 1e-12);
}

TEST(LambdaSideFriction, TensionCapAndGivenArea) {
  const Soil clay = Clay(1.0);
  auto r = MakeColumn(clay, 30, 20);
  r->elastic_modulus = 29e6;
  LambdaSideFriction(*r);
  auto t = MakeColumn(clay, 30, 20);
  t->elastic_modulus = 29e6;
  t->tension_loading = 1;
  t->tension_reduction = 0.7;
  LambdaSideFriction(*t);
  for (int j = 2; j <= 21; ++j)
    EXPECT_NEAR(t->reported_side_resistance[kLambda][j], 0.7 * r->reported_side_resistance[kLambda][j], 1e-9)
        << j;

  // A node limit caps the unit friction and the increment.
  auto c = MakeColumn(clay, 30, 20);
  c->elastic_modulus = 29e6;
  for (int i = 1; i <= 30; ++i) c->segment_max_unit_friction[i] = 0.3;
  LambdaSideFriction(*c);
  for (int j = 2; j <= 21; ++j) EXPECT_LE(c->unit_side_friction[kLambda][j], 0.3 + 1e-12) << j;
  EXPECT_NEAR(c->reported_side_resistance[kLambda][21], 0.3 * 3.14159f * 2.0 * 20, 1e-6);

  // A given tip area of the same section (ft^2 in the record) gives the
  // same result as the area from the diameters.
  auto a = MakeColumn(clay, 30, 20);
  a->elastic_modulus = 29e6;
  a->tip_area = 0.7854f * (24.0 * 24 - 23.0 * 23) / 144;
  LambdaSideFriction(*a);
  EXPECT_NEAR(a->reported_side_resistance[kLambda][21], r->reported_side_resistance[kLambda][21], 1e-9);
}

// A battered pile has more nodes along its axis than the soil has segments
// (the nodes past the last segment lie below the segment column): the
// running resistance must be kept for every node.
TEST(LambdaSideFriction, BatteredPileWithMoreNodesThanSegments) {
  Soil sand;
  sand.k = 0.0;
  sand.phi = 30;
  const double batter = 20 * kDeg;
  auto r = MakeColumn(sand, kMaxSegments, 530, 1, batter);
  r->elastic_modulus = 29e6;
  LambdaSideFriction(*r);
  const int nodes = r->node_count;
  ASSERT_EQ(nodes, 531);
  // Down to the bottom of the segment column R(j) = Q(z_j).
  std::array<double, kMaxSegments + 1> u{};
  for (int i = 1; i <= kMaxSegments; ++i)
    u[i] = std::tan(30 * kDeg) * 0.5 * (r->vertical_stress[i][0] + r->vertical_stress[i][1]);
  const double area = 0.7854f * (24.0 * 24 - 23.0 * 23);
  const double p = 3.14159f * 2.0;
  const int last = kMaxSegments + 1;
  const LambdaMeans m = LambdaMeansToDepth(*r, u.data(), (last - 1) * r->segment_length);
  const double mu = LambdaFlexibility(1, 24, last - 1.0, m.u, 29e6, area);
  const double q = LambdaCoefficient(mu, m.u / m.stress) * (m.stress + 2 * m.u) * p * (last - 1.0);
  EXPECT_NEAR(r->reported_side_resistance[kLambda][last], q, 1e-9 * q);
  // Below it Q no longer grows: each node carries the previous unit
  // friction and the sum goes on by p h f.
  for (int j = last + 1; j <= nodes; ++j) {
    EXPECT_DOUBLE_EQ(r->unit_side_friction[kLambda][j], r->unit_side_friction[kLambda][j - 1]) << j;
    EXPECT_NEAR(r->reported_side_resistance[kLambda][j],
                r->reported_side_resistance[kLambda][j - 1] + p * r->unit_side_friction[kLambda][j], 1e-9 * q)
        << j;
  }
}

}  // namespace
}  // namespace korva

// ------------------------------------------------------------- whole runs ---

namespace korva {
namespace {

std::string RunInDir(AnalysisRecord& rec, const test::InputText& input) {
  test::WritePileFiles(input);
  std::ostringstream out;
  std::istringstream in;
  Console console{out, in, [] { return std::tm{}; }};
  EXPECT_EQ(RunAnalysis(rec, console), 0);
  return test::ReadFile("pile.rpt");
}

// The FHWA sand rule reads the tip state of the previous pass; a second run
// of the same input in the same loaded engine must give the same report.
TEST(FhwaUsaceLambdaRun, RepeatedRunGivesTheSameReport) {
  test::ScratchDir dir;
  test::InputText input;
  input.lines[7] = "1 1 1 1 0 0 0 0 0";
  auto rec = std::make_unique<AnalysisRecord>();
  const std::string first = RunInDir(*rec, input);
  const std::string second = RunInDir(*rec, input);
  EXPECT_NE(first.find("*  FED. HWY. METHOD  *"), std::string::npos);
  EXPECT_NE(first.find("* ARMY CORPS METHOD  *"), std::string::npos);
  EXPECT_NE(first.find("*  LAMBDA 2 METHOD   *"), std::string::npos);
  EXPECT_EQ(first, second);
}

}  // namespace
}  // namespace korva

namespace korva {
namespace {

// The example piles of these three methods print all three tables, and the
// ultimate capacity at the tip is positive and above that at mid-length.
TEST(FhwaUsaceLambdaRun, ExamplePilesPrintTheirTables) {
  for (const char* name : {"closed_pipe_sand", "precast_square_clay", "open_pipe_layered_si",
                           "timber_taper_sand", "battered_pipe_sand_clay"}) {
    SCOPED_TRACE(name);
    const test::ExampleRun run = test::RunExample(name);
    ASSERT_EQ(run.status, 0) << run.console;
    const AnalysisRecord* rec = run.rec.get();
    const std::string& report = run.report;
    for (const char* title : {"*  FED. HWY. METHOD  *", "* ARMY CORPS METHOD  *", "*  LAMBDA 2 METHOD   *"})
      EXPECT_NE(report.find(title), std::string::npos) << title;
    const int last = rec->node_count;
    for (int m : {kFhwa, kUsace, kLambda}) {
      EXPECT_GT(rec->ultimate_capacity[m][last], rec->ultimate_capacity[m][last / 2]) << m;
      EXPECT_GT(rec->reported_side_resistance[m][last], 0) << m;
    }
  }
}

}  // namespace
}  // namespace korva
