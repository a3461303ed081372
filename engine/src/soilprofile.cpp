// Soil preparation: thin layers, segments with interpolated properties,
// effective stresses and critical depths.
#include "soilprofile.h"

#include <cmath>

#include "charts.h"

namespace korva {

namespace {

constexpr double kDepthTolerance = 0.000001f;
constexpr double kNotGiven = 1e-10;

bool IsEnglish(const AnalysisRecord& a) { return a.unit_system == 1; }

// Pile diameter in ft (English) or m (SI).
double DiameterInLengthUnits(const AnalysisRecord& a) {
  return IsEnglish(a) ? a.outside_diameter / 12 : a.outside_diameter / 1000;
}

// Stress increase over a thickness of soil with the given unit weight:
// lb/ft^3 * ft / 1000 = ksf, or kN/m^3 * m = kPa.
double StressIncrease(const AnalysisRecord& a, double thickness, double unit_weight) {
  const double ds = thickness * unit_weight;
  return IsEnglish(a) ? ds / 1000 : ds;
}

// Critical depth of the density rule for a sand or silt segment.
double CriticalDepthByDensity(double friction_angle, double diameter) {
  if (friction_angle < 33) return 10 * diameter;
  if (friction_angle < 36) return 15 * diameter;
  return 20 * diameter;
}

// Per-point property arrays and the segment arrays that receive their
// interpolated values.  Soil type is taken, not interpolated.
struct PropertyPair {
  const double* point;  // indexed 1..layer_count
  double* segment;      // indexed 1..segment_count
};

}  // namespace

void AdjustThinLayers(AnalysisRecord& a) {
  const double s = a.length_increment;
  const int n = a.layer_count < kMaxProfilePoints ? a.layer_count : kMaxProfilePoints;
  for (int i = 1; i <= n; ++i) a.adjusted_layer_depth[i] = a.layer_depth[i];
  // Each interval is measured from its already adjusted upper boundary:
  // thinner than half an increment closes it, thinner than one increment
  // widens it to exactly one.
  for (int i = 1; i < n; ++i) {
    const double top = a.adjusted_layer_depth[i];
    const double thickness = a.adjusted_layer_depth[i + 1] - top;
    if (thickness < s / 2) {
      a.adjusted_layer_depth[i + 1] = top;
    } else if (thickness < s) {
      a.adjusted_layer_depth[i + 1] = top + s;
    }
  }
}

void BuildSegmentProperties(AnalysisRecord& a) {
  const bool english = IsEnglish(a);
  const int n = a.layer_count < kMaxProfilePoints ? a.layer_count : kMaxProfilePoints;
  const int nseg = a.segment_count < kMaxSegments ? a.segment_count : kMaxSegments;
  const double* depth = a.adjusted_layer_depth.data();

  a.segment_length = a.length_increment * std::cos(a.batter_angle);
  const double h = a.segment_length;

  const PropertyPair props[] = {
      {a.earth_pressure_coeff.data(), a.segment_earth_pressure_coeff.data()},
      {a.effective_unit_weight.data(), a.segment_effective_unit_weight.data()},
      {a.friction_angle.data(), a.segment_friction_angle.data()},
      {a.bearing_factor.data(), a.segment_bearing_factor.data()},
      {a.max_unit_friction.data(), a.segment_max_unit_friction.data()},
      {a.max_unit_bearing.data(), a.segment_max_unit_bearing.data()},
      {a.undrained_shear_strength.data(), a.segment_undrained_shear_strength.data()},
      {a.remolded_shear_strength.data(), a.segment_remolded_shear_strength.data()},
      {a.blow_count.data(), a.segment_blow_count.data()},
      {a.plasticity_index.data(), a.segment_plasticity_index.data()},
      {a.cpt_qc.data(), a.segment_cpt_qc.data()},
      {a.unit_skin_friction.data(), a.segment_unit_skin_friction.data()},
      {a.unit_end_bearing.data(), a.segment_unit_end_bearing.data()},
      {a.lrfd_friction_factor.data(), a.segment_lrfd_friction_factor.data()},
      {a.lrfd_bearing_factor.data(), a.segment_lrfd_bearing_factor.data()},
      {a.tz_parameter.data(), a.segment_tz_parameter.data()},
      {a.z_peak.data(), a.segment_z_peak.data()},
      {a.t_residual.data(), a.segment_t_residual.data()},
  };

  // Geometry and interpolated properties.
  double z = 0;
  for (int i = 1; i <= nseg; ++i) {
    a.segment_top[i] = z;
    a.segment_bottom[i] = z + h;
    a.segment_thickness[i] = a.segment_bottom[i] - a.segment_top[i];
    z += h;

    // The profile interval holding the segment: the first whose lower
    // boundary lies below the segment top.  Closed intervals are passed
    // over; below a profile that starts at the ground surface the rule never
    // meets one anyway.
    int w = 0;
    for (int k = 1; k < n; ++k) {
      if (depth[k + 1] > a.segment_top[i] + kDepthTolerance && depth[k + 1] > depth[k]) {
        w = k;
        break;
      }
    }
    if (w == 0) {
      // Below the last profile point (or a profile of one point): the last
      // point's soil continues unchanged.
      a.segment_soil_type[i] = a.soil_type[n];
      for (const PropertyPair& p : props) p.segment[i] = p.point[n];
      continue;
    }
    a.segment_soil_type[i] = a.soil_type[w];
    const double mid = a.segment_top[i] + h / 2;
    const double span = depth[w + 1] - depth[w];
    for (const PropertyPair& p : props) {
      p.segment[i] = p.point[w] + (p.point[w + 1] - p.point[w]) / span * (mid - depth[w]);
    }
  }

  // Default lateral earth pressure coefficient.
  for (int i = 1; i <= nseg; ++i) {
    if (a.segment_earth_pressure_coeff[i] == 0.0) a.segment_earth_pressure_coeff[i] = 0.8f;
  }

  // Effective vertical stresses, friction angles estimated from the blow
  // count as each bottom stress becomes known, and the critical depth of the
  // stress rule.
  const int cd_method = a.usace_critical_depth_method;
  const double stress_threshold = english ? 3.5f : 167.58f;
  bool threshold_reached = false;
  if (cd_method == 1) a.critical_depth = 0;
  // A friction angle left blank with no blow count takes the latest estimate
  // of this pass.  Before any estimate there is nothing to carry down and
  // the angle stays 0: such a segment is normally clay, for which no friction
  // angle applies.
  double last_estimate = 0;
  double stress = 0;
  for (int i = 1; i <= nseg; ++i) {
    a.vertical_stress[i][0] = stress;
    stress += StressIncrease(a, a.segment_thickness[i], a.segment_effective_unit_weight[i]);
    a.vertical_stress[i][1] = stress;

    if (a.segment_friction_angle[i] < kNotGiven) {
      if (a.segment_blow_count[i] > 0) {
        const double psi = english ? stress * 1000 / 144 : stress / 6.8948f;
        last_estimate = EstimateFrictionAngle(a.segment_blow_count[i], psi);
      }
      a.segment_friction_angle[i] = last_estimate;
    }

    if (cd_method == 1 && !threshold_reached && stress > stress_threshold) {
      a.critical_depth = a.segment_bottom[i];
      threshold_reached = true;
    }
  }

  // Undrained strength from cone resistance; cpt_qc of an English file is
  // in psf, strengths in ksf.
  for (int i = 1; i <= nseg; ++i) {
    if (a.segment_undrained_shear_strength[i] < kNotGiven) {
      const double qc = english ? a.segment_cpt_qc[i] / 1000 : a.segment_cpt_qc[i];
      a.segment_undrained_shear_strength[i] = qc / 15;
    }
  }

  // Stresses limited at the critical depth.
  if (cd_method == 2) a.critical_depth = a.usace_critical_depth;
  const double diameter = DiameterInLengthUnits(a);
  // Under the density rule the depth is set by each sand or silt segment and
  // kept by the clay below it; clay above the first sand has none.
  bool density_depth_set = false;
  double limited = 0;
  for (int i = 1; i <= nseg; ++i) {
    double x = a.critical_depth;
    if (cd_method == 0) {
      const double type = a.segment_soil_type[i];
      if (type < 1.5 || type > 2.5) {
        a.critical_depth = CriticalDepthByDensity(a.segment_friction_angle[i], diameter);
        density_depth_set = true;
      }
      x = density_depth_set ? a.critical_depth : 0;
    }
    a.limited_stress[i][0] = limited;
    if (x >= kNotGiven && x <= a.segment_bottom[i]) {
      // The effective stress at the critical depth, within the segment
      // that holds it.
      int k = 1;
      while (k < i && a.segment_bottom[k] < x) ++k;
      limited = a.vertical_stress[k][0] +
                StressIncrease(a, x - a.segment_top[k], a.segment_effective_unit_weight[k]);
    } else {
      limited = a.vertical_stress[i][1];
    }
    a.limited_stress[i][1] = limited;
  }
}

}  // namespace korva
