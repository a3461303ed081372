// Load-transfer curves, the load-settlement solver and their report and plot
// records.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "api.h"
#include "capacity.h"
#include "capacity_fixture.h"
#include "loadtransfer.h"
#include "method_dispatch.h"
#include "method_numbers.h"
#include "settlement.h"
#include "test_support.h"

namespace korva {
namespace {

using test::Lines;
using testing::MakeColumn;
using testing::Soil;

// ------------------------------------------------------------------ rules

TEST(LoadTransferRules, UsaceSandStiffnessAgainstFrictionAngle) {
  // Expected stiffness for each friction angle: flat at 6000 up to 28 degrees and at 18000 from 38
  // on, rising in between. The 0.1 tolerance lets thirds such as 11333.3 match.
  const struct {
    double phi, k;
  } cases[] = {{25, 6000},    {28, 6000},  {29.5, 8000},  {31.5, 10000}, {33, 11333.3},
               {34.5, 14000}, {36, 15333.3}, {38, 18000}, {40, 18000}};
  for (const auto& c : cases) EXPECT_NEAR(UsaceSandStiffness(c.phi), c.k, 0.1) << c.phi;
}

// The exponent steps at 31 and 38 degrees, and each step includes its upper edge: 31 still gives
// 0.5 and 38 still gives 0.333. Comparing against 0.333f means the function yields the float value
// of 0.333 widened to double.
TEST(LoadTransferRules, UsaceSandTipExponentAndCap) {
  EXPECT_DOUBLE_EQ(UsaceTipExponent(31), 0.5);
  EXPECT_DOUBLE_EQ(UsaceTipExponent(31.01), 0.333f);
  EXPECT_DOUBLE_EQ(UsaceTipExponent(38), 0.333f);
  EXPECT_DOUBLE_EQ(UsaceTipExponent(38.01), 0.25);
  // Q (w / w_f)^n below w_f; Q itself from w_f on.
  EXPECT_NEAR(UsaceSandTipLoad(0.1, 1000, 0.9, 38), 1000 * std::pow(0.1 / 0.9, 0.333f), 1e-9);
  EXPECT_NEAR(UsaceSandTipLoad(0.1, 1000, 0.9, 38.01), 1000 * std::pow(0.1 / 0.9, 0.25), 1e-9);
  // At w equal to w_f the ratio is 1, so Q comes back exactly. Past w_f the load stays at Q
  // instead of following the power law.
  EXPECT_DOUBLE_EQ(UsaceSandTipLoad(0.9, 1000, 0.9, 30), 1000);
  EXPECT_DOUBLE_EQ(UsaceSandTipLoad(2.0, 1000, 0.9, 30), 1000);
}

TEST(LoadTransferRules, UsaceClayTipReachesQAtFourPercentOfDiameter) {
  // For D = 24 in., 0.04 D is 0.96 in. and 0.01 D is 0.24 in., where the load is half of Q.
  const double d = 24, q = 500;
  EXPECT_NEAR(UsaceClayTipLoad(0.01 * d, q, d), 0.5 * q, 1e-4);
  EXPECT_NEAR(UsaceClayTipLoad(0.04 * d, q, d), q, 1e-4);
  EXPECT_LT(UsaceClayTipLoad(0.039 * d, q, d), q);
  EXPECT_DOUBLE_EQ(UsaceClayTipLoad(0.2 * d, q, d), q);
  TipCurve tip;
  // Point 1 is zero movement. Points 8 and 9 sit at 0.5 in. and 1.0 in., either side of 0.96 in.,
  // so only points 9 and 10 reach Q.
  UsaceClayTipCurve(q, d, 1, tip);
  EXPECT_DOUBLE_EQ(tip.load[1], 0);
  EXPECT_DOUBLE_EQ(tip.load[9], q);   // 1.0 in. > 0.96 in.
  EXPECT_DOUBLE_EQ(tip.load[10], q);
  EXPECT_LT(tip.load[8], q);          // 0.5 in.
}

TEST(LoadTransferRules, ClayCurveOfA24InchPileWithoutPeakOrResidual) {
  TzCurve c;
  // Zero peak movement and zero residual select the defaults: peak t = 10 at 0.01 D = 0.24 in.,
  // and 0.9 t from 0.02 D on. The movements are D times 0.0016, 0.0031, 0.0057, 0.008, 0.01, 0.02,
  // 0.03, 0.05 and 0.2.
  ApiClayCurve(10, 0, 0, 24, c);
  const double z[] = {0, 0.0384, 0.0744, 0.1368, 0.192, 0.24, 0.48, 0.72, 1.2, 4.8};
  const double t[] = {0, 3, 5, 7.5, 9, 10, 9, 9, 9, 9};
  ASSERT_EQ(c.point_count, 10);
  for (int p = 1; p <= 10; ++p) {
    EXPECT_NEAR(c.movement[p], z[p - 1], 1e-6) << p;
    EXPECT_NEAR(c.transfer[p], t[p - 1], 1e-6) << p;
  }
  // Given values are used as they stand.
  ApiClayCurve(10, 0.5, 0.7, 24, c);
  // Point 6 is the peak, so the given 0.5 in. replaces 0.01 D. The residual 0.7 times t = 10 gives
  // 7 at the last point.
  EXPECT_NEAR(c.movement[6], 0.5, 1e-9);
  EXPECT_NEAR(c.transfer[10], 7, 1e-6);
  // The sand shape does not soften.
  ApiSandCurve(10, 0, 24, c);
  EXPECT_NEAR(c.movement[10], 4.8, 1e-6);
  EXPECT_NEAR(c.transfer[10], 10, 1e-9);
  // The second point keeps the clay ratio, 0.3 of t.
  EXPECT_NEAR(c.transfer[2], 3, 1e-6);
}

TEST(LoadTransferRules, UsaceShaftCurves) {
  TzCurve clay;
  UsaceClayCurve(10, 2, clay);  // SI: movements in metres
  // Movements here are in metres, so the peak at point 6 is 0.08 in. divided by 39.37. The last
  // point keeps 0.93 of the peak transfer.
  EXPECT_NEAR(clay.movement[6], 0.08 / 39.37, 1e-8);
  EXPECT_NEAR(clay.transfer[6], 10, 1e-6);
  EXPECT_NEAR(clay.transfer[10], 9.3, 1e-6);

  // Hyperbola in psf: t = z / (z / t_max + 1 / k), t_max = 10 psi = 1440 psf.
  TzCurve sand;
  UsaceSandCurve(10, 33, 1, sand);
  const double k = UsaceSandStiffness(33);
  EXPECT_DOUBLE_EQ(sand.transfer[1], 0);
  EXPECT_NEAR(sand.movement[2], 0.01, 1e-8);
  // Point 2 lies at 0.01 in. The psf result is divided by 144 to return psi.
  EXPECT_NEAR(sand.transfer[2], 0.01 / (0.01 / 1440 + 1 / k) / 144, 1e-6);
  EXPECT_NEAR(sand.transfer[10], 10.0 / (10.0 / 1440 + 1 / k) / 144, 1e-6);
  // The hyperbola only approaches t_max, so even at 10 in. of movement the transfer stays below 10
  // psi.
  EXPECT_LT(sand.transfer[10], 10);
  // A t_max of 1e-10 must give exact zeros at every point, not merely tiny values.
  UsaceSandCurve(1e-10, 33, 1, sand);
  for (int p = 1; p <= 10; ++p) EXPECT_EQ(sand.transfer[p], 0);
}

TEST(LoadTransferRules, InterpolationHoldsTheLastPoint) {
  TzCurve c;
  // A given peak movement of 1 in. scales the movements, putting point 2 at 0.16 in. with 0.3 t =
  // 3. This is the same 0.16 ratio as 0.0384 / 0.24 above.
  ApiSandCurve(10, 1, 24, c);
  EXPECT_NEAR(CurveTransfer(c, 0.08), 0.5 * 3, 1e-6);   // half way to 0.16
  // Past the last point the transfer is held at its last value, 10, not extrapolated.
  EXPECT_DOUBLE_EQ(CurveTransfer(c, 100), 10);
  TipCurve tip;
  ApiTipCurve(1000, 24, tip);
  // 0.018 in. lies half way between two tip points carrying 0.0625 Q and 0.125 Q, so linear
  // interpolation gives 93.75.
  EXPECT_NEAR(TipLoad(tip, 0.018), 1000 * 0.125 * 0.5 + 1000 * 0.0625 * 0.5, 1e-4);
  EXPECT_DOUBLE_EQ(TipLoad(tip, 4.8), 1000);
  EXPECT_DOUBLE_EQ(TipLoad(tip, 50), 1000);
}

// ------------------------------------------------------- over the record

// A 10 ft vertical 24 in. pile in a uniform 20 ft sand column, with the
// load-transfer inputs set directly: unit friction `friction` ksf at every
// node and a tip force of `tip` kips.
std::unique_ptr<AnalysisRecord> Pile(double friction, double tip, double modulus = 29e6) {
  auto r = MakeColumn(Soil{}, 20, 10);
  r->soil_type[1] = r->soil_type[2] = 1;
  r->friction_angle[1] = r->friction_angle[2] = 30;
  r->elastic_modulus = modulus;
  r->cross_section_area = 50;
  // The node count is derived once the column is set. The load-transfer depths then copy the
  // solver's node depths, so each node's friction lines up with its depth.
  r->node_count = NodeCount(*r);
  r->lt_node_count = r->node_count;
  for (int j = 1; j <= r->node_count; ++j) {
    r->lt_node_depth[j] = NodeDepth(*r, j);
    r->lt_unit_friction[j] = friction;
  }
  r->lt_tip_force = tip;
  return r;
}

void UserMovements(AnalysisRecord& r, std::vector<double> w) {
  // Flag 1 makes the solver use this list instead of its defaults. The record's list is 1-based,
  // so w[0] lands in slot 1.
  r.tip_movement_flag = 1;
  r.tip_movement_count = static_cast<int>(w.size());
  for (size_t k = 0; k < w.size(); ++k) r.tip_movement_list[k + 1] = w[k];
}

TEST(LoadSettlement, ThirteenDefaultRowsOrTheUsersList) {
  auto r = Pile(1.0, 100);
  std::ostringstream report, plot;
  LoadSettlementSolver(*r, false, report, plot);
  ASSERT_EQ(r->settlement_row_count, 13);
  EXPECT_DOUBLE_EQ(r->settlement_tip_movement[1], 0.0001f);
  EXPECT_DOUBLE_EQ(r->settlement_tip_movement[13], 2.0);

  // In SI the same defaults are converted to metres by 39.37. Units are set back to 1 before the
  // next solve, so the user list is read in inches.
  r->unit_system = 2;
  RealTable<kMaxTipMovements> si{};
  ASSERT_EQ(TipMovements(*r, si), 13);
  EXPECT_DOUBLE_EQ(si[13], 2.0 / 39.37f);
  r->unit_system = 1;

  UserMovements(*r, {0.05, 0.3, 0.9});
  LoadSettlementSolver(*r, false, report, plot);
  ASSERT_EQ(r->settlement_row_count, 3);
  EXPECT_DOUBLE_EQ(r->settlement_tip_movement[2], 0.3);
}

TEST(LoadSettlement, RigidPileMovesWithItsTip) {
  // A modulus of 1e15 makes shortening negligible, so every element moves with the tip.
  auto r = Pile(1.0, 100, 1e15);
  UserMovements(*r, {0.1, 0.2, 10.0});
  std::ostringstream report, plot;
  LoadSettlementSolver(*r, false, report, plot);
  // 1.0 ksf is 1000 psf, or 1000 / 144 psi. This is the t_max of every element's sand curve.
  const double t_max = 1000.0 / 144;
  TzCurve c;
  ApiSandCurve(t_max, 0, 24, c);
  for (int k = 1; k <= 3; ++k) {
    const double w = r->settlement_tip_movement[k];
    // Sum of pi D h t over the 11 elements: the curves are all alike.
    const double expected = r->settlement_tip_load[k] + 3.1416f * 24 * 120 * CurveTransfer(c, w);
    EXPECT_NEAR(r->settlement_top_load[k], expected, 1e-6 * expected) << k;
    EXPECT_NEAR(r->settlement_top_movement[k], w, 1e-9) << k;
  }
  // The element arrays keep the last solved row, the 10 in. movement.
  for (int e = 1; e <= r->element_count; ++e) EXPECT_NEAR(r->element_top_movement[e], 10.0, 1e-9);
  // 10 in. lies beyond the tip curve's last point (0.2 D = 4.8 in.).
  EXPECT_DOUBLE_EQ(r->settlement_tip_load[3], 100000);
}

TEST(LoadSettlement, NoTransferAboveTheZeroFrictionLength) {
  auto r = Pile(1.0, 100);
  r->zero_friction_length = 4;  // 48 in.: elements 8 to 11 (mid-depths up to 43.6 in.)
  UserMovements(*r, {0.5});
  std::ostringstream report, plot;
  LoadSettlementSolver(*r, false, report, plot);
  ASSERT_EQ(r->element_count, 11);
  // Element 11 is at the head and element 1 at the tip. Element 7's mid-depth, 4.5 times 120/11 =
  // 49.1 in., is below 48 in., so element 7 still adds load above element 6.
  EXPECT_GT(r->element_top_load[7], r->element_top_load[6]);
  for (int e = 8; e <= 11; ++e) EXPECT_DOUBLE_EQ(r->element_top_load[e], r->element_top_load[7]) << e;
  // The elastic pile shortens under load: the head moves more than the tip.
  EXPECT_GT(r->settlement_top_movement[1], 0.5);
  EXPECT_EQ(r->solver_unconverged_elements, 0);
}

TEST(LoadSettlement, TaperNarrowsThePerimeterDownThePile) {
  auto r = Pile(1.0, 100, 1e15);
  r->taper_angle = 2;  // degrees
  UserMovements(*r, {0.5});
  std::ostringstream report, plot;
  LoadSettlementSolver(*r, false, report, plot);
  TzCurve c;
  ApiSandCurve(1000.0 / 144, 0, 24, c);
  const double h = 120.0 / 11;
  double expected = r->settlement_tip_load[1];
  for (int e = 1; e <= 11; ++e) {
    const double mid = (11 - e + 0.5) * h;
    // The diameter shrinks by 2 mid tan(2 deg) measured from the head. Element 1, at mid-depth
    // 10.5 h = 114.5 in., is about 24 - 8.0 = 16.0 in. wide.
    const double d = 24 - 2 * mid * std::tan(2 * 0.01745f);
    expected += 3.1416f * d * h * CurveTransfer(c, 0.5);
  }
  EXPECT_NEAR(r->settlement_top_load[1], expected, 1e-6 * expected);
}

TEST(LoadSettlement, AxialStiffnessFromTheAreaOptions) {
  auto r = Pile(1.0, 100, 1000);
  EXPECT_DOUBLE_EQ(AxialStiffness(*r, 10), 50000);
  r->cross_section_area = 0;
  // With no section area, the tip area is used, converted from sq. ft: 2 times 144 = 288 sq. in.
  r->tip_area = 2;  // ft^2
  EXPECT_DOUBLE_EQ(AxialStiffness(*r, 10), 1000 * 288);
  r->tip_area = 0;
  // With neither area given, the annulus between 24 in. and 23 in. diameters is used: 0.7854 times
  // 47, about 36.9 sq. in.
  EXPECT_NEAR(AxialStiffness(*r, 10), 1000.0 * static_cast<double>(0.7854f) * (24 * 24 - 23 * 23), 1e-6);
  // Option 2 interpolates areas against distance from the head in feet. The depth argument is in
  // inches, so 60 is 5 ft, half way from 40 to 20.
  r->area_option = 2;
  r->area_point_count = 2;
  r->area_distance[1] = 0;
  r->area_value[1] = 40;
  r->area_distance[2] = 10;
  r->area_value[2] = 20;
  EXPECT_NEAR(AxialStiffness(*r, 60), 1000 * 30, 1e-9);  // 5 ft from the head
}

TEST(LoadTransferStage, TipForceIsTheEndBearingTermWithoutItsFactor) {
  auto r = MakeColumn(Soil{}, 20, 10);
  // A bearing factor of 0.5 halves end bearing, which shows that tip_force is the unfactored term.
  r->lrfd_bearing_factor[1] = r->lrfd_bearing_factor[2] = 0.5;
  ApiSideFriction(*r);
  CapacitySummation(*r, kApi);
  FinishNodeCapacity(*r, kApi);
  const int n = r->node_count;
  ASSERT_NEAR(r->end_bearing[kApi][n], 0.5 * r->tip_force[kApi][n], 1e-9);
  ASSERT_TRUE(CopyLoadTransferInputs(*r));
  EXPECT_EQ(r->lt_method, kApi);
  EXPECT_NEAR(r->lt_tip_force, r->tip_force[kApi][n], 1e-9);
  EXPECT_DOUBLE_EQ(r->lt_unit_friction[5], r->limited_unit_friction[kApi][5]);
  // Unit friction in psi, linear between nodes.
  EXPECT_NEAR(LoadTransferUnitFriction(*r, 4.5),
              (r->lt_unit_friction[5] + r->lt_unit_friction[6]) / 2 * 1000 / 144, 1e-9);

  // Method 0 means no load-transfer analysis, and the copy reports false.
  r->load_transfer_method = 0;
  EXPECT_FALSE(CopyLoadTransferInputs(*r));
}

TEST(LoadTransferCurves, IntervalsOfATenthAndElevenHundredthsOfAFoot) {
  // The first interval holds three curves, so 9 means the thin layer forms its own interval and 6
  // means it does not. The split lies between 0.10 ft and 0.11 ft.
  for (double thin : {0.10, 0.11}) {
    auto r = Pile(1.0, 100);
    r->layer_count = 4;
    const double depths[] = {0, 10, 10 + thin, 20};
    for (int i = 1; i <= 4; ++i) {
      r->layer_depth[i] = depths[i - 1];
      r->soil_type[i] = 1;
    }
    BuildListedCurves(*r);
    EXPECT_EQ(r->tz_curve_count, thin > 0.105 ? 9 : 6) << thin;
    // Curves 0.5 in. inside the interval [0, 10 ft] and at its middle.
    EXPECT_NEAR(r->tz_curves[1].depth, 0.5, 1e-9);
    EXPECT_NEAR(r->tz_curves[2].depth, 60, 1e-9);
    EXPECT_NEAR(r->tz_curves[3].depth, 119.5, 1e-9);
  }
}

TEST(LoadTransferCurves, AboveGroundCurvesAreListedButNotPlotted) {
  auto r = Pile(1.0, 100);
  // 2 ft of stickup puts the interval 0 to 24 in. above ground. Its three curves are kind 2 with
  // no transfer.
  r->stickup_length = 2;
  r->soil_type[2] = 2;  // sand over clay: a mixed interval
  BuildListedCurves(*r);
  ASSERT_EQ(r->tz_curve_count, 6);
  EXPECT_NEAR(r->tz_curves[2].depth, 12, 1e-9);
  EXPECT_NEAR(r->tz_curves[3].depth, 23.5, 1e-9);
  EXPECT_NEAR(r->tz_curves[4].depth, 24.5, 1e-9);
  for (int k = 1; k <= 3; ++k) {
    EXPECT_EQ(r->tz_curves[k].kind, 2);
    EXPECT_EQ(r->tz_curves[k].transfer[10], 0);
  }
  // Curve 4, 0.5 in. into the sand-over-clay interval, is kind 3 and carries transfer.
  EXPECT_EQ(r->tz_curves[4].kind, 3);
  EXPECT_GT(r->tz_curves[4].transfer[10], 0);

  std::ostringstream report, plot;
  WriteCurveList(*r, report, plot);
  const auto lines = Lines(plot.str());
  // Only the 3 below-ground curves are plotted: a count line, then a header and 10 points for each
  // curve.
  ASSERT_EQ(lines.size(), 1u + 3 * 11);
  EXPECT_EQ(lines[0], " 3");
  // Curve 4 lies 0.5 in. below the ground surface.
  EXPECT_EQ(lines[1], "            4         10      0.4167E-01");
  EXPECT_EQ(lines[2], std::string(40, ' ') + "       0.0000E+00      0.0000E+00");
}

TEST(LoadTransferCurves, DepthAndTipMultipliers) {
  auto r = Pile(1.0, 100);
  // The multipliers are 1 on t and z at the surface, and 2 on t and 3 on z at 10 ft.
  r->load_transfer_factor_flag = 1;
  r->load_transfer_factor_count = 2;
  r->load_transfer_factor_depth[1] = 0;
  r->load_transfer_factor_t[1] = 1;
  r->load_transfer_factor_z[1] = 1;
  r->load_transfer_factor_depth[2] = 10;
  r->load_transfer_factor_t[2] = 2;
  r->load_transfer_factor_z[2] = 3;
  const TzCurve plain = MakeTzCurve(*r, 0, 0, 1, 30);
  // Both depth arguments agree (60 in. and 5 ft), half way, giving 1.5 on t and 2.0 on z. The
  // curve at 15 ft keeps the 10 ft values.
  const TzCurve mid = MakeTzCurve(*r, 60, 5, 1, 30);
  const TzCurve deep = MakeTzCurve(*r, 180, 15, 1, 30);
  EXPECT_NEAR(mid.transfer[10], 1.5 * plain.transfer[10], 1e-9);
  EXPECT_NEAR(mid.movement[10], 2.0 * plain.movement[10], 1e-9);
  EXPECT_NEAR(deep.transfer[10], 2 * plain.transfer[10], 1e-9);
  EXPECT_NEAR(deep.movement[10], 3 * plain.movement[10], 1e-9);

  r->node_count = 11;
  BuildSolutionCurves(*r);
  BuildTipCurve(*r);
  const TipCurve before = r->tip_curve;
  r->tip_curve_flag = 1;
  // Multiplier 1 scales the tip loads and multiplier 2 scales the tip movements, once flag 1 is
  // set.
  r->tip_curve_multipliers[1] = 0.5;
  r->tip_curve_multipliers[2] = 2;
  BuildTipCurve(*r);
  EXPECT_NEAR(r->tip_curve.load[10], 0.5 * before.load[10], 1e-9);
  EXPECT_NEAR(r->tip_curve.movement[10], 2 * before.movement[10], 1e-9);
}

TEST(LoadTransferCurves, UsaceTipFollowsTheSoilAtTheTip) {
  auto r = Pile(1.0, 100);
  // Method 2 selects the USACE curves. A friction angle of 38.01 is above 38 degrees, so the tip
  // exponent is 0.25.
  r->load_transfer_method = 2;
  r->friction_angle[1] = r->friction_angle[2] = 38.01;
  BuildSolutionCurves(*r);
  ASSERT_EQ(r->tz_curve_count, 12);
  EXPECT_NEAR(r->tz_curves[12].depth, 120, 1e-9);
  EXPECT_EQ(r->tz_curves[12].kind, 1);
  BuildTipCurve(*r);
  // w_f = 0.05 D = 1.2 in., exponent 0.25; at 0.1 in.:
  EXPECT_NEAR(r->tip_curve.load[6], 100000 * std::pow(0.1f / 1.2f, 0.25), 1e-3);

  // Turning every segment to clay switches the tip curve to the clay rule, even though soil_type
  // still says sand.
  for (int i = 1; i <= 20; ++i) r->segment_soil_type[i] = 2;
  BuildTipCurve(*r);
  EXPECT_NEAR(r->tip_curve.load[5], UsaceClayTipLoad(0.05f, 100000, 24), 1e-6);
}

TEST(LoadTransferReport, SectionLinesAndPlotRecords) {
  auto r = MakeColumn(Soil{}, 20, 10);
  r->soil_type[1] = r->soil_type[2] = 1;
  r->elastic_modulus = 29e6;
  r->cross_section_area = 50;
  // An increment of 5 writes elements 5 and 10, plus the top element 11, for each movement.
  r->printing_increment = 5;
  ApiSideFriction(*r);
  CapacitySummation(*r, kApi);
  FinishNodeCapacity(*r, kApi);
  UserMovements(*r, {0.1, 0.5});
  r->tz_output_flag = 1;
  r->tz_output_count = 2;
  r->tz_output_depths[1] = 5;
  // 25 ft lies below the 20 ft column, which triggers the not-printed line.
  r->tz_output_depths[2] = 25;
  std::ostringstream report, plot;
  LoadTransferStage(*r, report, plot);
  const std::string text = report.str();
  for (const char* line :
       {"     NOTES:", "          * COMPUTE LOAD-DISTRIBUTION AND LOAD-SETTLEMENT *",
        "          LOAD VERSUS SETTLEMENT CURVE", "          ****************************",
        "        TOP  LOAD     TOP MOVEMENT       TIP  LOAD TIP MOVEMENT",
        "          * COMPUTE INTERNALLY-GENERATED LOAD-TRANSFER    *",
        "     CURVE NOT PRINTED SINCE DEPTH OUTSIDE SOIL RANGE"}) {
    EXPECT_NE(text.find(std::string(line) + "\n"), std::string::npos) << line;
  }
  EXPECT_EQ(text.find("BOUYANCY"), std::string::npos);

  // Plot: 3 listed curves, 10 tip points, 3 element lines per movement
  // (elements 5, 10 and the top element 11), 2 rows, then 1 verification curve.
  const auto lines = Lines(plot.str());
  ASSERT_EQ(lines.size(), 1u + 3 * 11 + 10 + 2 * 3 + 2 + 1 + 11);
  EXPECT_EQ(lines[0], " 3");
  // Index 34 is the first tip point, after the count line and 3 curves of 11 lines each.
  EXPECT_EQ(lines[34].size(), 37u);  // tip point: E18.4 + E19.4
  const std::string element = lines[44];
  EXPECT_EQ(element.substr(0, 13), "    0.545E+01");  // top of element 5: (120 - 5 * 120 / 11) / 12 ft
  // Index 46 is the third element line, the top element 11 at 0 ft.
  const std::string top = lines[46];
  EXPECT_EQ(top.substr(0, 13), "    0.000E+00");
  // The row of the second movement in the report and in the plot alike.
  const std::string row = lines[51];
  EXPECT_EQ(row.size(), 65u);
  EXPECT_NE(text.find(row + "\n"), std::string::npos);
  // The tip movement fills the last 16 of the row's 65 columns.
  EXPECT_EQ(row.substr(49), "      0.5000E+00");
  // After the two rows comes the verification curve count, then curve 1's header with its 10
  // points.
  EXPECT_EQ(lines[52], " 1");
  EXPECT_EQ(lines[53].substr(0, 24), "            1         10");
}

// The unit line under the t-z headings puts the transfer and movement labels
// in the same columns in English and in SI units.
TEST(LoadTransferReport, TzUnitLabelsKeepTheirColumnsInBothUnitSystems) {
  std::vector<std::string> unit_lines;
  for (int units : {1, 2}) {
    auto r = MakeColumn(Soil{}, 20, 10, units);
    r->soil_type[1] = r->soil_type[2] = 1;
    r->elastic_modulus = units == 1 ? 29e6 : 2e8;
    r->cross_section_area = units == 1 ? 50 : 0.03;
    ApiSideFriction(*r);
    CapacitySummation(*r, kApi);
    FinishNodeCapacity(*r, kApi);
    std::ostringstream report, plot;
    LoadTransferStage(*r, report, plot);
    const auto lines = Lines(report.str());
    for (std::size_t k = 0; k + 2 < lines.size(); ++k) {
      // The unit line sits two lines below the t-z heading, and only the first such heading is
      // used.
      if (lines[k].find("T-Z CURVE   NO. OF") != std::string::npos) {
        unit_lines.push_back(lines[k + 2]);
        break;
      }
    }
  }
  ASSERT_EQ(unit_lines.size(), 2u);
  // Labels are padded to equal width (M. with a trailing space), so PSI and KPA, and IN. and M.,
  // share their columns.
  EXPECT_EQ(unit_lines[0], std::string(26, ' ') + "FT." + std::string(17, ' ') + "PSI" +
                              std::string(13, ' ') + "IN.");
  EXPECT_EQ(unit_lines[1], std::string(26, ' ') + "M. " + std::string(17, ' ') + "KPA" +
                              std::string(13, ' ') + "M. ");
}

TEST(LoadTransferReport, ZeroStiffnessIsReportedNotSolved) {
  // A modulus of 0 gives zero axial stiffness. The report states that the curve is not computed
  // and leaves zero rows.
  auto r = Pile(1.0, 100, 0);
  std::ostringstream report, plot;
  LoadSettlementReport(*r, report, plot);
  EXPECT_NE(report.str().find("THE LOAD-SETTLEMENT CURVE IS NOT COMPUTED."), std::string::npos);
  EXPECT_EQ(r->settlement_row_count, 0);
}

}  // namespace
}  // namespace korva
