// The user-specified (GENERAL) method's tip area, unit values and node sums.
#include "general_rules.h"

#include <gtest/gtest.h>

using namespace korva::general;

namespace {
const double kQuarterPi = 0.78539753f;
const double kPi = 3.14159f;

Segments Uniform(int count, double thickness, double f, double q, double factor) {
  Segments s;
  s.thickness.assign(count, thickness);
  s.unit_friction.assign(count, f);
  s.unit_bearing.assign(count, q);
  s.friction_factor.assign(count, factor);
  return s;
}
}  // namespace

TEST(GeneralTipArea, GivenAnnulusOrGross) {
  // 24 in. pipe with 22 in. inside diameter.
  EXPECT_DOUBLE_EQ(TipArea(0.0, 2, 24.0, 22.0, 1), kQuarterPi * (576.0 - 484.0) / 144.0);
  EXPECT_DOUBLE_EQ(TipArea(0.0, 0, 24.0, 22.0, 1), kQuarterPi * 4.0);
  EXPECT_DOUBLE_EQ(TipArea(0.0, 1, 24.0, 22.0, 1), kQuarterPi * 4.0);
  EXPECT_DOUBLE_EQ(TipArea(0.0, 2, 600.0, 500.0, 2), kQuarterPi * (360000.0 - 250000.0) / 1e6);
  EXPECT_DOUBLE_EQ(TipArea(0.0, 0, 600.0, 500.0, 2), kQuarterPi * 0.36);
  // A given tip area overrides both.
  EXPECT_DOUBLE_EQ(TipArea(0.5, 2, 24.0, 22.0, 1), 0.5);
  EXPECT_DOUBLE_EQ(TipArea(0.5, 0, 600.0, 500.0, 2), 0.5);
}

TEST(GeneralUnitValues, EnglishTensionReduction) {
  EXPECT_DOUBLE_EQ(UserUnitValue(1000.0, 0.8, 1), 0.8);
  EXPECT_DOUBLE_EQ(UserUnitValue(1000.0, 1.0, 1), 1.0);
  EXPECT_DOUBLE_EQ(UserUnitValue(50.0, 0.8, 2), 50.0);  // SI: as entered
}

TEST(GeneralNodes, UniformFrictionGrowsLinearly) {
  // 1 ft increments, 12 in. pile, 0.5 ksf friction, 20 ksf bearing.
  const Segments s = Uniform(30, 1.0, 0.5, 20.0, 1.0);
  const double area = TipArea(0.0, 0, 12.0, 0.0, 1);
  const Nodes n = NodeValues(s, 21, 1.0, 1.0, 12.0, area, 1);
  ASSERT_EQ(n.side_resistance.size(), 21u);
  const double step = 0.5 * kPi * 1.0 * 1.0;
  for (int i = 0; i < 21; ++i) {
    EXPECT_NEAR(n.side_resistance[i], step * i, 1e-12) << "node " << i + 1;
    EXPECT_DOUBLE_EQ(n.tip_force[i], 20.0 * area);
    EXPECT_DOUBLE_EQ(n.depth[i], i * 1.0);
  }
}

TEST(GeneralNodes, LayersAndFrictionFactors) {
  // Two layers: segments 1-3 f = 1 kPa, segments 4-6 f = 2 kPa; 1000 mm pile,
  // 0.5 m segments; factors 0.5 everywhere except segment 1 (ignored).
  Segments s = Uniform(6, 0.5, 1.0, 100.0, 0.5);
  for (int i = 3; i < 6; ++i) {
    s.unit_friction[i] = 2.0;
    s.unit_bearing[i] = 300.0;
  }
  const Nodes n = NodeValues(s, 6, 0.5, 0.5, 1000.0, 1.0, 2);
  const double p = kPi * 0.5;  // pi * D' * increment
  // Node 2 lies in segment 1: unfactored.
  EXPECT_NEAR(n.side_resistance[1], p * 1.0, 1e-12);
  // Nodes 3 and 4 lie in segments 2 and 3 (f = 1), node 5 in segment 4.
  EXPECT_NEAR(n.side_resistance[3], p * (1.0 + 0.5 + 0.5), 1e-12);
  EXPECT_NEAR(n.side_resistance[4], p * (1.0 + 0.5 + 0.5 + 1.0), 1e-12);
  EXPECT_DOUBLE_EQ(n.tip_force[3], 100.0);  // node on the layer boundary: segment above
  EXPECT_DOUBLE_EQ(n.tip_force[4], 300.0);
}
