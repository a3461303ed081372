// The unit friction and bearing rules of the CPT-based methods, the cone
// resistance look-up and the interface friction table.
#include "cpt_rules.h"

#include <algorithm>
#include <cmath>

#include "api_rules.h"

namespace korva {
namespace cpt {

namespace {

// Degrees per radian as the engine holds it.
constexpr double kDegreesPerRadian = 57.2958f;

// Stresses below this are treated as zero where the rules divide by them.
constexpr double kTinyStress = 1e-10;

bool English(int unit_system) { return unit_system == 1; }

double TanDegrees(double degrees) { return std::tan(degrees / kDegreesPerRadian); }

// Piecewise-linear look-up in an ascending table; the end values hold
// outside it.
double Lookup(double x, const double* xs, const double* ys, int n) {
  if (n <= 0) return 0.0;
  if (x <= xs[0]) return ys[0];
  if (x >= xs[n - 1]) return ys[n - 1];
  for (int i = 1; i < n; ++i) {
    if (x <= xs[i]) {
      const double span = xs[i] - xs[i - 1];
      if (span <= 0.0) return ys[i];
      return ys[i - 1] + (ys[i] - ys[i - 1]) * (x - xs[i - 1]) / span;
    }
  }
  return ys[n - 1];
}

// Interface friction angle (degrees) against plasticity index (percent).
const double kPlasticityIndex[] = {0, 5, 10, 15, 20, 25, 30, 35, 40, 45, 50, 55, 60, 65, 70, 75, 80};
const double kInterfaceFriction[] = {34,    32,    29, 27,    24.5f, 22.5f, 20,   18.5f, 17,
                                     15.2f, 14.7f, 13, 12.3f, 11.5f, 10,    9.2f, 8.5f};
// Companion table held with the one above; no rule of the engine reads it.
[[maybe_unused]] const double kInterfaceFrictionUpper[] = {
    40, 36, 31, 28.5f, 26, 24.5f, 23, 22.5f, 21.5f, 20, 19.5f, 18.5f, 18, 17.7f, 17.5f, 17.2f, 17};
constexpr int kPlasticityRows = 17;

}  // namespace

double SideFrictionPa(int unit_system) { return English(unit_system) ? double(2.0886f) : 100.0; }

double EndBearingPa(int unit_system) { return English(unit_system) ? double(2.1168f) : 100.0; }

bool IsSandForFriction(double soil_type) { return soil_type - 1.0 <= 1e-6; }

bool IsSandForBearing(double soil_type) { return soil_type > 2.5f || IsSandForFriction(soil_type); }

double ConeResistance(double segment_qc, const double* profile_depth, const double* profile_qc,
                      int profile_count, double node_depth, double blow_count, int unit_system, QcUse use) {
  // English files hold cone resistance in psf.
  const double scale = English(unit_system) ? 1000.0 : 1.0;
  if (segment_qc >= 1e-5) return segment_qc / scale;
  if (profile_count > 0) return Lookup(node_depth, profile_depth, profile_qc, profile_count) / scale;
  if (use == QcUse::SideFriction) return English(unit_system) ? 5.848f * blow_count : 280.0 * blow_count;
  return 2.8f * blow_count * EndBearingPa(unit_system);
}

double InterfaceFrictionAngle(double plasticity_index) {
  return Lookup(plasticity_index, kPlasticityIndex, kInterfaceFriction, kPlasticityRows);
}

double EquivalentRadius(double outside_diameter, double inside_diameter) {
  const double annulus = outside_diameter * outside_diameter - inside_diameter * inside_diameter;
  return annulus > 0.0 ? std::sqrt(annulus / 4.0) : 0.0;
}

double TipDistance(double total_length, double node_depth, int unit_system) {
  // The node-to-tip distance is measured in the diameter unit so that h/R*
  // and h/D are ratios: feet to inches, or metres to millimetres in SI.
  const double to_diameter_unit = English(unit_system) ? 12.0 : 1000.0;
  return std::max((total_length - node_depth) * to_diameter_unit, 1e-5);
}

namespace {

// h / R*; a pile without wall area (R* = 0) gives a ratio that drives the
// friction terms that use it to zero instead of dividing by zero.
double TipRatio(double tip_distance, double outside_diameter, double inside_diameter) {
  const double r_star = EquivalentRadius(outside_diameter, inside_diameter);
  return r_star > 0.0 ? tip_distance / r_star : 1e30;
}

}  // namespace

FrictionPair SharedClayFriction(double plasticity_index, double outside_diameter, double inside_diameter,
                                double tip_distance, double su, double su_remolded, double yield_stress_ratio,
                                double stress_top, double stress_bottom) {
  const double delta = InterfaceFrictionAngle(plasticity_index);
  const double hr = std::max(TipRatio(tip_distance, outside_diameter, inside_diameter), 8.0);
  // Sensitivity needs both strengths. When the remolded strength is not
  // given (or the intact one is zero) the clay is taken as insensitive,
  // St = 1, so that d_ivy = 0: the ordinary assumption without a remolded test.
  const double st = (su > kTinyStress && su_remolded > kTinyStress) ? su / su_remolded : 1.0;
  const double d_ivy = std::log10(st);
  // A yield stress ratio below 1 has no meaning (it is 1 for a normally
  // consolidated clay); an empty entry is taken as 1 rather than zeroing
  // the friction.
  const double ysr = std::max(yield_stress_ratio, 1.0);
  const double kc = (2 - 0.625f * d_ivy) * std::pow(ysr, double(0.42f)) * std::pow(hr, -double(0.20f));
  const double factor = 0.8f * kc * TanDegrees(delta);
  FrictionPair f;
  f.top = factor * stress_top;
  f.bottom = factor * stress_bottom;
  return f;
}

double IcpSandFriction(double qc, double stress, double friction_angle, double tip_distance,
                       double outside_diameter, double inside_diameter, bool tension, int unit_system) {
  const double pa = SideFrictionPa(unit_system);
  const double eta = qc / std::sqrt(pa * std::max(stress, kTinyStress));
  const double shear_modulus = qc / (0.0203f + 0.00125f * eta - 1.216e-6f * eta * eta);
  // Radial displacement during loading: 0.02 mm (0.0007874 in.).
  const double dr = English(unit_system) ? double(0.0007874f) : double(0.02f);
  const double radius = outside_diameter / 2.0;
  const double dilation = radius > 0.0 ? 2.0 * shear_modulus * dr / radius : 0.0;
  const double hr = std::max(8.0, TipRatio(tip_distance, outside_diameter, inside_diameter));
  const double radial_stress =
      0.029f * qc * std::pow(std::max(stress, 0.0) / pa, double(0.13f)) * std::pow(hr, -double(0.38f));
  const double tan_delta = TanDegrees(SandDelta(friction_angle));
  if (!tension) return (radial_stress + dilation) * tan_delta;
  double f = (0.8f * radial_stress + dilation) * tan_delta;
  if (inside_diameter > 1e-5) f *= 0.9f;
  return f;
}

double FugroSandFriction(double qc, double stress, double tip_distance, double outside_diameter,
                         double inside_diameter, bool tension, int unit_system) {
  const double pa = SideFrictionPa(unit_system);
  const double ratio = std::max(stress, 0.0) / pa;
  const double hr = TipRatio(tip_distance, outside_diameter, inside_diameter);
  if (tension)
    return 0.045f * qc * std::pow(ratio, double(0.15f)) * std::pow(std::max(hr, 4.0), -double(0.85f));
  double f = 0.08f * qc * std::pow(ratio, double(0.05f)) * std::pow(hr, -double(0.90f));
  // Near the tip the friction falls off linearly, h / (4 R*), meeting the
  // general form at h/R* = 4.
  if (hr <= 4) f *= hr / 4.0;
  return f;
}

double UwaAreaRatio(double outside_diameter, double inside_diameter, int unit_system) {
  if (outside_diameter <= 0.0) return 1.0;
  const double di_metres = English(unit_system) ? inside_diameter * 0.0254f : inside_diameter / 1000.0;
  const double ifr = di_metres > 0.0 ? std::min(1.0, std::pow(di_metres / 1.5f, double(0.2f))) : 0.0;
  const double r = inside_diameter / outside_diameter;
  return 1 - ifr * r * r;
}

double UwaSandFriction(double qc, double stress, double friction_angle, double tip_distance,
                       double outside_diameter, double inside_diameter, bool tension, int unit_system) {
  if (outside_diameter <= 0.0) return 0.0;
  const double pa = SideFrictionPa(unit_system);
  const double area_ratio = UwaAreaRatio(outside_diameter, inside_diameter, unit_system);
  const double qc1n = (qc / pa) / std::sqrt(std::max(stress / pa, double(1e-7f)));
  const double shear_modulus = qc > 0.0 ? 185 * qc * std::pow(qc1n, -double(0.75f)) : 0.0;
  const double radial_stress = 0.03f * qc * std::pow(std::max(area_ratio, 0.0), double(0.3f)) /
                               std::sqrt(std::max(tip_distance / outside_diameter, 2.0));
  // Dilation over four times the 0.02 mm radial displacement.
  const double dr4 = English(unit_system) ? double(0.0031496f) : double(0.08f);
  double f = (radial_stress + shear_modulus * dr4 / outside_diameter) * TanDegrees(SandDelta(friction_angle));
  if (tension) f *= 0.75f;
  return f;
}

double NgiSandRelativeDensity(double qc, double stress, int unit_system) {
  const double pa = SideFrictionPa(unit_system);
  const double reference = 22 * std::sqrt(std::max(stress, kTinyStress) * pa);
  double dr;
  double floor;
  if (English(unit_system)) {
    dr = 0.4f * std::log(qc / reference);
    floor = 0.200001f;
  } else {
    if (qc < reference) qc = 1.01f * reference;
    dr = 0.4f * std::log(qc / reference);
    floor = 0.20001f;
  }
  // Written so that a zero cone resistance (log of 0) also takes the floor.
  return dr > floor ? dr : floor;
}

double NgiSandFriction(double qc, double stress, double segment_top, double total_length,
                       double inside_diameter, int pile_type, bool tension, int unit_system) {
  const double pa = SideFrictionPa(unit_system);
  const double dr = NgiSandRelativeDensity(qc, stress, unit_system);
  const double f_dr = 2.1f * std::pow(dr - 0.1f, double(1.7f));
  const double f_sig = std::pow(std::max(stress, 0.0) / pa, double(0.25f));
  const double f_tip = inside_diameter <= 1e-5 ? double(1.6f) : 1.0;
  const double f_load = tension ? 1.0 : double(1.3f);
  const double f_mat = (pile_type == 2 || pile_type == 3) ? double(1.2f) : 1.0;
  const double depth_ratio = total_length > 0.0 ? segment_top / total_length : 0.0;
  return depth_ratio * pa * f_dr * f_sig * f_tip * f_load * f_mat;
}

NgiClayFrictions NgiClayFriction(double su, double su_remolded, double stress_bottom, double plasticity_index,
                                 double inside_diameter, int unit_system) {
  const double stress = std::max(stress_bottom, kTinyStress);
  const double psi = std::max(su / stress, kTinyStress);
  const double f_tip = (English(unit_system) && inside_diameter >= 1e-5) ? 0.8f + 0.2f * std::sqrt(psi) : 1.0;
  const double pi10 = plasticity_index <= 10 ? double(10.000001f) : plasticity_index;
  const double pi12 = std::max(plasticity_index, double(12.000001f));
  const double low_alpha = 0.32f * std::pow(pi10 - 10, double(0.3f));
  NgiClayFrictions f;
  if (psi < 0.25f) {
    f.friction = 0.08f * stress * std::pow(pi10 - 10, double(0.3f));
    // Plug: the low-psi alpha on the remolded strength, as the inside
    // wall works against remolded soil (the friction itself is stress
    // based here and would overstate the plug).
    f.plug = low_alpha * su_remolded;
  } else if (psi > 1) {
    const double alpha = 0.5f * std::pow(psi, -double(0.3f));
    f.friction = su * f_tip * alpha;
    // Plug: the same alpha on the remolded strength.
    f.plug = f_tip * alpha * su_remolded;
  } else {
    const double alpha =
        low_alpha + (psi - 0.25f) * (0.5f * std::pow(psi, -double(0.3f)) - low_alpha) / 0.75f;
    const double minimum = 0.06f * stress * std::pow(pi12 - 12, double(0.33f));
    f.friction = std::max(su * f_tip * alpha, minimum);
    f.plug = std::max(f_tip * alpha * su_remolded, minimum);
  }
  return f;
}

double NgiSandBearing(double qc, double stress, double inside_diameter, int unit_system) {
  if (qc <= 0.0) return 0.0;
  const double pa = EndBearingPa(unit_system);
  // At zero stress the density term grows without bound and the bearing
  // tends to 0, which the division below gives without a special case.
  const double dr = 0.4f * std::log(qc / (22 * std::sqrt(pa * std::max(stress, 0.0))));
  if (inside_diameter <= 1e-4) return 0.8f * qc / (1 + dr * dr);
  return 0.7f * qc / (1 + 3 * dr * dr);
}

double IcpSandBearing(double qc, double outside_diameter, double inside_diameter, int plug_option,
                      int unit_system) {
  const double d_mm = English(unit_system) ? outside_diameter * 25.4f : outside_diameter;
  if (d_mm <= 0.0) return 0.0;
  const double scale_term = std::log10(d_mm / 36);
  if (inside_diameter >= 1e-4) {
    if (plug_option == 2) return qc;
    double q = qc * (0.5f - 0.25f * scale_term);
    if (d_mm > 900) q = std::max(q, 0.15f * qc);
    return q;
  }
  double q = qc * (1 - 0.5f * scale_term);
  if (d_mm > 900) q = std::max(q, 0.3f * qc);
  return q;
}

double FugroSandBearing(double qc, double outside_diameter, double inside_diameter, int unit_system) {
  if (qc <= 0.0 || outside_diameter <= 0.0) return 0.0;
  const double pa = EndBearingPa(unit_system);
  const double r = inside_diameter / outside_diameter;
  const double area_ratio = std::max(1 - r * r, 0.0);
  return 8.5f * pa * std::sqrt(qc / pa) * std::pow(area_ratio, double(0.25f));
}

double UwaSandBearing(double qc, double outside_diameter, double inside_diameter, int unit_system) {
  const double area_ratio = UwaAreaRatio(outside_diameter, inside_diameter, unit_system);
  return std::max(qc * (0.15f + 0.45f * area_ratio), 0.15f * qc);
}

double CptClayBearing(double qc, double su, double inside_diameter, int plug_option, bool drained_clay) {
  // A closed end bears as closed whatever plug option is set; the option
  // only describes the plug of an open end.
  if (inside_diameter < 1e-6) return (drained_clay ? double(1.3f) : double(0.8f)) * qc;
  if (plug_option == 1) return (drained_clay ? double(0.65f) : double(0.4f)) * qc;
  if (plug_option == 2) return (drained_clay ? double(1.6f) : 1.0) * qc;
  return 9 * su;
}

double CapUnitBearing(double q, double max_unit_bearing) {
  if (max_unit_bearing == 9999999.0 || max_unit_bearing <= 0.001) return q;
  return std::min(q, max_unit_bearing);
}

}  // namespace cpt
}  // namespace korva
