// The unit rules of the CPT-based methods.
#include "cpt_rules.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace korva::cpt;

namespace {
constexpr int kEnglish = 1;
constexpr int kSi = 2;
const double kDeg = 57.2958f;
}  // namespace

TEST(CptInterfaceFriction, TableLookUp) {
  struct Case {
    double pi;
    double delta;
  } cases[] = {
      {25, 22.5}, {100, 8.5}, {80, 8.5}, {0, 34}, {-3, 34}, {2.5, 33}, {42.5, (17 + 15.2f) / 2.0},
  };
  for (const auto& c : cases) EXPECT_NEAR(InterfaceFrictionAngle(c.pi), c.delta, 1e-6) << "PI " << c.pi;
}

TEST(CptConeResistance, SegmentValueThenProfileThenBlowCount) {
  const double depth[] = {0.0, 10.0, 20.0};
  const double qc[] = {50000.0, 100000.0, 300000.0};  // psf in an English file
  // The segment's own value wins; English values are psf.
  EXPECT_DOUBLE_EQ(ConeResistance(80000.0, depth, qc, 3, 5.0, 20, kEnglish, QcUse::SideFriction), 80.0);
  EXPECT_DOUBLE_EQ(ConeResistance(8000.0, depth, qc, 3, 5.0, 20, kSi, QcUse::SideFriction), 8000.0);
  // Profile at the node depth: linear inside, end values outside.
  EXPECT_DOUBLE_EQ(ConeResistance(0.0, depth, qc, 3, 5.0, 20, kEnglish, QcUse::EndBearing), 75.0);
  EXPECT_DOUBLE_EQ(ConeResistance(0.0, depth, qc, 3, 15.0, 20, kEnglish, QcUse::SideFriction), 200.0);
  EXPECT_DOUBLE_EQ(ConeResistance(0.0, depth, qc, 3, -1.0, 20, kEnglish, QcUse::SideFriction), 50.0);
  EXPECT_DOUBLE_EQ(ConeResistance(0.0, depth, qc, 3, 99.0, 20, kEnglish, QcUse::SideFriction), 300.0);
  // No profile: blow-count fallback, different for side friction and end bearing.
  EXPECT_NEAR(ConeResistance(0.0, depth, qc, 0, 5.0, 20, kEnglish, QcUse::SideFriction), 116.96, 1e-4);
  EXPECT_NEAR(ConeResistance(0.0, depth, qc, 0, 5.0, 20, kEnglish, QcUse::EndBearing), 118.54, 1e-2);
  EXPECT_DOUBLE_EQ(ConeResistance(0.0, depth, qc, 0, 5.0, 20, kSi, QcUse::SideFriction), 5600.0);
  EXPECT_NEAR(ConeResistance(0.0, depth, qc, 0, 5.0, 20, kSi, QcUse::EndBearing), 5600.0, 1e-3);
}

TEST(CptGeometry, TipDistanceAndRadius) {
  EXPECT_DOUBLE_EQ(TipDistance(50.0, 48.5, kEnglish), 18.0);
  EXPECT_DOUBLE_EQ(TipDistance(20.0, 19.5, kSi), 500.0);
  EXPECT_DOUBLE_EQ(TipDistance(50.0, 60.0, kEnglish), 1e-5);  // below the tip
  EXPECT_DOUBLE_EQ(EquivalentRadius(12.0, 0.0), 6.0);
  EXPECT_DOUBLE_EQ(EquivalentRadius(10.0, 8.0), 3.0);
}

TEST(CptSharedClay, HOverRStarFloorOfEight) {
  // 18 in. from the tip of a closed 12 in. pile: h/R* = 3, floored to 8.
  const double su = 1.0, su_r = 0.5, ysr = 2.0, pi = 25.0;
  const FrictionPair f = SharedClayFriction(pi, 12.0, 0.0, 18.0, su, su_r, ysr, 1.0, 2.0);
  const double kc =
      (2 - 0.625f * std::log10(2.0)) * std::pow(2.0, double(0.42f)) * std::pow(8.0, -double(0.20f));
  const double expected = 0.8f * kc * std::tan(22.5 / kDeg);
  EXPECT_NEAR(f.top, expected * 1.0, 1e-12);
  EXPECT_NEAR(f.bottom, expected * 2.0, 1e-12);
  // Far from the tip the floor no longer governs: h/R* = 20.
  const FrictionPair far = SharedClayFriction(pi, 12.0, 0.0, 120.0, su, su_r, ysr, 1.0, 2.0);
  EXPECT_NEAR(far.top / f.top, std::pow(20.0 / 8.0, -double(0.20f)), 1e-12);
}

TEST(CptSharedClay, MissingRemoldedStrengthAndYieldRatio) {
  // No remolded strength: insensitive clay (St = 1); no YSR: taken as 1.
  const FrictionPair f = SharedClayFriction(100.0, 12.0, 0.0, 600.0, 1.0, 0.0, 0.0, 1.0, 1.0);
  const double expected = 0.8f * 2 * std::pow(100.0, -double(0.20f)) * std::tan(8.5f / kDeg);
  EXPECT_NEAR(f.top, expected, 1e-12);
  EXPECT_TRUE(std::isfinite(SharedClayFriction(-5.0, 12.0, 0.0, 600.0, 0.0, 0.0, -1.0, 0.0, 1.0).bottom));
}

TEST(CptFugro, CompressionNearTipFallsOffBelowFour) {
  // R* = 6 in. (12 in. closed pile); h = 12 in. gives h/R* = 2, h = 24 in. gives 4.
  const double at2 = FugroSandFriction(200.0, 3.0, 12.0, 12.0, 0.0, false, kEnglish);
  const double at4 = FugroSandFriction(200.0, 3.0, 24.0, 12.0, 0.0, false, kEnglish);
  EXPECT_NEAR(at2 / at4, 0.5 * std::pow(2.0, double(0.90f)), 1e-12);
  EXPECT_NEAR(at2 / at4, 0.933, 1e-3);
  const double expected4 =
      0.08f * 200.0 * std::pow(3.0 / 2.0886f, double(0.05f)) * std::pow(4.0, -double(0.90f));
  EXPECT_NEAR(at4, expected4, 1e-12);
  // Tension is held at h/R* = 4 near the tip.
  EXPECT_DOUBLE_EQ(FugroSandFriction(200.0, 3.0, 12.0, 12.0, 0.0, true, kEnglish),
                   FugroSandFriction(200.0, 3.0, 24.0, 12.0, 0.0, true, kEnglish));
}

TEST(CptNgi, SandRelativeDensityFloor) {
  const double dr = NgiSandRelativeDensity(0.5, 2.0, kEnglish);
  EXPECT_DOUBLE_EQ(dr, double(0.200001f));
  EXPECT_DOUBLE_EQ(NgiSandRelativeDensity(0.0, 2.0, kEnglish), double(0.200001f));
  EXPECT_DOUBLE_EQ(NgiSandRelativeDensity(10.0, 100.0, kSi), double(0.20001f));
  // Closed, compression, steel, z/L = 0.5, sigma' = p_a: f = 0.5 p_a F_Dr 1.6 1.3.
  const double f = NgiSandFriction(0.5, 2.0886f, 10.0, 20.0, 0.0, 1, false, kEnglish);
  const double f_dr = 2.1f * std::pow(double(0.200001f) - 0.1f, double(1.7f));
  EXPECT_NEAR(f, 0.5 * 2.0886f * f_dr * 1.6f * 1.3f, 1e-12);
  EXPECT_NEAR(f_dr, 2.1 * std::pow(0.100001, 1.7), 1e-6);
  // Ground surface: zero stress and z = 0 give 0, not a NaN.
  EXPECT_EQ(NgiSandFriction(100.0, 0.0, 0.0, 20.0, 0.0, 1, false, kEnglish), 0.0);
}

TEST(CptNgi, ClayBranches) {
  const double sigma = 2.0;
  // psi < 0.25: stress-based friction; plug alpha times remolded strength.
  NgiClayFrictions low = NgiClayFriction(0.2, 0.1, sigma, 30.0, 0.0, kEnglish);
  EXPECT_NEAR(low.friction, 0.08f * sigma * std::pow(20.0, double(0.3f)), 1e-12);
  EXPECT_NEAR(low.plug, 0.32f * std::pow(20.0, double(0.3f)) * 0.1, 1e-12);
  EXPECT_LT(low.plug, low.friction);
  // psi > 1, open end in English units: F_tip = 0.8 + 0.2 sqrt(psi).
  NgiClayFrictions high = NgiClayFriction(8.0, 4.0, sigma, 30.0, 10.0, kEnglish);
  const double f_tip = 0.8f + 0.2f * 2.0;
  const double alpha = 0.5f * std::pow(4.0, -double(0.3f));
  EXPECT_NEAR(high.friction, 8.0 * f_tip * alpha, 1e-12);
  EXPECT_NEAR(high.plug, 4.0 * f_tip * alpha, 1e-12);
  // In SI F_tip is 1.
  EXPECT_NEAR(NgiClayFriction(8.0, 4.0, sigma, 30.0, 10.0, kSi).friction, 8.0 * alpha, 1e-12);
  // Middle range meets the psi = 1 value of the upper branch.
  NgiClayFrictions mid = NgiClayFriction(2.0, 1.0, sigma, 30.0, 0.0, kEnglish);
  EXPECT_NEAR(mid.friction, 2.0 * 0.5f, 1e-12);
  EXPECT_NEAR(mid.plug, 1.0 * 0.5f, 1e-12);
  // Low PI never raises a negative number to a fractional power.
  EXPECT_TRUE(std::isfinite(NgiClayFriction(1.0, 0.5, sigma, 5.0, 0.0, kEnglish).friction));
}

TEST(CptIcp, ClosedEndBearingScaleEffect) {
  const double qc = 5000.0;
  EXPECT_NEAR(IcpSandBearing(qc, 36.0, 0.0, 0, kSi), qc, 1e-9);
  const double q1000 = IcpSandBearing(qc, 1000.0, 0.0, 0, kSi);
  EXPECT_NEAR(q1000, 0.3f * qc, 1e-9);
  EXPECT_GT(0.3f * qc, qc * (1 - 0.5f * std::log10(27.78)));
  // English diameter converts to mm: 36 mm = 1.41732 in.
  EXPECT_NEAR(IcpSandBearing(100.0, 36.0 / 25.4f, 0.0, 0, kEnglish), 100.0, 1e-4);
  // Open end: reduced, floor 0.15 qc above 900 mm, full qc when unplugged.
  EXPECT_NEAR(IcpSandBearing(qc, 360.0, 300.0, 0, kSi), qc * 0.25f, 1e-9);
  EXPECT_NEAR(IcpSandBearing(qc, 2000.0, 1900.0, 0, kSi), 0.15f * qc, 1e-9);
  EXPECT_DOUBLE_EQ(IcpSandBearing(qc, 2000.0, 1900.0, 2, kSi), qc);
}

TEST(CptIcp, SandFrictionTensionAndOpenEnd) {
  const double comp = IcpSandFriction(150.0, 3.0, 35.0, 600.0, 24.0, 22.0, false, kEnglish);
  const double tens = IcpSandFriction(150.0, 3.0, 35.0, 600.0, 24.0, 22.0, true, kEnglish);
  const double tens_closed = IcpSandFriction(150.0, 3.0, 35.0, 600.0, 24.0, 0.0, true, kEnglish);
  EXPECT_GT(comp, tens);
  EXPECT_GT(tens_closed, 0.0);
  // Hand value for the closed pile in compression.
  const double pa = 2.0886f;
  const double eta = 150.0 / std::sqrt(pa * 3.0);
  const double g = 150.0 / (0.0203f + 0.00125f * eta - 1.216e-6f * eta * eta);
  const double hr = 600.0 / 12.0;
  const double src = 0.029f * 150.0 * std::pow(3.0 / pa, double(0.13f)) * std::pow(hr, -double(0.38f));
  const double expected = (src + 2 * g * 0.0007874f / 12.0) * std::tan(30 / kDeg);
  EXPECT_NEAR(IcpSandFriction(150.0, 3.0, 35.0, 600.0, 24.0, 0.0, false, kEnglish), expected, 1e-12);
  // Zero stress at the ground surface stays finite.
  EXPECT_TRUE(std::isfinite(IcpSandFriction(150.0, 0.0, 35.0, 600.0, 24.0, 0.0, false, kEnglish)));
}

TEST(CptUwa, AreaRatioFrictionAndBearing) {
  // 1.5 m inside diameter: IFR = 1.
  EXPECT_NEAR(UwaAreaRatio(1600.0, 1500.0, kSi), 1 - std::pow(1500.0 / 1600.0, 2), 1e-6);
  EXPECT_DOUBLE_EQ(UwaAreaRatio(600.0, 0.0, kSi), 1.0);
  EXPECT_NEAR(UwaSandBearing(10000.0, 600.0, 0.0, kSi), 10000.0 * (double(0.15f) + double(0.45f)), 1e-9);
  const double f = UwaSandFriction(10000.0, 100.0, 35.0, 12000.0, 600.0, 0.0, false, kSi);
  const double qc1n = 100.0;
  const double g = 185 * 10000.0 * std::pow(qc1n, -double(0.75f));
  const double expected = (0.03f * 10000.0 / std::sqrt(20.0) + g * 0.08f / 600.0) * std::tan(30 / kDeg);
  EXPECT_NEAR(f, expected, 1e-9);
  EXPECT_NEAR(UwaSandFriction(10000.0, 100.0, 35.0, 12000.0, 600.0, 0.0, true, kSi), 0.75f * expected, 1e-9);
  EXPECT_EQ(UwaSandFriction(0.0, 0.0, 35.0, 12000.0, 600.0, 0.0, false, kSi), 0.0);
}

TEST(CptEndBearing, SandAndClayRules) {
  // NGI: closed and open forms.
  const double pa = 100.0;
  const double qc = 22 * std::sqrt(pa * 100.0) * std::exp(2.5);  // Dr = 1 (0.4 ln e^2.5)
  EXPECT_NEAR(NgiSandBearing(qc, 100.0, 0.0, kSi), 0.8f * qc / (1 + std::pow(0.4f * 2.5, 2)), 1e-6);
  EXPECT_NEAR(NgiSandBearing(qc, 100.0, 500.0, kSi), 0.7f * qc / (1 + 3 * std::pow(0.4f * 2.5, 2)), 1e-6);
  EXPECT_EQ(NgiSandBearing(qc, 0.0, 0.0, kSi), 0.0);
  // Fugro closed pile: 8.5 p_a sqrt(qc / p_a).
  EXPECT_NEAR(FugroSandBearing(10000.0, 600.0, 0.0, kSi), 8.5f * 100.0 * 10.0, 1e-9);
  // Clay of ICP, Fugro and UWA.
  struct Case {
    double di;
    int plug;
    bool drained;
    double factor;
  } cases[] = {
      {0.0, 0, true, 1.3f},   {0.0, 0, false, 0.8f}, {0.0, 1, false, 0.8f}, {20.0, 1, true, 0.65f},
      {20.0, 1, false, 0.4f}, {20.0, 2, true, 1.6f}, {20.0, 2, false, 1.0},
  };
  for (const auto& c : cases)
    EXPECT_DOUBLE_EQ(CptClayBearing(50.0, 2.0, c.di, c.plug, c.drained), c.factor * 50.0)
        << c.di << " " << c.plug << " " << c.drained;
  EXPECT_DOUBLE_EQ(CptClayBearing(50.0, 2.0, 20.0, 0, true), 18.0);
  // User caps.
  EXPECT_DOUBLE_EQ(CapUnitBearing(300.0, 9999999.0), 300.0);
  EXPECT_DOUBLE_EQ(CapUnitBearing(300.0, 0.001), 300.0);
  EXPECT_DOUBLE_EQ(CapUnitBearing(300.0, 200.0), 200.0);
}

TEST(CptSoilClass, SandClayAndSilt) {
  EXPECT_TRUE(IsSandForFriction(1.0));
  EXPECT_FALSE(IsSandForFriction(3.0));  // silt: clay rule for friction
  EXPECT_TRUE(IsSandForBearing(3.0));    // silt: sand rule for bearing
  EXPECT_FALSE(IsSandForBearing(2.0));
}
