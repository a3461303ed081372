// The FHWA, USACE and Revised Lambda methods over the segment arrays.
#include "fhwa_usace_lambda.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "capacity.h"
#include "charts.h"
#include "method_numbers.h"
#include "shaft_methods.h"

namespace korva {
namespace {

constexpr double kTolerance = 1e-6;
constexpr double kNoLimit = 9999999;

bool English(const AnalysisRecord& r) { return r.unit_system == 1; }

// Diameter (in. / mm) in feet or metres.
double DiameterLength(const AnalysisRecord& r, double d) { return English(r) ? d / 12 : d / 1000; }

// Sand: soil type 1 (or below). Sand and silt for end bearing and the USACE
// critical depth: sand, or type above 2.5.
bool IsSand(const AnalysisRecord& r, int i) { return r.segment_soil_type[i] - 1 <= kTolerance; }
bool IsSilt(const AnalysisRecord& r, int i) { return r.segment_soil_type[i] > 2.5; }
bool IsGranular(const AnalysisRecord& r, int i) { return IsSand(r, i) || IsSilt(r, i); }

// Pile length over diameter, total_length holding the embedded length.
double Slenderness(const AnalysisRecord& r) {
  const double d = DiameterLength(r, r.outside_diameter);
  return d > 0 ? r.total_length / d : 0.0;
}

// Both ends of a cohesive segment: 9 su, capped by a user limit.
std::array<double, 2> ClayBearing(const AnalysisRecord& r, int i) {
  double q = 9 * r.segment_undrained_shear_strength[i];
  const double lim = r.segment_max_unit_bearing[i];
  if (lim != kNoLimit) q = std::min(q, lim);
  return {q, q};
}

}  // namespace

// ============================================================== USACE ====

void UsaceSideFriction(AnalysisRecord& r) {
  const int m = kUsace;
  const bool api = r.method_flags[4] == 1;
  const double slenderness = English(r) ? r.total_length * 12 / std::max(r.outside_diameter, 1e-10)
                                        : r.total_length * 1000 / std::max(r.outside_diameter, 1e-10);
  for (int i = 1; i <= r.segment_count; ++i) {
    const double k = UsaceEarthPressureCoeff(r.segment_earth_pressure_coeff[i], api, r.tension_loading);
    const double delta = UsaceDelta(r.pile_type, r.segment_friction_angle[i]);
    const std::array<double, 2> sand = {UsaceSandFriction(k, r.limited_stress[i][0], delta, r.batter_angle),
                                        UsaceSandFriction(k, r.limited_stress[i][1], delta, r.batter_angle)};
    if (IsSand(r, i)) {
      r.segment_friction[m][i] = sand;
      r.plug_friction[m][i] = sand;
      continue;
    }
    const double su = r.segment_undrained_shear_strength[i];
    const double sur = r.segment_remolded_shear_strength[i];
    const double alpha = r.usace_long_pile == 1 ? UsaceLongPileAlpha(su, r.vertical_stress[i][1], slenderness)
                                                : UsaceClayAlpha(su, r.unit_system);
    if (IsSilt(r, i)) {
      // Silt carries both the cohesive and the frictional part.
      r.segment_friction[m][i] = {alpha * su + sand[0], alpha * su + sand[1]};
      r.plug_friction[m][i] = {alpha * sur + sand[0], alpha * sur + sand[1]};
    } else {
      r.segment_friction[m][i] = {alpha * su, alpha * su};
      r.plug_friction[m][i] = {alpha * sur, alpha * sur};
    }
  }

  // Critical depth by stress for the end bearing: the bottom of the first
  // sand or silt segment whose bottom stress passes 3.5 ksf (168 kPa).
  if (r.usace_critical_depth_method == 1) {
    r.usace_bearing_critical_depth = 0;
    const double threshold = English(r) ? 3.5 : 168.0;
    for (int i = 1; i <= r.segment_count; ++i) {
      if (IsGranular(r, i) && r.vertical_stress[i][1] > threshold) {
        r.usace_bearing_critical_depth = r.segment_bottom[i];
        break;
      }
    }
  }

  NodeSideResistance(r, m, false);
}

void UsaceSegmentBearing(AnalysisRecord& r, int i) {
  const int m = kUsace;
  if (i == 1) {
    r.usace_critical_stress = 0;
    r.usace_critical_stress_captured = 0;
  }
  if (!IsGranular(r, i)) {
    r.segment_bearing[m][i] = ClayBearing(r, i);
    return;
  }
  const double phi = r.segment_friction_angle[i];
  const double nq = UsaceBearingFactor(phi);

  // The stress at the critical depth is captured at the first sand or silt
  // segment whose node (its top, node i) lies deeper than the critical depth:
  // 10, 15 or 20 diameters plus one foot (metre) by the segment's phi, or the
  // depth the user gave or the stress rule found. The stress rule without a
  // depth past 3.5 ksf sets no cap.
  if (r.usace_critical_stress_captured == 0) {
    bool active = true;
    double depth;
    if (r.usace_critical_depth_method > 0) {
      depth = r.usace_critical_depth_method == 1 ? r.usace_bearing_critical_depth : r.usace_critical_depth;
      if (r.usace_critical_depth_method == 1 && depth <= 0) active = false;
    } else {
      const double d = DiameterLength(r, r.outside_diameter);
      const double n = phi <= 33 ? 10 : (phi <= 36 ? 15 : 20);
      depth = n * d + 1;
    }
    if (active && NodeDepth(r, i) > depth + kTolerance) {
      r.usace_critical_stress_captured = 1;
      r.usace_critical_stress = r.limited_stress[i][1];
    }
  }

  double top = r.vertical_stress[i][0];
  double bottom = r.vertical_stress[i][1];
  const double captured = r.usace_critical_stress;
  if (r.usace_critical_stress_captured == 1 && captured > 1e-5 && captured < bottom) {
    top = captured;
    bottom = captured;
  }
  double qt = nq * top, qb = nq * bottom;
  const double lim = r.segment_max_unit_bearing[i];
  if (lim != kNoLimit && lim > 0.001) {
    qt = std::min(qt, lim);
    qb = std::min(qb, lim);
  }
  r.segment_bearing[m][i] = {qt, qb};
}

// =============================================================== FHWA ====

double CohesiveStratumTop(const AnalysisRecord& r, double depth) {
  const int n = r.layer_count;
  if (n < 1) return 0;
  const auto& bound = r.adjusted_layer_depth;
  // The profile interval that holds the depth (as the segments take theirs).
  int w = 1;
  while (w < n - 1 && !(bound[w + 1] > depth + kTolerance)) ++w;
  while (w > 1 && r.soil_type[w - 1] - 1 > kTolerance) --w;
  return bound[w];
}

void FhwaSideFriction(AnalysisRecord& r) {
  const int m = kFhwa;
  const double d = DiameterLength(r, r.outside_diameter);
  const double omega = r.taper_angle;
  const int nodes = std::max(r.node_count, 1);
  // Areas in ft^2 (displaced volume per foot, ft^3/ft); SI areas in m^2 are
  // converted to the same measure for the charts.
  const double to_chart = English(r) ? 1.0 / 144 : 10.7639f / 1000000;
  const double gross = 0.7854f * r.outside_diameter * r.outside_diameter * to_chart;
  const double annulus =
      0.7854f * (r.outside_diameter * r.outside_diameter - r.inside_diameter * r.inside_diameter) * to_chart;
  const double chart_tip_area = English(r) ? r.tip_area : r.tip_area * 10.7639f;

  int kept_case = 2;
  for (int i = 1; i <= r.segment_count; ++i) {
    const double phi = r.segment_friction_angle[i];
    if (IsSand(r, i)) {
      const int state = r.tip_state[m][std::min(i, nodes)];
      double volume;
      if (r.pile_type == 6)
        volume = chart_tip_area;
      else if (state == 1)
        volume = gross;
      else if (state == 2)
        volume = annulus;
      else
        volume = r.tip_area > 1e-6 ? chart_tip_area : annulus;
      const double ratio = FhwaDeltaRatio(r.pile_type, volume);
      const double delta = phi * ratio;
      const double cf = FhwaCorrectionFactor(phi, ratio);
      const double k_delta = FhwaKDelta(phi, omega, volume);
      const std::array<double, 2> f = {
          FhwaNordlundFriction(k_delta, cf, r.vertical_stress[i][0], delta, omega),
          FhwaNordlundFriction(k_delta, cf, r.vertical_stress[i][1], delta, omega)};
      r.segment_friction[m][i] = f;
      r.plug_friction[m][i] = f;
      continue;
    }

    const double su = r.segment_undrained_shear_strength[i];
    const double sur = r.segment_remolded_shear_strength[i];
    const double su_ksf = English(r) ? su : su / 47.88f;
    // Chart case, chosen at the top of each cohesive run and kept below it.
    // Under sand: case 1. At the ground surface there is no stratum above:
    // the clay's own strength tells stiff clay without overlying strata
    // (case 3, su >= 0.8 ksf) from soft clay (case 2).
    if (i == 1)
      kept_case = FhwaAdhesionCase(false, su_ksf);
    else if (IsSand(r, i - 1))
      kept_case = FhwaAdhesionCase(true, 0);
    int chart_case = kept_case;
    // A case given as 1, 2 or 3 (its integer part); the range is checked
    // before the conversion, which a value beyond int would make undefined.
    const double given = r.segment_tz_parameter[i];
    if (given >= 1 && given < 4) chart_case = static_cast<int>(given);

    // Penetration ratio: the length of pile in the cohesive stratum down to
    // the segment's mid-depth (along a battered pile), over the diameter.
    const double mid = 0.5 * (r.segment_top[i] + r.segment_bottom[i]);
    const double in_stratum = (mid - CohesiveStratumTop(r, mid)) / std::cos(r.batter_angle);
    const double ratio = d > 0 ? in_stratum / d : 0.0;
    const double alpha = FhwaAdhesion(chart_case, su_ksf, ratio);
    r.segment_friction[m][i] = {alpha * su, alpha * su};
    r.plug_friction[m][i] = {alpha * sur, alpha * sur};
  }
  NodeSideResistance(r, m, false);
}

void FhwaSegmentBearing(AnalysisRecord& r, int i) {
  const int m = kFhwa;
  if (!IsGranular(r, i)) {
    r.segment_bearing[m][i] = ClayBearing(r, i);
    return;
  }
  const double phi = r.segment_friction_angle[i];
  const double slenderness = Slenderness(r);
  const double lim = r.segment_max_unit_bearing[i];
  r.segment_bearing[m][i] = {FhwaSandBearing(r.unit_system, phi, slenderness, r.vertical_stress[i][0], lim),
                             FhwaSandBearing(r.unit_system, phi, slenderness, r.vertical_stress[i][1], lim)};
}

// ===================================================== Revised Lambda ====

LambdaMeans LambdaMeansToDepth(const AnalysisRecord& r, const double* segment_u, double z) {
  LambdaMeans out;
  if (z <= 0) return out;
  double stress_integral = 0, u_integral = 0;
  for (int i = 1; i <= r.segment_count; ++i) {
    const double top = r.segment_top[i], bottom = r.segment_bottom[i];
    if (top >= z) break;
    const double b = std::min(bottom, z);
    const double thickness = bottom - top;
    if (thickness <= 0) continue;
    const double s0 = r.vertical_stress[i][0];
    const double sb = s0 + (r.vertical_stress[i][1] - s0) * (b - top) / thickness;
    stress_integral += 0.5 * (s0 + sb) * (b - top);
    u_integral += segment_u[i] * (b - top);
  }
  out.stress = stress_integral / z;
  out.u = u_integral / z;
  return out;
}

void LambdaSideFriction(AnalysisRecord& r) {
  const int m = kLambda;
  const int n = r.segment_count;
  const double pi = 3.14159f;

  std::array<double, kMaxSegments + 1> u{};
  for (int i = 1; i <= n; ++i) {
    if (IsSand(r, i)) {
      const double k = r.segment_earth_pressure_coeff[i] < 1e-10 ? 1.0 : r.segment_earth_pressure_coeff[i];
      const double phi = r.segment_friction_angle[i] * (pi / 180);
      u[i] = k * std::tan(phi) * 0.5 * (r.vertical_stress[i][0] + r.vertical_stress[i][1]);
    } else {
      u[i] = r.segment_undrained_shear_strength[i];
    }
  }

  const int nodes = NodeCount(r);
  r.node_count = nodes;
  const int last_segment = std::max(n, 1);
  const double d_in = r.outside_diameter;
  const double p = pi * DiameterLength(r, d_in);
  const double h = r.length_increment;
  const double ph = p * h;
  // Cross-section area in in^2 (mm^2). A given tip area is held in ft^2
  // (m^2) and is converted, so that square and H piles get the same
  // flexibility as a pipe of equal section.
  const double di = r.enhanced_end_inside_diameter;
  const double area =
      r.tip_area > 1e-4 ? r.tip_area * (English(r) ? 144.0 : 1000000.0) : 0.7854f * (d_in * d_in - di * di);

  auto& friction = r.unit_side_friction[m];
  auto& limit = r.friction_limit[m];
  auto& limited = r.limited_unit_friction[m];
  auto& force = r.segment_side_force[m];
  NodeTable run{};
  friction[1] = 0;
  limit[1] = r.segment_max_unit_friction[1];
  limited[1] = 0;
  force[1] = 0;
  double previous_f = 0;
  for (int j = 2; j <= nodes; ++j) {
    // Stresses average over the vertical depth of the node; the shaft
    // length that carries them is the penetration along the pile.
    const double z = NodeDepth(r, j);
    const double length = (j - 1) * h;
    const LambdaMeans mean = LambdaMeansToDepth(r, u.data(), z);
    const double mu = LambdaFlexibility(r.unit_system, d_in, length, mean.u, r.elastic_modulus, area);
    const double ratio = mean.stress > 0 ? mean.u / mean.stress : 1.0;
    const double lambda = LambdaCoefficient(mu, ratio);
    const double q = lambda * (mean.stress + 2 * mean.u) * p * length;

    const int s = std::min(j, last_segment);
    limit[j] = r.segment_max_unit_friction[s];
    double f = ph > 0 ? (q - run[j - 1]) / ph : 0.0;
    if (f < 1e-7) f = previous_f;
    f = std::min(f, limit[j]);
    previous_f = f;
    run[j] = run[j - 1] + ph * f;
    if (r.tension_loading == 1) run[j] *= r.tension_reduction;

    double unit = ph > 0 ? (run[j] - run[j - 1]) / ph : 0.0;
    if (unit < 1e-7) unit = friction[j - 1];
    friction[j] = unit;
    limited[j] = std::min(unit, limit[j]);
    force[j] = run[j] - run[j - 1];
  }
  SideResistanceSums(r, m);

  // Per-segment values for the load-transfer stage and the summation: the
  // node unit friction at the segment's top and bottom.
  for (int i = 1; i <= n; ++i) {
    const double top = friction[std::min(i, nodes)];
    const double bottom = friction[std::min(i + 1, nodes)];
    r.segment_friction[m][i] = {top, bottom};
    r.plug_friction[m][i] = ApiStylePlugFriction(r, i, false);
  }
}

}  // namespace korva
