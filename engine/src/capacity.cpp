// The node grid, the side resistance sums and the common tip summation.
#include "capacity.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "api_rules.h"

namespace korva {

namespace {

constexpr double kTolerance = 1e-6f;
constexpr double kPi = 3.14159f;

// Diameter in inches or millimetres to feet or metres.
double ToLength(const AnalysisRecord& r, double diameter) {
  return r.unit_system == 1 ? diameter / 12 : diameter / 1000;
}

// The pile's given cross-section area (in^2 in English units, m^2 in SI, as
// the input echo stores it) in ft^2 or m^2.
double GivenArea(const AnalysisRecord& r) {
  return r.unit_system == 1 ? r.cross_section_area / 144 : r.cross_section_area;
}

// Degrees to radians as the rest of the engine converts them.
double Radians(double degrees) { return degrees / 57.2958f; }

bool IsSand(const AnalysisRecord& r, int i) { return r.segment_soil_type[i] - 1 <= kTolerance; }

bool ClosedEnd(const AnalysisRecord& r) {
  return r.inside_diameter < 1e-10f || r.tip_closure == 1;
}

// Linear interpolation in an ascending breakpoint table (1-based, n points);
// the end values hold outside it, and a closed interval (two equal depths)
// is skipped.
double TableLookup(const RealTable<kMaxProfilePoints>& x, const RealTable<kMaxProfilePoints>& y,
                   int n, double v) {
  if (n <= 0) return 0;
  if (v <= x[1]) return y[1];
  for (int i = 2; i <= n; ++i) {
    if (v <= x[i] && x[i] > x[i - 1]) {
      return y[i - 1] + (y[i] - y[i - 1]) * (v - x[i - 1]) / (x[i] - x[i - 1]);
    }
  }
  return y[n];
}

}  // namespace

double NodesAlongPile(const AnalysisRecord& r) {
  if (!(r.length_increment > 0)) return 1;
  return std::floor(r.total_length / r.length_increment + kTolerance) + 1;
}

int NodeCount(const AnalysisRecord& r) {
  // Clamped while still a double: a count beyond the table (or a length
  // shorter than nothing) never meets the conversion to int.
  const double n = NodesAlongPile(r);
  if (!(n >= 1)) return 1;
  if (n >= kMaxCapacityNodes) return kMaxCapacityNodes;
  return static_cast<int>(n);
}

double NodeDepth(const AnalysisRecord& r, int j) { return (j - 1) * r.segment_length; }

int SegmentAtDepth(const AnalysisRecord& r, double depth) {
  double bottom = 0;
  for (int k = 1; k <= r.segment_count; ++k) {
    bottom += r.segment_thickness[k];
    if (bottom >= depth - kTolerance) return k;
  }
  return std::max(r.segment_count, 1);
}

double ValueAtDepth(const AnalysisRecord& r, const SegmentPairTable& pairs, double depth) {
  int k = SegmentAtDepth(r, depth);
  double thickness = r.segment_thickness[k];
  if (thickness <= 0) return pairs[k][0];
  double offset = std::min(depth - r.segment_top[k], thickness);
  return pairs[k][0] + (pairs[k][1] - pairs[k][0]) / thickness * offset;
}

double MeanOverWindow(const AnalysisRecord& r, const SegmentPairTable& pairs, double depth,
                      double half) {
  int n = r.segment_count;
  if (n < 1) return 0;
  double lo = std::max(depth - half, 0.0);
  double hi = std::min(depth + half, r.segment_bottom[n]);
  if (hi - lo <= kTolerance) return ValueAtDepth(r, pairs, std::min(depth, r.segment_bottom[n]));
  double integral = 0;
  for (int i = 1; i <= n; ++i) {
    double top = r.segment_top[i];
    double bottom = r.segment_bottom[i];
    double a = std::max(lo, top);
    double b = std::min(hi, bottom);
    if (b <= a || bottom <= top) continue;
    double slope = (pairs[i][1] - pairs[i][0]) / (bottom - top);
    double va = pairs[i][0] + slope * (a - top);
    double vb = pairs[i][0] + slope * (b - top);
    integral += 0.5 * (va + vb) * (b - a);
  }
  return integral / (hi - lo);
}

void NodeSideResistance(AnalysisRecord& r, int method, bool api_default_limit) {
  const int nodes = NodeCount(r);
  const int last_segment = std::max(r.segment_count, 1);
  r.node_count = nodes;
  auto& friction = r.unit_side_friction[method];
  auto& limit = r.friction_limit[method];
  auto& limited = r.limited_unit_friction[method];
  auto& force = r.segment_side_force[method];
  const double d = ToLength(r, r.outside_diameter);
  const double h = r.length_increment;

  for (int j = 1; j <= nodes; ++j) {
    double z = NodeDepth(r, j);
    double f = 0;
    if (z >= r.zero_friction_length - kTolerance) f = ValueAtDepth(r, r.segment_friction[method], z);
    if (r.tension_loading == 1) f *= r.tension_reduction;
    friction[j] = f;

    // The node limit is that of the segment below the node (segment j).
    int s = std::min(j, last_segment);
    double lim = r.segment_max_unit_friction[s];
    if (api_default_limit && lim == 9999 && r.segment_soil_type[s] == 1) {
      lim = ApiDefaultNodeFrictionLimit(r.segment_friction_angle[s], r.unit_system);
      r.segment_max_unit_friction[s] = lim;
    }
    limit[j] = lim;
    limited[j] = std::min(f, lim);
  }

  force[1] = 0;
  for (int j = 2; j <= nodes; ++j) {
    double a = (friction[j - 1] + friction[j]) * h * 0.5f * kPi * d;
    double b = (limit[j - 1] + limit[j]) * h * 0.5f * kPi * d;
    force[j] = a - b > kTolerance ? b : a;
  }
  SideResistanceSums(r, method);
}

void SideResistanceSums(AnalysisRecord& r, int method) {
  const int nodes = r.node_count;
  const int last_segment = std::max(r.segment_count, 1);
  const auto& force = r.segment_side_force[method];
  auto& plain = r.cumulative_side_resistance[method];
  auto& factored = r.factored_side_resistance[method];
  auto& reported = r.reported_side_resistance[method];
  plain[1] = 0;
  factored[1] = 0;
  for (int j = 2; j <= nodes; ++j) {
    plain[j] = plain[j - 1] + force[j];
    factored[j] = factored[j - 1] + force[j] * r.segment_lrfd_friction_factor[std::min(j, last_segment)];
  }
  for (int j = 1; j <= nodes; ++j) {
    reported[j] = r.lrfd_reduced == 1 ? factored[j] : plain[j];
    plain[j] = factored[j];
  }
}

std::array<double, 2> ApiStylePlugFriction(const AnalysisRecord& r, int i, bool api_friction_limit) {
  std::array<double, 2> f{};
  if (IsSand(r, i)) {
    double phi = r.segment_friction_angle[i];
    double delta = SandDelta(phi);
    double tan_delta = std::tan(Radians(delta));
    for (int end = 0; end < 2; ++end) {
      f[end] = std::min(r.segment_earth_pressure_coeff[i] * r.vertical_stress[i][end] * tan_delta,
                        r.segment_max_unit_friction[i]);
      if (api_friction_limit) f[end] = std::min(f[end], ApiFrictionLimit(delta, r.unit_system));
    }
  } else {
    double alpha = ApiClayAlpha(r.segment_undrained_shear_strength[i], r.vertical_stress[i][1]);
    double v = alpha * r.segment_remolded_shear_strength[i];
    f = {v, v};
  }
  return f;
}

double PileWeight(const AnalysisRecord& r, double z) {
  const bool english = r.unit_system == 1;
  double gamma;
  if (r.pile_type == 2) {
    gamma = english ? 0.05f : 7.854f;
  } else if (r.pile_type == 3) {
    gamma = english ? 0.15f : 23.563f;
  } else {
    gamma = english ? 0.49f : 76.973f;
  }
  const double gamma_w = english ? 0.0624f : 9.8f;
  const double zw = r.water_table_depth < 1.0 ? 0.1f : r.water_table_depth;
  const double d = ToLength(r, r.outside_diameter);
  const double di = ToLength(r, r.enhanced_end_inside_diameter);
  // The steel area of the end section, or the area given with area_option 1;
  // with a given area the tapered and closed-ended piles displace water with
  // their gross section below the water table.
  const bool given_area = r.area_option == 1;
  const double area = given_area ? GivenArea(r) : 0.7854f * (d * d - di * di);
  const double above_ground = gamma * area * r.stickup_length;

  const bool gross_buoyancy =
      (r.pile_type == 4 || r.pile_type == 5 || r.pile_type == 7 ||
       (r.pile_type == 1 && ClosedEnd(r))) &&
      given_area && r.cross_section_area > 1e-5f;
  if (z <= zw) return gamma * area * z + above_ground;
  if (gross_buoyancy) return gamma * area * z - gamma_w * (0.7854f * d * d) * (z - zw) + above_ground;
  return gamma * area * zw + (gamma - gamma_w) * area * (z - zw) + above_ground;
}

void TipSummation(AnalysisRecord& r, int method, const TipInputs& inputs) {
  const int n = r.segment_count;
  const int nodes = NodeCount(r);
  r.node_count = nodes;
  const bool english = r.unit_system == 1;
  const double d = ToLength(r, r.outside_diameter);
  const double di = ToLength(r, r.enhanced_end_inside_diameter);
  const bool given_tip = r.tip_area > 1e-4f;

  // Areas: annulus and gross. The tapered types (2 timber, 4 step-taper,
  // 5 uniform taper, 7 tapered monotube) take the diameter at the tip, as
  // the echo and the load-settlement solution do.
  double annulus = 0.7854f * (r.outside_diameter * r.outside_diameter -
                              r.enhanced_end_inside_diameter * r.enhanced_end_inside_diameter);
  annulus = english ? annulus / 144 : annulus / 1000000;
  double dt = d;
  if (r.pile_type == 2 || r.pile_type == 4 || r.pile_type == 5 || r.pile_type == 7) {
    dt = d - 2 * (r.stickup_length + r.total_length) * std::tan(r.taper_angle / 57.2958f);
  }
  double gross = 0.7854f * dt * dt;
  if (given_tip) {
    annulus = r.tip_area;
    gross = r.tip_area;
  }

  // The annulus, gross and limiting forces at every segment boundary from
  // the method's unit values, and the plug friction summed from the top.
  SegmentPairTable fa{}, fg{}, fl{}, plug{};
  double plug_sum = 0;
  for (int i = 1; i <= n; ++i) {
    const auto& q = inputs.unit_end_bearing[i];
    for (int end = 0; end < 2; ++end) {
      fa[i][end] = inputs.annulus_resistance[i][end] * annulus;
      fg[i][end] = q[end] * gross;
      if (inputs.gross_at_least_annulus) fg[i][end] = std::max(fg[i][end], fa[i][end]);
      fl[i][end] = r.segment_max_unit_bearing[i] * gross;
    }
    const std::array<double, 2>& f = inputs.plug_friction[i];
    double dp = (r.segment_bottom[i] - r.segment_top[i]) * (kPi / 2) * (f[0] + f[1]) * di *
                r.length_increment / r.segment_length;
    plug[i][0] = plug_sum;
    plug_sum += dp;
    plug[i][1] = plug_sum;
  }

  auto& tip = r.tip_force[method];
  auto& state = r.tip_state[method];
  auto& available = r.plug_friction_available[method];
  auto& mobilised = r.mobilised_plug_friction[method];
  auto& plug_length = r.plug_length[method];
  auto& weight = r.pile_weight[method];

  const double half = r.tip_averaging_span * d;
  const bool averaged = r.tip_averaging != 0 && half > 0;
  const bool closed = ClosedEnd(r);
  const bool plug_never_marked =
      r.enhanced_end_inside_diameter < 1e-4f && r.enhanced_end_length > 1e-4f;
  double mobilised_sum = 0;
  double length_sum = 0;
  double previous_available = 0;

  for (int j = 1; j <= nodes; ++j) {
    const double z = NodeDepth(r, j);
    double node_fa, node_fg, node_fl;
    if (averaged) {
      node_fa = MeanOverWindow(r, fa, z, half);
      node_fg = MeanOverWindow(r, fg, z, half);
      node_fl = MeanOverWindow(r, fl, z, half);
    } else {
      node_fa = ValueAtDepth(r, fa, z);
      node_fg = ValueAtDepth(r, fg, z);
      node_fl = ValueAtDepth(r, fl, z);
    }
    if (node_fg - node_fl > kTolerance) node_fg = node_fl;

    // Plug friction inside the enhanced end section only.
    double upper = z - r.enhanced_end_length;
    double avail = ValueAtDepth(r, plug, z) - (upper > 0 ? ValueAtDepth(r, plug, upper) : 0);
    available[j] = avail;
    const double increment = avail - previous_available;
    previous_available = avail;

    weight[j] = 0;
    if (r.tension_loading == 1) {
      weight[j] = PileWeight(r, z);
      tip[j] = weight[j];
      state[j] = 1;
    } else if (closed) {
      tip[j] = node_fg;
      state[j] = 1;
    } else {
      // The plug's friction acts upward on the tip: what it mobilises is
      // never less than nothing (an enhanced end section can shrink the
      // friction available from one node to the next).
      const double taken = std::max(mobilised_sum + increment, 0.0);
      const double unplugged = node_fa + taken;
      if (unplugged - node_fg <= kTolerance || r.plug_option == 2) {
        tip[j] = unplugged;
        mobilised_sum = taken;
        // The plug forms once the pile is in the ground: none at node 1.
        if (j > 1) length_sum += r.segment_length * (r.length_increment / r.segment_length);
        state[j] = plug_never_marked ? 1 : 2;
      } else {
        tip[j] = node_fg;
        state[j] = 1;
        // The friction that makes up the plugged resistance. Where the
        // annulus with the friction already mobilised bears more than the
        // plugged tip (a CPT method near the surface, the first clay node
        // below dense sand) the excess is negative: the plug formed above
        // keeps the friction it has mobilised, so that the node below does
        // not rebuild it from nothing and let the plug slip.
        const double excess = node_fg - mobilised_sum - node_fa;
        if (excess > 0) mobilised_sum += excess;
        if (excess > kTolerance && j > 1) {
          length_sum += r.segment_length * (r.length_increment / r.segment_length) * excess / increment;
        }
      }
      if (r.plug_option == 1) {
        tip[j] = node_fg;
        state[j] = 1;
      }
    }
    mobilised[j] = mobilised_sum;
    plug_length[j] = length_sum;
  }
}

void FinishNodeCapacity(AnalysisRecord& r, int method) {
  const int nodes = r.node_count;
  for (int j = 1; j <= nodes; ++j) {
    double factor =
        TableLookup(r.layer_depth, r.lrfd_bearing_factor, r.layer_count, NodeDepth(r, j));
    r.node_bearing_factor[method][j] = factor;
    r.end_bearing[method][j] = r.tip_force[method][j] * factor;
    r.ultimate_capacity[method][j] = r.reported_side_resistance[method][j] + r.end_bearing[method][j];
  }
  r.method_computed[method] = 1;
}

}  // namespace korva
