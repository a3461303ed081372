// The API method over a hand-built soil column, the side resistance sums, the
// tip summation (plug, averaging, bearing cap, tension), the pile weight and
// the node grid.
#include <gtest/gtest.h>

#include <cmath>

#include "api.h"
#include "api_rules.h"
#include "capacity.h"
#include "capacity_fixture.h"
#include "cpt_rules.h"
#include "general_method.h"
#include "method_dispatch.h"
#include "method_numbers.h"
#include "shaft_methods.h"

namespace korva {
namespace {

using testing::Clay;
using testing::MakeColumn;
using testing::Soil;

constexpr double kPi = 3.14159f;

// Sand, K 0.8, 60 pcf, phi 30: f = 0.8 * 0.06 z tan(25) ksf, well below the
// 1.7 ksf cap for the depths used here.
double SandFriction(double z) { return 0.8 * 0.06 * z * std::tan(25.0 / 57.2958f); }

void RunApi(AnalysisRecord& r) {
  ApiSideFriction(r);
  CapacitySummation(r, kApi);
  FinishNodeCapacity(r, kApi);
}

TEST(ApiSideFriction, NodeValuesIncrementsAndSums) {
  auto r = MakeColumn(Soil{}, 20, 10);
  ApiSideFriction(*r);
  ASSERT_EQ(r->node_count, 11);
  const double d = 2.0;  // 24 in.
  double sum = 0;
  for (int j = 1; j <= 11; ++j) {
    EXPECT_NEAR(r->unit_side_friction[kApi][j], SandFriction(j - 1), 1e-9) << j;
    EXPECT_EQ(r->friction_limit[kApi][j], 9999999);
    if (j > 1) sum += (SandFriction(j - 2) + SandFriction(j - 1)) * 0.5 * kPi * d;
    EXPECT_NEAR(r->reported_side_resistance[kApi][j], sum, 1e-9) << j;
  }
}

TEST(ApiSideFriction, TensionZeroFrictionLengthAndIncrementCap) {
  auto r = MakeColumn(Soil{}, 20, 10);
  r->tension_loading = 1;
  r->tension_reduction = 0.7;
  r->zero_friction_length = 3;
  ApiSideFriction(*r);
  for (int j = 1; j <= 3; ++j) {
    EXPECT_EQ(r->unit_side_friction[kApi][j], 0) << j;
    EXPECT_EQ(r->reported_side_resistance[kApi][j], 0) << j;
  }
  for (int j = 4; j <= 11; ++j) {
    EXPECT_NEAR(r->unit_side_friction[kApi][j], 0.7 * SandFriction(j - 1), 1e-9) << j;
  }
  EXPECT_NEAR(r->segment_side_force[kApi][4], 0.7 * SandFriction(3) * 0.5 * kPi * 2, 1e-9);

  // A node limit below the friction replaces the increment force.
  auto capped = MakeColumn(Soil{}, 20, 10);
  for (int i = 1; i <= 20; ++i) capped->segment_max_unit_friction[i] = 0.05;
  ApiSideFriction(*capped);
  EXPECT_NEAR(capped->limited_unit_friction[kApi][11], 0.05, 1e-12);
  EXPECT_NEAR(capped->segment_side_force[kApi][11], 0.1 * 0.5 * kPi * 2, 1e-9);
  // Below the limit the increment still uses the unlimited friction.
  EXPECT_NEAR(capped->segment_side_force[kApi][2], SandFriction(1) * 0.5 * kPi * 2, 1e-9);
}

TEST(ApiSideFriction, DefaultNodeLimitOnlyForSandMarked9999) {
  Soil sand;
  sand.phi = 32;
  auto r = MakeColumn(sand, 20, 10);
  r->segment_max_unit_friction[3] = 9999;
  r->segment_max_unit_friction[4] = 9999.5;
  ApiSideFriction(*r);
  EXPECT_NEAR(r->friction_limit[kApi][3], 1.82, 1e-6);
  EXPECT_NEAR(r->segment_max_unit_friction[3], 1.82, 1e-6);  // written back
  EXPECT_EQ(r->friction_limit[kApi][4], 9999.5);

  const Soil clay = Clay(1.0);
  auto c = MakeColumn(clay, 20, 10);
  c->segment_max_unit_friction[3] = 9999;
  ApiSideFriction(*c);
  EXPECT_EQ(c->friction_limit[kApi][3], 9999);
}

TEST(ApiSideFriction, LrfdFactoredSums) {
  auto r = MakeColumn(Soil{}, 20, 10);
  for (int i = 1; i <= 20; ++i) r->segment_lrfd_friction_factor[i] = 0.5;
  ApiSideFriction(*r);
  double plain = r->reported_side_resistance[kApi][11];
  EXPECT_NEAR(r->factored_side_resistance[kApi][11], 0.5 * plain, 1e-9);
  EXPECT_NEAR(r->cumulative_side_resistance[kApi][11], 0.5 * plain, 1e-9);
  r->lrfd_reduced = 1;
  ApiSideFriction(*r);
  EXPECT_NEAR(r->reported_side_resistance[kApi][11], 0.5 * plain, 1e-9);
}

TEST(ApiSegmentBearing, SiltAndClayRules) {
  Soil silt;
  silt.type = 3;
  silt.su = 0.4;
  silt.nq = 0;
  silt.phi = 35;
  auto r = MakeColumn(silt, 20, 10);
  ApiSideFriction(*r);
  // Silt: alpha su on the shaft, Nq sigma' at the tip with the API Nq.
  double alpha = ApiClayAlpha(0.4, r->vertical_stress[5][1]);
  EXPECT_NEAR(r->segment_friction[kApi][5][0], alpha * 0.4, 1e-12);
  ApiSegmentBearing(*r, kApi, 5);
  EXPECT_EQ(r->segment_bearing_factor[5], 40);
  EXPECT_NEAR(r->segment_bearing[kApi][5][1], 40 * r->vertical_stress[5][1], 1e-12);

  // Sand with Nq entered as 0 and phi 35: Nq 40 and, deep enough, the
  // default limit of 200 ksf (9600 kPa in SI).
  Soil sand;
  sand.nq = 0;
  sand.phi = 35;
  sand.unit_weight = 500;  // stresses well past the limit
  for (int units : {1, 2}) {
    auto d = MakeColumn(sand, 20, 10, units);
    ApiSegmentBearing(*d, kApi, 20);
    EXPECT_EQ(d->segment_bearing_factor[20], 40);
    EXPECT_EQ(d->segment_bearing[kApi][20][1], units == 1 ? 200 : 9600);
    EXPECT_NEAR(d->segment_bearing[kApi][1][0], 0, 1e-12);  // no stress at the ground
  }

  const Soil clay = Clay(2.0);
  auto c = MakeColumn(clay, 20, 10);
  ApiSegmentBearing(*c, kApi, 2);
  EXPECT_EQ(c->segment_bearing[kApi][2][0], 18);
  c->segment_max_unit_bearing[2] = 15;
  ApiSegmentBearing(*c, kApi, 2);
  EXPECT_EQ(c->segment_bearing[kApi][2][1], 15);
}

TEST(CapacitySummation, ClosedEndIsNeverMarkedAndTakesTheGrossTip) {
  auto r = MakeColumn(Soil{}, 20, 10);
  r->tip_closure = 1;
  RunApi(*r);
  const double gross = 0.7854f * 2.0 * 2.0;
  for (int j = 1; j <= 11; ++j) {
    EXPECT_EQ(r->tip_state[kApi][j], 1) << j;
    // No averaging: q at the node depth times the area.
    EXPECT_NEAR(r->tip_force[kApi][j], 20 * 0.06 * (j - 1) * gross, 1e-9) << j;
  }
}

TEST(CapacitySummation, PlugOptions) {
  const double annulus = 0.7854f * (24.0 * 24 - 23.0 * 23) / 144;
  const double gross = 0.7854f * 2.0 * 2.0;
  auto unplugged = MakeColumn(Soil{}, 70, 60);
  unplugged->plug_option = 2;
  RunApi(*unplugged);
  auto plugged = MakeColumn(Soil{}, 70, 60);
  plugged->plug_option = 1;
  RunApi(*plugged);
  for (int j : {2, 11, 61}) {
    double z = j - 1;
    EXPECT_EQ(unplugged->tip_state[kApi][j], 2);
    EXPECT_NEAR(unplugged->tip_force[kApi][j],
                1.2 * z * annulus + unplugged->plug_friction_available[kApi][j], 1e-9);
    EXPECT_EQ(plugged->tip_state[kApi][j], 1);
    EXPECT_NEAR(plugged->tip_force[kApi][j], 1.2 * z * gross, 1e-9);
  }
  // The inside friction is the API sand rule on the 23 in. plug:
  // P(z) = pi * Di * integral of f = pi * (23/12) * f(z) * z / 2.
  EXPECT_NEAR(unplugged->plug_friction_available[kApi][11],
              kPi * 23.0 / 12 * SandFriction(10) * 10 / 2, 1e-9);
}

TEST(CapacitySummation, ComputedPlugSwitchesToPluggedTip) {
  auto r = MakeColumn(Soil{}, 70, 60);
  RunApi(*r);
  const double gross = 0.7854f * 2.0 * 2.0;
  // Shallow: the plug slips (state 2) and grows one increment per node.
  EXPECT_EQ(r->tip_state[kApi][11], 2);
  EXPECT_NEAR(r->plug_length[kApi][11], 10, 1e-9);
  EXPECT_EQ(r->plug_length[kApi][1], 0);
  // Deep: the inside friction exceeds the gross tip and the pile plugs.
  EXPECT_EQ(r->tip_state[kApi][61], 1);
  EXPECT_NEAR(r->tip_force[kApi][61], 1.2 * 60 * gross, 1e-9);
  EXPECT_LT(r->plug_length[kApi][61], 60);
  int first_plugged = 0;
  for (int j = 2; j <= 61 && first_plugged == 0; ++j) {
    if (r->tip_state[kApi][j] == 1) first_plugged = j;
  }
  ASSERT_GT(first_plugged, 11);
  // The plug grows by only the fraction of the increment it needs.
  double growth = r->plug_length[kApi][first_plugged] - r->plug_length[kApi][first_plugged - 1];
  EXPECT_GT(growth, 0);
  EXPECT_LT(growth, 1);
  for (int j = 2; j <= 61; ++j) {
    EXPECT_LE(r->tip_force[kApi][j], 1.2 * (j - 1) * gross + 1e-6) << j;
  }
}

TEST(CapacitySummation, AveragingWindowIsClippedAtTheGround) {
  auto r = MakeColumn(Soil{}, 20, 10);
  r->tip_closure = 1;
  r->tip_averaging = 1;
  r->tip_averaging_span = 1.5;  // 1.5 D = 3 ft
  RunApi(*r);
  const double gross = 0.7854f * 2.0 * 2.0;
  // q grows linearly, so a full window averages to the node value ...
  EXPECT_NEAR(r->tip_force[kApi][11], 1.2 * 10 * gross, 1e-9);
  // ... and at the ground the window holds only the 3 ft below it.
  EXPECT_NEAR(r->tip_force[kApi][1], 1.2 * 1.5 * gross, 1e-9);
  EXPECT_NEAR(r->tip_force[kApi][2], 1.2 * 2.0 * gross, 1e-9);  // window 0 .. 4
}

TEST(CapacitySummation, BearingCapFromMaxUnitBearing) {
  auto r = MakeColumn(Soil{}, 20, 10);
  r->tip_closure = 1;
  for (int i = 1; i <= 20; ++i) r->segment_max_unit_bearing[i] = 6;
  RunApi(*r);
  const double gross = 0.7854f * 2.0 * 2.0;
  EXPECT_NEAR(r->tip_force[kApi][11], 6 * gross, 1e-9);
  EXPECT_NEAR(r->tip_force[kApi][3], 1.2 * 2 * gross, 1e-9);
}

TEST(CapacitySummation, EveryTaperedTypeBearsOnItsTipDiameter) {
  // A closed 24 in. pile 10 ft long tapering to 12 in.: tan(taper) = 0.05.
  // At the tip q = 20 * 0.06 * 10 = 12 ksf; on the 1 ft tip 12 * 0.7854 =
  // 9.42 kips, on the 2 ft butt 37.70.
  const struct {
    int pile_type;
    double tip_diameter;  // ft
  } cases[] = {{1, 2}, {2, 1}, {3, 2}, {4, 1}, {5, 1}, {6, 2}, {7, 1}};
  for (const auto& c : cases) {
    auto r = MakeColumn(Soil{}, 20, 10);
    r->inside_diameter = 0;
    r->enhanced_end_inside_diameter = 0;
    r->pile_type = c.pile_type;
    r->taper_angle = std::atan(0.05) * 57.2958f;
    RunApi(*r);
    EXPECT_NEAR(r->tip_force[kApi][11], 12 * 0.7854f * c.tip_diameter * c.tip_diameter, 1e-6)
        << "pile type " << c.pile_type;
  }
}

// A sand segment interpolated towards a clay point can have phi below 5
// degrees: delta = phi - 5 stops at 0, so no rule turns friction negative.
TEST(SideFriction, SandUnderFiveDegreesGivesNoFrictionRatherThanNegative) {
  EXPECT_EQ(SandDelta(3.0), 0.0);
  EXPECT_EQ(SandDelta(30.0), 25.0);
  EXPECT_EQ(ApiSandFriction(0.8, 1.0, 3.0, 1), 0.0);
  EXPECT_GT(ApiSandFriction(0.8, 1.0, 5.5, 1), 0.0);
  EXPECT_EQ(UsaceDelta(99, 3.0), 0.0);
  for (bool tension : {false, true}) {
    EXPECT_EQ(cpt::IcpSandFriction(150.0, 3.0, 3.0, 600.0, 24.0, 22.0, tension, 1), 0.0) << tension;
    EXPECT_EQ(cpt::UwaSandFriction(10000.0, 100.0, 3.0, 12000.0, 600.0, 0.0, tension, 2), 0.0) << tension;
  }

  // The column: friction outside and inside, the plug and the tip.
  Soil loose;
  loose.phi = 3;
  auto r = MakeColumn(loose, 20, 10);
  RunApi(*r);
  const double annulus = 0.7854f * (24.0 * 24 - 23.0 * 23) / 144;
  for (int j = 1; j <= 11; ++j) {
    EXPECT_EQ(r->unit_side_friction[kApi][j], 0.0) << j;
    EXPECT_EQ(r->reported_side_resistance[kApi][j], 0.0) << j;
    EXPECT_EQ(r->plug_friction_available[kApi][j], 0.0) << j;
    EXPECT_NEAR(r->tip_force[kApi][j], r->segment_bearing_factor[1] * 0.06 * (j - 1) * annulus, 1e-9) << j;
  }
}

TEST(PileWeight, TimberBelowWaterGetsLighterAndSteelAddsStickup) {
  auto r = MakeColumn(Soil{}, 20, 10);
  r->pile_type = 2;
  r->outside_diameter = 12;
  r->inside_diameter = 0;
  r->enhanced_end_inside_diameter = 0;
  r->water_table_depth = 4;
  const double area = 0.7854f * 1.0;
  EXPECT_NEAR(PileWeight(*r, 4), 0.05f * area * 4, 1e-12);
  double per_foot = PileWeight(*r, 9) - PileWeight(*r, 8);
  const double timber = 0.05f, water = 0.0624f;
  EXPECT_NEAR(per_foot, (timber - water) * area, 1e-12);
  EXPECT_LT(per_foot, 0);

  // A closed-ended pipe with a given area (in^2) displaces water with its
  // gross section below the water table.
  auto closed = MakeColumn(Soil{}, 20, 10);
  closed->tip_closure = 1;
  closed->area_option = 1;
  closed->cross_section_area = 50;
  closed->water_table_depth = 4;
  const double steel_kcf = 0.49f, water_kcf = 0.0624f, quarter_pi = 0.7854f;
  EXPECT_NEAR(PileWeight(*closed, 9),
              steel_kcf * 50.0 / 144 * 9 - water_kcf * quarter_pi * 4 * 5, 1e-12);

  // A shallow water table counts from 0.1; the stickup adds its own weight.
  auto s = MakeColumn(Soil{}, 20, 10, 2);
  s->water_table_depth = 0.5;
  s->stickup_length = 2;
  const double steel = 0.7854f * (0.6 * 0.6 - 0.575 * 0.575);
  const double steel_weight = 76.973f, water_si = 9.8f, table = 0.1f;
  EXPECT_NEAR(PileWeight(*s, 5.1),
              steel_weight * steel * table + (steel_weight - water_si) * steel * (5.1 - table) +
                  steel_weight * steel * 2,
              1e-9);
}

TEST(CapacitySummation, TensionUsesTheWeightAsEndBearingTerm) {
  auto r = MakeColumn(Soil{}, 20, 10);
  r->tension_loading = 1;
  RunApi(*r);
  for (int j : {1, 6, 11}) {
    EXPECT_EQ(r->tip_state[kApi][j], 1);
    EXPECT_NEAR(r->end_bearing[kApi][j], PileWeight(*r, j - 1), 1e-12);
  }
}

TEST(FinishNodeCapacity, LrfdBearingFactorIsInterpolatedAndApplied) {
  auto r = MakeColumn(Soil{}, 20, 10);
  r->tip_closure = 1;
  r->layer_depth[2] = 20;
  r->lrfd_bearing_factor[1] = 1.0;
  r->lrfd_bearing_factor[2] = 0.5;
  RunApi(*r);
  EXPECT_NEAR(r->node_bearing_factor[kApi][11], 0.75, 1e-12);
  EXPECT_NEAR(r->end_bearing[kApi][11], 0.75 * r->tip_force[kApi][11], 1e-9);
  EXPECT_NEAR(r->ultimate_capacity[kApi][11],
              r->reported_side_resistance[kApi][11] + 0.75 * r->tip_force[kApi][11], 1e-9);
}

TEST(GeneralMethod, UserValuesAreSummedWithTheirArea) {
  // Uniform 400 psf friction and 30000 psf bearing, LRFD factor 0.5 on
  // friction: the first segment's node takes no factor.
  auto r = MakeColumn(Soil{}, 20, 10);
  for (int i = 1; i <= 20; ++i) {
    r->segment_unit_skin_friction[i] = 400;
    r->segment_unit_end_bearing[i] = 30000;
    r->segment_lrfd_friction_factor[i] = 0.5;
  }
  const double quarter_pi = 0.78539753f;
  const double step = 0.4 * kPi * 2.0;  // f pi D' h, kips per node
  struct Case {
    int plug_option;
    double tip_area, area;
  } cases[] = {
      {0, 0, quarter_pi * 4},
      {1, 0, quarter_pi * 4},
      {2, 0, quarter_pi * (24.0 * 24 - 23.0 * 23) / 144},
      {2, 1.5, 1.5},
  };
  for (const auto& c : cases) {
    r->plug_option = c.plug_option;
    r->tip_area = c.tip_area;
    GeneralMethodSetup(*r);
    EXPECT_NEAR(r->tip_force[kGeneral][11], 30 * c.area, 1e-9) << c.plug_option;
    EXPECT_NEAR(r->tip_force[kGeneral][1], 30 * c.area, 1e-9) << c.plug_option;
  }
  EXPECT_NEAR(r->reported_side_resistance[kGeneral][2], step, 1e-9);
  EXPECT_NEAR(r->reported_side_resistance[kGeneral][11], step + 9 * 0.5 * step, 1e-9);

  // English values scale with the tension reduction, SI values do not.
  r->tension_reduction = 0.8;
  GeneralMethodSetup(*r);
  EXPECT_NEAR(r->reported_side_resistance[kGeneral][2], 0.8 * step, 1e-9);
  auto si = MakeColumn(Soil{}, 20, 10, 2);
  si->tension_reduction = 0.8;
  for (int i = 1; i <= 20; ++i) si->segment_unit_skin_friction[i] = 20;  // kPa
  GeneralMethodSetup(*si);
  EXPECT_NEAR(si->reported_side_resistance[kGeneral][2], 20 * kPi * 0.6, 1e-9);
}

TEST(NodeGrid, SegmentAtDepthTakesTheSegmentAboveABoundary) {
  auto r = MakeColumn(Soil{}, 20, 10);
  EXPECT_EQ(SegmentAtDepth(*r, 0), 1);
  EXPECT_EQ(SegmentAtDepth(*r, 3), 3);
  EXPECT_EQ(SegmentAtDepth(*r, 3.5), 4);
  EXPECT_EQ(SegmentAtDepth(*r, 50), 20);  // below the column: the last segment
  r->total_length = 9.9999999;
  EXPECT_EQ(NodeCount(*r), 11);
}

}  // namespace
}  // namespace korva
