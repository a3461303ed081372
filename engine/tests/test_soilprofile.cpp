// Soil segmentation, stresses, estimated friction angles and critical depth.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "charts.h"
#include "record.h"
#include "soilprofile.h"

namespace korva {
namespace {

struct Point {
  double depth;
  double type;  // 1 sand, 2 clay, 3 silt
  double k;
  double gamma;
  double phi;
  double blow_count = 0;
  double su = 1;
  double qc = 0;
};

// A record with a vertical pile, the given profile and increment.
std::unique_ptr<AnalysisRecord> Profile(int unit_system, double increment, double bottom,
                                        const std::vector<Point>& points) {
  auto rec = std::make_unique<AnalysisRecord>();
  rec->unit_system = unit_system;
  rec->length_increment = increment;
  rec->soil_bottom_depth = bottom;
  rec->outside_diameter = unit_system == 1 ? 12 : 1000;
  rec->layer_count = static_cast<int>(points.size());
  for (int i = 1; i <= rec->layer_count; ++i) {
    const Point& p = points[i - 1];
    rec->layer_depth[i] = p.depth;
    rec->soil_type[i] = p.type;
    rec->earth_pressure_coeff[i] = p.k;
    rec->effective_unit_weight[i] = p.gamma;
    rec->friction_angle[i] = p.phi;
    rec->blow_count[i] = p.blow_count;
    rec->undrained_shear_strength[i] = p.su;
    rec->cpt_qc[i] = p.qc;
    rec->max_unit_friction[i] = 9999999;
  }
  return rec;
}

// Segmentation as the run driver makes it.
void Build(AnalysisRecord& rec) {
  rec.segment_count = static_cast<int>(std::floor(rec.soil_bottom_depth / rec.length_increment + 0.000001f));
  ASSERT_LE(rec.segment_count, kMaxSegments);
  AdjustThinLayers(rec);
  BuildSegmentProperties(rec);
}

TEST(SoilProfile, ThinIntervalsAreClosedOrWidened) {
  // Clay from 10 to 10.4 ft (0.4 segment) and from 20 to 20.7 ft (0.7).
  auto rec = Profile(1, 1.0, 40,
                     {{0, 1, 1, 110, 30},
                      {10, 2, 1, 110, 0},
                      {10.4, 1, 1, 110, 31},
                      {20, 2, 1, 110, 0},
                      {20.7, 1, 1, 110, 32},
                      {40, 1, 1, 110, 32}});
  Build(*rec);
  EXPECT_DOUBLE_EQ(rec->adjusted_layer_depth[3], 10.0);
  EXPECT_DOUBLE_EQ(rec->adjusted_layer_depth[5], 21.0);
  EXPECT_DOUBLE_EQ(rec->layer_depth[3], 10.4);  // the entered profile is kept
  ASSERT_EQ(rec->segment_count, 40);
  for (int i = 1; i <= 20; ++i) EXPECT_EQ(rec->segment_soil_type[i], 1) << "segment " << i;
  EXPECT_EQ(rec->segment_soil_type[21], 2);  // exactly one segment of clay
  for (int i = 22; i <= 40; ++i) EXPECT_EQ(rec->segment_soil_type[i], 1) << "segment " << i;
  // Segment 11 lies in the interval that starts at the closed one: point 3's
  // values, interpolated towards point 4.
  EXPECT_DOUBLE_EQ(rec->segment_friction_angle[11], 31 + (0 - 31) / 10.0 * 0.5);
}

TEST(SoilProfile, ClosedIntervalAtTheTopOfAProfileBelowGround) {
  // The profile starts at 5 ft and its first interval closes: segments
  // above it take the next open interval, never the closed one.
  auto rec = Profile(1, 1.0, 10, {{5, 2, 1, 100, 0}, {5.3, 1, 1, 110, 30}, {15, 1, 1, 110, 30}});
  Build(*rec);
  EXPECT_DOUBLE_EQ(rec->adjusted_layer_depth[2], 5);
  for (int i = 1; i <= rec->segment_count; ++i) {
    EXPECT_EQ(rec->segment_soil_type[i], 1) << i;
    EXPECT_TRUE(std::isfinite(rec->vertical_stress[i][1])) << i;
    EXPECT_DOUBLE_EQ(rec->segment_effective_unit_weight[i], 110) << i;
  }
}

TEST(SoilProfile, GeometryFollowsTheBatter) {
  auto rec = Profile(2, 0.5, 10, {{0, 1, 1, 18, 30}, {20, 1, 1, 18, 30}});
  rec->batter_angle = 0.3;  // radians, as left by the echo
  Build(*rec);
  EXPECT_EQ(rec->segment_count, 20);
  EXPECT_DOUBLE_EQ(rec->segment_length, 0.5 * std::cos(0.3));
  EXPECT_NEAR(rec->segment_top[20], 19 * 0.5 * std::cos(0.3), 1e-12);
  EXPECT_NEAR(rec->segment_thickness[7], 0.5 * std::cos(0.3), 1e-12);
  EXPECT_NEAR(rec->vertical_stress[20][1], 18 * 20 * 0.5 * std::cos(0.3), 1e-9);
}

TEST(SoilProfile, StressesSumEffectiveUnitWeights) {
  // English: unit weight falls from 120 to 60 lb/ft^3 over the top 10 ft,
  // then stays at 60; stresses in ksf.
  auto rec = Profile(1, 1.0, 30, {{0, 1, 1, 120, 30}, {10, 1, 1, 60, 30}, {30, 1, 1, 60, 30}});
  Build(*rec);
  EXPECT_DOUBLE_EQ(rec->segment_effective_unit_weight[1], 117);
  EXPECT_DOUBLE_EQ(rec->vertical_stress[1][0], 0);
  EXPECT_NEAR(rec->vertical_stress[10][1], 0.9, 1e-12);
  EXPECT_DOUBLE_EQ(rec->vertical_stress[11][0], rec->vertical_stress[10][1]);
  EXPECT_NEAR(rec->vertical_stress[30][1], 0.9 + 20 * 0.06, 1e-12);

  // SI: kN/m^3 times m gives kPa directly.
  auto si = Profile(2, 0.5, 10, {{0, 2, 1, 8.5, 0}, {12, 2, 1, 8.5, 0}});
  Build(*si);
  EXPECT_NEAR(si->vertical_stress[20][1], 85, 1e-9);
}

TEST(SoilProfile, BelowTheLastPointTheLastSoilContinues) {
  auto rec = Profile(1, 1.0, 10, {{0, 1, 1, 100, 30}, {5, 2, 1, 120, 0}});
  Build(*rec);
  EXPECT_EQ(rec->segment_soil_type[8], 2);
  EXPECT_DOUBLE_EQ(rec->segment_effective_unit_weight[8], 120);
  EXPECT_NEAR(rec->vertical_stress[10][1], 5 * 0.11 + 5 * 0.12, 1e-12);
}

TEST(SoilProfile, DefaultEarthPressureCoefficient) {
  auto rec = Profile(1, 1.0, 20, {{0, 1, 0, 110, 30}, {10, 1, 0, 110, 30}, {20, 1, 1, 110, 30}});
  Build(*rec);
  EXPECT_DOUBLE_EQ(rec->segment_earth_pressure_coeff[5], 0.8f);
  EXPECT_DOUBLE_EQ(rec->segment_earth_pressure_coeff[10], 0.8f);
  EXPECT_DOUBLE_EQ(rec->segment_earth_pressure_coeff[11], 0.05);  // interpolated, not 0
}

TEST(SoilProfile, UndrainedStrengthFromConeResistance) {
  // An English file holds the cone resistance in psf and strengths in ksf.
  auto rec = Profile(1, 1.0, 10,
                     {{0, 2, 1, 110, 0, 0, 0, 30000}, {10, 2, 1, 110, 0, 0, 0, 30000}});
  Build(*rec);
  EXPECT_DOUBLE_EQ(rec->segment_undrained_shear_strength[4], 2.0);
  auto si = Profile(2, 1.0, 10, {{0, 2, 1, 18, 0, 0, 0, 1500}, {10, 2, 1, 18, 0, 0, 0, 1500}});
  Build(*si);
  EXPECT_DOUBLE_EQ(si->segment_undrained_shear_strength[4], 100);
  EXPECT_DOUBLE_EQ(si->undrained_shear_strength[1], 0);  // the entered point is kept
  // A strength interpolated from a given one is not replaced.
  si = Profile(2, 1.0, 10, {{0, 2, 1, 18, 0, 0, 0, 1500}, {10, 2, 1, 18, 0, 0, 40, 1500}});
  Build(*si);
  EXPECT_DOUBLE_EQ(si->segment_undrained_shear_strength[4], 14);
}

TEST(SoilProfile, FrictionAngleEstimatedFromBlowCount) {
  // Clay on top (no angle, no blow count), then sand with a blow count and
  // no angle, then clay again.
  auto rec = Profile(1, 1.0, 15,
                     {{0, 2, 1, 115.2, 0},
                      {5, 2, 1, 115.2, 0},
                      {6, 1, 1, 115.2, 0, 20},
                      {10, 1, 1, 115.2, 0, 20},
                      {11, 2, 1, 115.2, 0},
                      {15, 2, 1, 115.2, 0}});
  Build(*rec);
  EXPECT_DOUBLE_EQ(rec->segment_friction_angle[3], 0);  // nothing to carry yet
  for (int i = 6; i <= 11; ++i) {
    const double psi = rec->vertical_stress[i][1] * 1000 / 144;
    const double n = i == 6 || i == 11 ? 10 : 20;
    EXPECT_DOUBLE_EQ(rec->segment_friction_angle[i], EstimateFrictionAngle(n, psi)) << i;
  }
  EXPECT_GT(rec->segment_friction_angle[11], 0);
  // The clay below takes the last estimate of the pass.
  for (int i = 12; i <= 15; ++i) {
    EXPECT_DOUBLE_EQ(rec->segment_friction_angle[i], rec->segment_friction_angle[11]) << i;
  }
  // The entered angles stay as entered.
  EXPECT_DOUBLE_EQ(rec->friction_angle[3], 0);

  // SI stress in psi: kPa / 6.8948.
  auto si = Profile(2, 1.0, 5, {{0, 1, 1, 20, 0, 10}, {10, 1, 1, 20, 0, 10}});
  Build(*si);
  EXPECT_NEAR(si->segment_friction_angle[5], EstimateFrictionAngle(10, 100.0 / 6.8948f), 1e-9);
}

TEST(SoilProfile, RebuildGivesTheSameSegments) {
  auto rec = Profile(1, 1.0, 30,
                     {{0, 2, 0, 110, 0}, {4.6, 1, 0, 100, 0, 15}, {5.2, 1, 1, 60, 0}, {30, 3, 1, 60, 31}});
  rec->usace_critical_depth_method = 1;
  Build(*rec);
  auto first = std::make_unique<AnalysisRecord>(*rec);
  Build(*rec);
  for (int i = 1; i <= rec->segment_count; ++i) {
    EXPECT_EQ(rec->adjusted_layer_depth, first->adjusted_layer_depth);
    EXPECT_EQ(rec->segment_friction_angle[i], first->segment_friction_angle[i]);
    EXPECT_EQ(rec->vertical_stress[i], first->vertical_stress[i]);
    EXPECT_EQ(rec->limited_stress[i], first->limited_stress[i]);
  }
}

TEST(SoilProfile, CriticalDepthByDensity) {
  // D = 12 in. = 1 ft; 100 lb/ft^3 gives 0.1 ksf per ft.
  const struct {
    double phi;
    double depth;
  } cases[] = {{32.99, 10}, {33.0, 15}, {35.99, 15}, {36.0, 20}};
  for (const auto& c : cases) {
    auto rec = Profile(1, 1.0, 40, {{0, 1, 1, 100, c.phi}, {40, 1, 1, 100, c.phi}});
    Build(*rec);
    EXPECT_DOUBLE_EQ(rec->critical_depth, c.depth) << c.phi;
    const int above = static_cast<int>(c.depth);
    EXPECT_NEAR(rec->limited_stress[above][1], rec->vertical_stress[above][1], 1e-12);
    EXPECT_NEAR(rec->limited_stress[above + 1][1], c.depth * 0.1, 1e-12) << c.phi;
    EXPECT_NEAR(rec->limited_stress[40][0], c.depth * 0.1, 1e-12);
    EXPECT_NEAR(rec->limited_stress[40][1], c.depth * 0.1, 1e-12);
  }
}

TEST(SoilProfile, CriticalDepthByDensityUnderClay) {
  // Clay above the first sand has no critical depth; clay below sand keeps it.
  auto rec = Profile(1, 1.0, 40,
                     {{0, 2, 1, 100, 0}, {5, 1, 1, 100, 30}, {8, 2, 1, 100, 0}, {40, 2, 1, 100, 0}});
  rec->friction_angle[2] = 30;
  rec->friction_angle[3] = 30;  // keep the sand's angle constant over 5..8
  Build(*rec);
  EXPECT_NEAR(rec->limited_stress[4][1], 0.4, 1e-12);
  EXPECT_NEAR(rec->limited_stress[30][1], 1.0, 1e-12);  // 10 D from the sand
}

TEST(SoilProfile, CriticalDepthAtTheStressThreshold) {
  // English: 125 lb/ft^3 passes 3.5 ksf in the segment ending at 29 ft.
  auto rec = Profile(1, 1.0, 40, {{0, 1, 1, 125, 30}, {40, 1, 1, 125, 30}});
  rec->usace_critical_depth_method = 1;
  rec->critical_depth = 77;  // a stale value is cleared
  Build(*rec);
  EXPECT_DOUBLE_EQ(rec->critical_depth, 29);
  EXPECT_NEAR(rec->limited_stress[35][1], 3.625, 1e-12);

  // SI: 20 kN/m^3 passes 167.58 kPa at 9 m.
  auto si = Profile(2, 1.0, 20, {{0, 1, 1, 20, 30}, {20, 1, 1, 20, 30}});
  si->usace_critical_depth_method = 1;
  Build(*si);
  EXPECT_DOUBLE_EQ(si->critical_depth, 9);

  // No segment reaches the threshold: no cap anywhere.
  auto low = Profile(1, 1.0, 40, {{0, 1, 1, 50, 30}, {40, 1, 1, 50, 30}});
  low->usace_critical_depth_method = 1;
  low->critical_depth = 5;
  Build(*low);
  EXPECT_DOUBLE_EQ(low->critical_depth, 0);
  for (int i = 1; i <= low->segment_count; ++i) {
    EXPECT_EQ(low->limited_stress[i], low->vertical_stress[i]) << i;
  }
}

TEST(SoilProfile, UserCriticalDepthCapsAtTheStressThere) {
  // The unit weight changes within the profile: the capped stress is the
  // stress at the critical depth itself, within the segment holding it.
  auto rec = Profile(1, 1.0, 20, {{0, 1, 1, 100, 30}, {5, 1, 1, 100, 30}, {6, 1, 1, 50, 30}, {20, 1, 1, 50, 30}});
  rec->usace_critical_depth_method = 2;
  rec->usace_critical_depth = 5.5;
  Build(*rec);
  EXPECT_DOUBLE_EQ(rec->critical_depth, 5.5);
  EXPECT_NEAR(rec->limited_stress[5][1], 0.5, 1e-12);
  EXPECT_NEAR(rec->limited_stress[6][1], 0.5 + 0.5 * 0.075, 1e-12);
  EXPECT_NEAR(rec->limited_stress[20][1], 0.5 + 0.5 * 0.075, 1e-12);
  EXPECT_NEAR(rec->limited_stress[20][0], 0.5 + 0.5 * 0.075, 1e-12);
}

TEST(EstimateFrictionAngle, ChartAndTableAcrossTheRanges) {
  const struct {
    double n, p, phi;
  } cases[] = {
      // p <= 20 psi, N <= 55: between the 0 and 20 psi curves.
      {4, 0, 34},       // no table value at p = 0
      {8, 0, 37},
      {1, 1, 16.7},     // chart below the table
      {10, 10, 33.75},  // table (35 shaded to 30) below the chart 35
      {2, 10, 28.75},
      {6, 20, 30},
      {30, 20, 37.5},
      // 20 < p < 40.
      {6, 21, 30},
      {8, 21, 31},       // 30 + 0.5 (N - 6)
      {20, 30, 33.75},   // chart 35 between the 20 and 40 psi curves
      {40, 22, 38.25},
      // p < 40 and N > 55.
      {70, 0, 48},       // 42 + 40 (45 - 42) / 20
      {70, 10, 41.75},   // chart 46.5, table 41.75
      {95, 0, 50},
      // p >= 40: the 40 psi curve against the lower table row.
      {12, 40, 30.5},
      {30, 50, 35},
      {80, 50, 38},
      {95, 40, 38},
      // p >= 40, N <= 10: the lower table row alone.
      {10, 40, 30},
      {5, 45, 27.5},
      {2, 60, 25},
  };
  for (const auto& c : cases) {
    EXPECT_NEAR(EstimateFrictionAngle(c.n, c.p), c.phi, 1e-9) << "N " << c.n << " p " << c.p;
  }
}

TEST(EstimateFrictionAngle, ContinuousAtTheRangeBorders) {
  for (double p : {19.999, 20.0, 20.001, 39.999, 40.0}) {
    for (double n : {5.0, 9.99, 10.0, 10.01, 54.99, 55.0, 55.01, 89.99, 90.0}) {
      const double a = EstimateFrictionAngle(n, p);
      const double b = EstimateFrictionAngle(n, p + 0.002);
      const double c = EstimateFrictionAngle(n + 0.02, p);
      EXPECT_NEAR(a, b, 0.05) << "N " << n << " p " << p;
      EXPECT_NEAR(a, c, 0.1) << "N " << n << " p " << p;
    }
  }
}

TEST(Charts, BearingFactors) {
  EXPECT_DOUBLE_EQ(ApiBearingFactor(30), 40);   // phi 35
  EXPECT_DOUBLE_EQ(ApiBearingFactor(10), 8);
  EXPECT_DOUBLE_EQ(ApiBearingFactor(22.5), 16);
  EXPECT_DOUBLE_EQ(ApiBearingFactor(40), 50);
  EXPECT_DOUBLE_EQ(FhwaBearingFactor(10), 4.8f);
  EXPECT_DOUBLE_EQ(FhwaBearingFactor(31.25), 36.5);
  EXPECT_DOUBLE_EQ(FhwaBearingFactor(50), 475);
  EXPECT_DOUBLE_EQ(UsaceBearingFactor(-1), 1.0);
  EXPECT_DOUBLE_EQ(UsaceBearingFactor(34), 43);
  EXPECT_DOUBLE_EQ(UsaceBearingFactor(60), 415.1f);
  EXPECT_DOUBLE_EQ(UsaceEarthPressureCoeff(0, false, 0), 1.25);
  EXPECT_DOUBLE_EQ(UsaceEarthPressureCoeff(0, false, 1), 0.6f);
  EXPECT_DOUBLE_EQ(UsaceEarthPressureCoeff(0.9, false, 0), 0.9);
  EXPECT_DOUBLE_EQ(UsaceEarthPressureCoeff(0.9, true, 1), 0.6f);
}

}  // namespace
}  // namespace korva
