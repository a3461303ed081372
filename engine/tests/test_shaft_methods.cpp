// Unit rules of the FHWA, USACE and Revised Lambda methods.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "charts.h"
#include "shaft_methods.h"

using namespace korva;

namespace {
constexpr double kTol = 1e-5;
constexpr double kPi = 3.14159265358979;
}  // namespace

// ---------------------------------------------------------------- USACE ---

TEST(Usace, DeltaByPileType) {
  struct Case {
    int type;
    double phi;
    double delta;
  };
  const Case cases[] = {
      {2, 30, 27.0},                                                 // timber
      {6, 30, 26.25},                                                // H-pile: mean of phi and 0.75 phi
      {1, 30, 22.5},  {4, 30, 22.5}, {5, 30, 22.5}, {7, 30, 22.5},  // 0.75 phi
      {3, 30, 28.5},                                                 // precast concrete
      {0, 30, 25.0},  {8, 30, 25.0},                                 // unknown codes: phi - 5
  };
  for (const auto& c : cases) EXPECT_NEAR(UsaceDelta(c.type, c.phi), c.delta, kTol) << "type " << c.type;
}

TEST(Usace, SandFrictionOnVerticalAndBatteredPile) {
  const double k = 1.0, sigma = 2.0, delta = 30.0;
  const double vertical = UsaceSandFriction(k, sigma, delta, 0.0);
  EXPECT_NEAR(vertical, k * sigma * std::tan(delta * kPi / 180), 1e-5);
  // Horizontal pile: the shaft is loaded by the vertical stress alone.
  EXPECT_NEAR(UsaceSandFriction(0.5, sigma, delta, kPi / 2), sigma * std::tan(delta * kPi / 180), 1e-5);
  // 1:4 batter with K = 0.5: sigma_n = sigma (0.5 cos^2 + sin^2) lies between the two.
  const double b = std::atan(0.25);
  const double expected =
      sigma * std::tan(delta * kPi / 180) * (0.5 * std::cos(b) * std::cos(b) + std::sin(b) * std::sin(b));
  EXPECT_NEAR(UsaceSandFriction(0.5, sigma, delta, b), expected, 1e-5);
}

TEST(Usace, ClayAlpha) {
  struct Case {
    double su;
    int units;
    double alpha;
  };
  const Case cases[] = {
      {0.3, 1, 1.0}, {0.5, 1, 1.0}, {1.0, 1, 0.75}, {1.5, 1, 0.5}, {3.0, 1, 0.5},
      {10, 2, 1.0},  {24, 2, 1.0},  {36, 2, 0.875}, {72, 2, 0.5},  {150, 2, 0.5},
  };
  for (const auto& c : cases) EXPECT_NEAR(UsaceClayAlpha(c.su, c.units), c.alpha, kTol) << c.su;
}

TEST(Usace, LongPileAlpha) {
  EXPECT_NEAR(UsaceLengthFactor(85), 0.85, kTol);
  EXPECT_NEAR(UsaceAlphaPsi(0.575), 0.75, kTol);
  EXPECT_NEAR(UsaceLongPileAlpha(0.575, 1.0, 85), 0.6375, kTol);
  EXPECT_DOUBLE_EQ(UsaceLengthFactor(50), 1.0);
  EXPECT_NEAR(UsaceLengthFactor(120), 0.7, kTol);
  EXPECT_NEAR(UsaceLengthFactor(400), 0.7, kTol);
  EXPECT_DOUBLE_EQ(UsaceAlphaPsi(0.35), 1.0);
  EXPECT_NEAR(UsaceAlphaPsi(0.8), 0.5, kTol);
  EXPECT_NEAR(UsaceAlphaPsi(2.0), 0.5, kTol);
  // Zero stress at the ground surface: psi is huge, alpha_psi its floor.
  EXPECT_NEAR(UsaceLongPileAlpha(0.5, 0.0, 10), 0.5, kTol);
}

TEST(Usace, NqTable) {
  EXPECT_NEAR(UsaceBearingFactor(-3), 1.0, kTol);
  EXPECT_NEAR(UsaceBearingFactor(0), 1.0, kTol);
  EXPECT_NEAR(UsaceBearingFactor(30), 23.0, kTol);
  EXPECT_NEAR(UsaceBearingFactor(35), 49.5, kTol);  // 30 + 26 * 3/4 between 32 and 36
  EXPECT_NEAR(UsaceBearingFactor(50), 415.1, 1e-4);
  EXPECT_NEAR(UsaceBearingFactor(60), 415.1, 1e-4);
}

// ---------------------------------------------------------- Revised Lambda ---

TEST(Lambda, TwoLinesAndFloor) {
  const double mu = std::exp(1.0);
  EXPECT_NEAR(LambdaCoefficient(mu, 0.4), 0.232 - 0.032, kTol);
  EXPECT_NEAR(LambdaCoefficient(mu, 0.39), 0.178 - 0.016, kTol);
  // Very stiff, short pile: ln(1) = 0 leaves the intercepts.
  EXPECT_NEAR(LambdaCoefficient(1.0, 0.5), 0.232, kTol);
  EXPECT_NEAR(LambdaCoefficient(1.0, 0.1), 0.178, kTol);
  // Flexible piles reach the floor on both lines.
  EXPECT_NEAR(LambdaCoefficient(1e6, 0.5), 0.14, kTol);
  EXPECT_NEAR(LambdaCoefficient(1e6, 0.1), 0.14, kTol);
  EXPECT_DOUBLE_EQ(LambdaCoefficient(0.0, 0.5), 0.0);
}

TEST(Lambda, FlexibilityIsDimensionless) {
  // pi D L^2 f / (A E Delta), Delta = 0.1 in., in consistent inch-pound units.
  const double d_in = 24, len_ft = 60, f_ksf = 0.8, e_psi = 29e6, a_in2 = 0.7854 * (24.0 * 24 - 23.0 * 23);
  const double expected = kPi * d_in * (len_ft * 12) * (len_ft * 12) * (f_ksf * 1000 / 144) / (a_in2 * e_psi * 0.1);
  const double english = LambdaFlexibility(1, d_in, len_ft, f_ksf, e_psi, a_in2);
  EXPECT_NEAR(english / expected, 1.0, 1e-5);
  // The same pile in SI units gives the same flexibility.
  const double si =
      LambdaFlexibility(2, d_in * 25.4, len_ft * 0.3048, f_ksf * 47.880259, e_psi * 6.894757, a_in2 * 645.16);
  EXPECT_NEAR(si / english, 1.0, 1e-4);
  EXPECT_DOUBLE_EQ(LambdaFlexibility(1, d_in, len_ft, f_ksf, 0.0, a_in2), 0.0);
}

// ----------------------------------------------------------------- FHWA ---

TEST(Fhwa, NqPrimeTable) {
  struct Case {
    double phi, nq;
  };
  const Case cases[] = {
      {10, 4.8}, {15, 4.8}, {17.5, 6.2}, {30, 30}, {31.25, 36.5}, {36.25, 81}, {45, 475}, {50, 475},
  };
  for (const auto& c : cases) EXPECT_NEAR(FhwaBearingFactor(c.phi), c.nq, 1e-4) << c.phi;
}

TEST(Fhwa, LimitQlTable) {
  struct Case {
    double phi, ql;
  };
  const Case cases[] = {
      {20, 6.66}, {30, 6.66}, {32.5, 20}, {36.875, 99.4}, {43.75, 368.8}, {46, 368.8},
  };
  for (const auto& c : cases) EXPECT_NEAR(FhwaLimitQl(c.phi), c.ql, 1e-4) << c.phi;
}

TEST(Fhwa, SandBearingCapsStressAndLimit) {
  // phi 35 at D/b = 5: Nq = 0.78 * 64; 2 q_L = 107.6 ksf.
  const double nq = 0.78f * 64;
  EXPECT_NEAR(FhwaSandBearing(1, 35, 5, 2.0, 9999999), nq * 2.0, 1e-4);
  EXPECT_NEAR(FhwaSandBearing(1, 35, 5, 3.0, 9999999), 107.6, 1e-4);   // q_L governs
  EXPECT_NEAR(FhwaSandBearing(1, 35, 5, 2.0, 50.0), 50.0, 1e-9);       // user limit
  EXPECT_NEAR(FhwaSandBearing(1, 30, 5, 10.0, 9999999), 13.32, 1e-4);  // 2 q_L at phi 30
  // Stress above 3.1328 ksf is capped before the limit (phi 40: 2 q_L large).
  const double nq40 = 0.81f * 160;
  EXPECT_NEAR(FhwaSandBearing(1, 40, 5, 10.0, 9999999), nq40 * 3.1328, 1e-3);
  // SI: stress capped at 150 kPa, limit 2 q_L 47.88.
  EXPECT_NEAR(FhwaSandBearing(2, 40, 5, 400.0, 9999999), nq40 * 150, 1e-2);
  EXPECT_NEAR(FhwaSandBearing(2, 35, 5, 149.0, 9999999), 107.6 * 47.88, 1e-2);
}

TEST(Fhwa, KDeltaPublishedRows) {
  const double v[] = {0.1, 1.0, 10.0};
  const double phi25[] = {0.70, 0.85, 1.00};
  const double phi40[] = {1.70, 3.00, 4.30};
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(FhwaKDelta(25, 0, v[i]), phi25[i], kTol);
    EXPECT_NEAR(FhwaKDelta(40, 0, v[i]), phi40[i], kTol);
    EXPECT_NEAR(FhwaKDelta(40, 0.56, v[i]), 17.54, 1e-4);
  }
  // Outside the charts the end values hold.
  EXPECT_NEAR(FhwaKDelta(20, 0, 0.05), 0.70, kTol);
  EXPECT_NEAR(FhwaKDelta(45, 0, 30), 4.30, kTol);
  EXPECT_NEAR(FhwaKDelta(40, 2.0, 1.0), 17.54, 1e-4);
  // Half way to the meeting point, linear in omega.
  EXPECT_NEAR(FhwaKDelta(40, 0.28, 1.0), (3.00 + 17.54) / 2, 1e-4);
}

// The full published table for uniform piles (phi 25..40 by 1 degree, V 0.1..10).
TEST(Fhwa, KDeltaMatchesPublishedTable) {
  std::ifstream in(KORVA_TEST_DATA "/kdelta_omega0_table.csv");
  ASSERT_TRUE(in) << "missing reference table";
  std::string line;
  std::getline(in, line);
  std::vector<double> volumes;
  {
    std::stringstream head(line);
    std::string cell;
    std::getline(head, cell, ',');
    while (std::getline(head, cell, ',')) volumes.push_back(std::stod(cell));
  }
  int rows = 0;
  while (std::getline(in, line)) {
    if (line.empty()) continue;
    std::stringstream row(line);
    std::string cell;
    std::getline(row, cell, ',');
    const double phi = std::stod(cell);
    for (double v : volumes) {
      ASSERT_TRUE(std::getline(row, cell, ','));
      EXPECT_NEAR(FhwaKDelta(phi, 0, v), std::stod(cell), 0.0051) << "phi " << phi << " V " << v;
    }
    ++rows;
  }
  EXPECT_EQ(rows, 16);
}

TEST(Fhwa, AdhesionCasesAndRatio) {
  EXPECT_EQ(FhwaAdhesionCase(true, 0.0), 1);
  EXPECT_EQ(FhwaAdhesionCase(false, 0.8), 3);
  EXPECT_EQ(FhwaAdhesionCase(false, 0.79), 2);
  // Case 3 at su 1.0 ksf: 0.80 below ratio 10, 0.95 at 40 or more, linear between.
  EXPECT_NEAR(FhwaAdhesion(3, 1.0, 5), 0.80, kTol);
  EXPECT_NEAR(FhwaAdhesion(3, 1.0, 25), 0.875, kTol);
  EXPECT_NEAR(FhwaAdhesion(3, 1.0, 60), 0.95, kTol);
  // Case 2 reaches its large-ratio curve at 20.
  EXPECT_NEAR(FhwaAdhesion(2, 1.0, 15), (0.40 + 0.95) / 2, kTol);
  EXPECT_NEAR(FhwaAdhesion(2, 1.0, 20), 0.95, kTol);
  // Between su breakpoints and beyond the last.
  EXPECT_NEAR(FhwaAdhesion(3, 1.25, 0), (0.80 + 0.62) / 2, kTol);
  EXPECT_NEAR(FhwaAdhesion(3, 9.0, 0), 0.28, kTol);
}

TEST(Fhwa, NordlundParts) {
  EXPECT_NEAR(FhwaDeltaRatio(2, 1.0), 0.80, kTol);
  EXPECT_NEAR(FhwaDeltaRatio(6, 100.0), 0.68, kTol);
  EXPECT_NEAR(FhwaDeltaRatio(9, 1.0), FhwaDeltaRatio(1, 1.0), kTol);
  // Read in log V: sqrt(10) lies half way between the breakpoints 2 and 5.
  EXPECT_NEAR(FhwaDeltaRatio(1, std::sqrt(10.0)), (0.73 + 0.78) / 2, kTol);
  EXPECT_NEAR(FhwaCorrectionFactor(33, 1.0), 1.0, kTol);
  EXPECT_NEAR(FhwaCorrectionFactor(30, 0.75), (0.86 + 0.91) / 2, kTol);
  EXPECT_NEAR(FhwaCorrectionFactor(50, 0.1), 0.52, kTol);
  // f = K C sigma sin(delta + omega) / cos(omega)
  EXPECT_NEAR(FhwaNordlundFriction(1.5, 0.9, 2.0, 30, 0), 1.5 * 0.9 * 2.0 * 0.5, 1e-5);
  EXPECT_NEAR(FhwaNordlundFriction(1.0, 1.0, 1.0, 29.5, 0.5), 0.5 / std::cos(0.5 * kPi / 180), 1e-5);
  EXPECT_NEAR(FhwaAlphaT(5, 25), 0.70, kTol);
  EXPECT_NEAR(FhwaAlphaT(100, 50), 0.72, kTol);
  EXPECT_NEAR(FhwaAlphaT(15, 27.5), ((0.64 + 0.68) / 2 + (0.56 + 0.62) / 2) / 2, kTol);
}
