// The API RP-2A rules: friction and bearing limits, clay alpha, default Nq.
#include "api_rules.h"

#include <gtest/gtest.h>

#include <cmath>

namespace korva {
namespace {

TEST(ApiRules, FrictionCapAgainstDelta) {
  struct Case { double delta, ksf; } cases[] = {
      {10, 1.0}, {15, 1.0}, {22.5, 1.55}, {35, 2.4}, {37.5, 2.4}};
  for (const auto& c : cases) {
    EXPECT_NEAR(ApiFrictionLimit(c.delta, 1), c.ksf, 1e-6) << c.delta;
    EXPECT_NEAR(ApiFrictionLimit(c.delta, 2), c.ksf * 47.8, 1e-4) << c.delta;
  }
}

TEST(ApiRules, SandFrictionIsCappedAtBothEndsOfTheRange) {
  // phi 20 (delta 15): K sigma' tan(15) = 1.34 ksf would exceed the 1.0 cap.
  EXPECT_NEAR(ApiSandFriction(1.0, 5.0, 20.0, 1), 1.0, 1e-6);
  // phi 42.5 (delta 37.5): 2.4 ksf.
  EXPECT_NEAR(ApiSandFriction(1.0, 50.0, 42.5, 1), 2.4, 1e-6);
  // phi 27.5 (delta 22.5): 1.55 ksf.
  EXPECT_NEAR(ApiSandFriction(1.0, 50.0, 27.5, 1), 1.55, 1e-6);
  // Below the cap the plain K sigma' tan(delta) stands.
  EXPECT_NEAR(ApiSandFriction(0.8, 1.0, 35.0, 1), 0.8 * std::tan(30.0 / 57.2958), 1e-6);
  EXPECT_NEAR(ApiSandFriction(0.8, 2000.0, 35.0, 2), 2.0 * 47.8, 1e-4);
}

TEST(ApiRules, ClayAlpha) {
  EXPECT_NEAR(ApiClayAlpha(2.0, 2.0), 0.5, 1e-9);   // psi 1, both branches agree
  EXPECT_NEAR(ApiClayAlpha(0.16, 1.0), 1.0, 1e-9);  // 1.25 capped
  EXPECT_NEAR(ApiClayAlpha(0.64, 1.0), 0.625, 1e-7);
  EXPECT_NEAR(ApiClayAlpha(16.0, 1.0), 0.25, 1e-7);  // 0.5 / 16^0.25
  // Zero stress and zero strength do not divide by zero.
  EXPECT_NEAR(ApiClayAlpha(1.0, 0.0), 0.5 / std::pow(1e10, 0.25), 1e-6);
  EXPECT_NEAR(ApiClayAlpha(0.0, 0.0), 1.0, 1e-9);
}

TEST(ApiRules, DefaultNqAndBearingLimits) {
  EXPECT_NEAR(ApiDefaultNq(35.0 - 5), 40.0, 1e-9);
  EXPECT_NEAR(ApiDefaultNq(10.0), 8.0, 1e-9);
  EXPECT_NEAR(ApiDefaultNq(40.0), 50.0, 1e-9);
  EXPECT_NEAR(ApiDefaultNq(17.5), 10.0, 1e-9);
  struct Case { double nq, ksf, kpa; } cases[] = {
      {5, 40, 1900}, {10, 50, 2400}, {16, 80, 3850}, {40, 200, 9600}, {45, 225, 10800}, {60, 250, 12000}};
  for (const auto& c : cases) {
    EXPECT_NEAR(ApiBearingLimit(c.nq, 1), c.ksf, 1e-9) << c.nq;
    EXPECT_NEAR(ApiBearingLimit(c.nq, 2), c.kpa, 1e-9) << c.nq;
  }
}

TEST(ApiRules, DefaultNodeFrictionLimit) {
  EXPECT_NEAR(ApiDefaultNodeFrictionLimit(32, 1), 1.82, 1e-6);
  EXPECT_NEAR(ApiDefaultNodeFrictionLimit(32, 2), 88.06, 1e-4);
  struct Case { double phi, ksf, kpa; } cases[] = {
      {15, 1.0, 47.8}, {25, 1.4, 67.0}, {30, 1.7, 83.1}, {35, 2.0, 95.5}, {40, 2.4, 114.8}, {45, 2.4, 114.8}};
  for (const auto& c : cases) {
    EXPECT_NEAR(ApiDefaultNodeFrictionLimit(c.phi, 1), c.ksf, 1e-6) << c.phi;
    EXPECT_NEAR(ApiDefaultNodeFrictionLimit(c.phi, 2), c.kpa, 1e-4) << c.phi;
  }
}

}  // namespace
}  // namespace korva
