// The load-transfer curves: t-z curves along the shaft, the q-w curve of the
// tip, their listing in the report and plot data file.
#include "loadtransfer.h"

#include <algorithm>
#include <cmath>

#include "capacity.h"
#include "charts.h"
#include "fieldformat.h"
#include "method_numbers.h"

namespace korva {

namespace {

constexpr double kTolerance = 1e-6f;
constexpr double kInchesPerMetre = 39.37f;

// Movements (in.) of the USACE shaft curves; also the sand hyperbola's.
constexpr double kUsaceMovement[kTzPoints] = {0,     0.01f, 0.02f, 0.04f, 0.06f,
                                              0.08f, 0.12f, 0.16f, 0.5f,  10.0f};
constexpr double kUsaceClayRatio[kTzPoints] = {0,     0.18f, 0.38f, 0.79f, 0.97f,
                                               1.0f,  0.97f, 0.93f, 0.93f, 0.93f};
// Movements of the API-shaped shaft curves as multiples of z_peak.
constexpr double kApiMovement[kTzPoints] = {0, 0.16f, 0.31f, 0.57f, 0.8f, 1, 2, 3, 5, 20};
constexpr double kApiClayRatio[5] = {0, 0.30f, 0.50f, 0.75f, 0.90f};  // then 1.0, r, r, r, r
constexpr double kApiSandRatio[kTzPoints] = {0, 0.3f, 0.5f, 0.75f, 0.9f, 1, 1, 1, 1, 1};
// USACE tip movements (in.).
constexpr double kUsaceTipMovement[kTzPoints] = {0,    0.0001f, 0.005f, 0.01f, 0.05f,
                                                 0.1f, 0.2f,    0.5f,   1.0f,  2.0f};
// API-shaped tip curve: movements as multiples of D, loads as multiples of Q.
constexpr double kApiTipMovement[kTzPoints] = {0,      0.0005f, 0.001f, 0.002f, 0.013f,
                                               0.042f, 0.073f,  0.1f,   0.15f,  0.2f};
constexpr double kApiTipLoad[kTzPoints] = {0,     0.0625f, 0.125f, 0.25f, 0.5f,
                                           0.75f, 0.9f,    1.0f,   1.0f,  1.0f};

double DefaultZPeak(double z_peak, double diameter) {
  return z_peak > 0 ? z_peak : 0.01f * diameter;
}

// Linear value of a per-point profile quantity at a depth below ground,
// clamped to the end points.
double ProfileValue(const AnalysisRecord& r, const RealTable<kMaxProfilePoints>& values,
                    double depth) {
  const int n = std::clamp(r.layer_count, 0, kMaxProfilePoints);
  return TableLookup(&r.layer_depth[1], &values[1], static_cast<std::size_t>(n), depth);
}

bool ThickInterval(const AnalysisRecord& r, int i) {
  return r.layer_depth[i + 1] - r.layer_depth[i] >= 0.11f - kTolerance;
}

// The profile interval (points i, i + 1) at least 0.11 thick that holds a
// depth below ground: the first whose bottom is not above the depth; below
// the deepest such interval, that interval. 0 when the profile has none.
int ProfileInterval(const AnalysisRecord& r, double depth) {
  int last = 0;
  for (int i = 1; i < std::min(r.layer_count, kMaxProfilePoints); ++i) {
    if (!ThickInterval(r, i)) continue;
    if (r.layer_depth[i + 1] >= depth - kTolerance) return i;
    last = i;
  }
  return last;
}

int IntervalKind(const AnalysisRecord& r, int i) {
  if (i < 1) return 3;
  const double a = r.soil_type[i];
  const double b = r.soil_type[i + 1];
  if (a == 1 && b == 1) return 1;
  if (a == 2 && b == 2) return 2;
  return 3;
}

// Friction angle at a depth, linear between the interval's two points. A
// point that gives no angle (below 1e-10) is one whose angle the soil
// preparation estimated from the blow count: the segment's angle is used.
double IntervalFrictionAngle(const AnalysisRecord& r, int i, double depth) {
  double phi = 0;
  if (i >= 1) {
    const double top = r.layer_depth[i];
    const double bottom = r.layer_depth[i + 1];
    const double a = r.friction_angle[i];
    const double b = r.friction_angle[i + 1];
    if (depth <= top || bottom - top <= 0) {
      phi = a;
    } else if (depth >= bottom) {
      phi = b;
    } else {
      phi = a + (b - a) * (depth - top) / (bottom - top);
    }
  }
  if (phi < 1e-10f && r.segment_count >= 1) {
    phi = r.segment_friction_angle[SegmentAtDepth(r, std::max(depth, 0.0))];
  }
  return phi;
}

fmt::Line CurveHeader(int number, int points, double depth) {
  return fmt::Line().x(8).i(number, 5).i(points, 11).e(depth, 16, 4);
}

fmt::Line CurvePoint(double transfer, double movement) {
  return fmt::Line().x(40).e(transfer, 17, 4).e(movement, 16, 4);
}

void CurveHeadings(const AnalysisRecord& r, std::ostream& report) {
  const bool english = r.unit_system == 1;
  fmt::Put(report, fmt::Line().x(5).a("T-Z CURVE   NO. OF   DEPTH TO CURVE   LOAD ").a(
                       "TRANSFER   PILE MOVEMENT"));
  fmt::Put(report, fmt::Line().x(5).a("   NO.      POINTS"));
  fmt::Put(report, fmt::Line()
                       .x(26)
                       .a(r.length_unit_label)  // "M. " keeps its blank: the labels after it line up
                       .x(17)
                       .a(english ? "PSI" : "KPA")
                       .x(13)
                       .a(english ? "IN." : "M. "));
}

void WriteCurve(const TzCurve& c, int number, double below, std::ostream& out) {
  fmt::Put(out, CurveHeader(number, c.point_count, below));
  for (int p = 1; p <= c.point_count; ++p) fmt::Put(out, CurvePoint(c.transfer[p], c.movement[p]));
}

double AboveGround(const AnalysisRecord& r) {
  return r.stickup_length * std::cos(r.batter_angle);
}

}  // namespace

// ------------------------------------------------------------------ rules

double UsaceSandStiffness(double phi) {
  if (phi <= 28) return 6000;
  if (phi <= 31) return 6000 + 1333.3f * (phi - 28);
  if (phi <= 32) return 10000;
  if (phi <= 34) return 10000 + 1333.3f * (phi - 32);
  if (phi <= 35) return 14000;
  if (phi <= 38) return 14000 + 1333.3f * (phi - 35);
  return 18000;
}

double UsaceTipExponent(double phi) {
  if (phi <= 31) return 0.5f;
  if (phi <= 38) return 0.333f;
  return 0.25f;
}

double UsaceClayTipLoad(double w, double q, double diameter) {
  if (w <= 0 || diameter <= 0) return 0;
  return std::min(q, 0.5f * q * std::sqrt(w / (0.01f * diameter)));
}

double UsaceSandTipLoad(double w, double q, double w_f, double phi) {
  if (w <= 0 || w_f <= 0) return 0;
  // The power law describes the tip up to the movement w_f at which it
  // reaches Q; past w_f the tip carries Q, never more than its capacity.
  return std::min(q, q * std::pow(w / w_f, UsaceTipExponent(phi)));
}

void UsaceClayCurve(double t_max, int unit_system, TzCurve& c) {
  c.point_count = kTzPoints;
  for (int p = 0; p < kTzPoints; ++p) {
    double z = kUsaceMovement[p];
    c.movement[p + 1] = unit_system == 1 ? z : z / kInchesPerMetre;
    c.transfer[p + 1] = kUsaceClayRatio[p] * t_max;
  }
}

void UsaceSandCurve(double t_max, double phi, int unit_system, TzCurve& c) {
  const bool english = unit_system == 1;
  // The hyperbola works in psf and inches: k is in psf per inch.
  const double psf = english ? 144 : 20.89f;
  const double t_max_psf = t_max * psf;
  const double k = UsaceSandStiffness(phi);
  c.point_count = kTzPoints;
  for (int p = 0; p < kTzPoints; ++p) {
    const double z = kUsaceMovement[p];  // starts at the origin; the first step is 0.01 in.
    double t = 0;
    if (t_max > 1e-9f && z > 0) t = z / (z / t_max_psf + 1 / k) / psf;
    c.movement[p + 1] = english ? z : z / kInchesPerMetre;
    c.transfer[p + 1] = t;
  }
}

void ApiClayCurve(double t_max, double z_peak, double residual, double diameter, TzCurve& c) {
  const double zp = DefaultZPeak(z_peak, diameter);
  const double res = residual > 0 ? residual : 0.9f;
  c.point_count = kTzPoints;
  for (int p = 0; p < kTzPoints; ++p) {
    c.movement[p + 1] = kApiMovement[p] * zp;
    double ratio = p < 5 ? kApiClayRatio[p] : (p == 5 ? 1.0 : res);
    c.transfer[p + 1] = ratio * t_max;
  }
}

void ApiSandCurve(double t_max, double z_peak, double diameter, TzCurve& c) {
  const double zp = DefaultZPeak(z_peak, diameter);
  c.point_count = kTzPoints;
  for (int p = 0; p < kTzPoints; ++p) {
    c.movement[p + 1] = kApiMovement[p] * zp;
    c.transfer[p + 1] = kApiSandRatio[p] * t_max;
  }
}

void UsaceSandTipCurve(double q, double w_f, double phi, int unit_system, TipCurve& tip) {
  const double factor = unit_system == 1 ? 1.0 : 1 / kInchesPerMetre;
  for (int p = 0; p < kTzPoints; ++p) {
    const double w = kUsaceTipMovement[p] * factor;
    tip.movement[p + 1] = w;
    tip.load[p + 1] = UsaceSandTipLoad(w, q, w_f, phi);
  }
}

void UsaceClayTipCurve(double q, double diameter, int unit_system, TipCurve& tip) {
  const double factor = unit_system == 1 ? 1.0 : 1 / kInchesPerMetre;
  for (int p = 0; p < kTzPoints; ++p) {
    const double w = kUsaceTipMovement[p] * factor;
    tip.movement[p + 1] = w;
    tip.load[p + 1] = UsaceClayTipLoad(w, q, diameter);
  }
}

void ApiTipCurve(double q, double diameter, TipCurve& tip) {
  for (int p = 0; p < kTzPoints; ++p) {
    tip.movement[p + 1] = kApiTipMovement[p] * diameter;
    tip.load[p + 1] = kApiTipLoad[p] * q;
  }
}

double CurveTransfer(const TzCurve& c, double z) {
  const int n = c.point_count;
  if (n < 1) return 0;
  if (z <= c.movement[1]) return c.transfer[1];
  for (int p = 2; p <= n; ++p) {
    if (z <= c.movement[p]) {
      const double dz = c.movement[p] - c.movement[p - 1];
      if (dz <= 0) return c.transfer[p];
      return c.transfer[p - 1] + (c.transfer[p] - c.transfer[p - 1]) * (z - c.movement[p - 1]) / dz;
    }
  }
  return c.transfer[n];
}

double TipLoad(const TipCurve& tip, double w) {
  if (w <= tip.movement[1]) return tip.load[1];
  for (int p = 2; p <= kTzPoints; ++p) {
    if (w <= tip.movement[p]) {
      const double dw = tip.movement[p] - tip.movement[p - 1];
      if (dw <= 0) return tip.load[p];
      return tip.load[p - 1] + (tip.load[p] - tip.load[p - 1]) * (w - tip.movement[p - 1]) / dw;
    }
  }
  return tip.load[kTzPoints];
}

// ------------------------------------------------------- over the record

bool UsaceFamily(const AnalysisRecord& r) { return r.load_transfer_method == 2; }

double StageLengthFactor(const AnalysisRecord& r) { return r.unit_system == 1 ? 12 : 1; }

double StageDiameter(const AnalysisRecord& r) {
  // SI diameters are millimetres in the record; the stage works in metres
  // and leaves the record's diameters as they are.
  return r.unit_system == 1 ? r.outside_diameter : r.outside_diameter / 1000;
}

bool CopyLoadTransferInputs(AnalysisRecord& r) {
  const int m = InternalMethodNumber(r.load_transfer_method);
  r.lt_method = m;
  r.lt_node_count = 0;
  r.lt_tip_force = 0;
  if (m == 0) return false;
  // The curves rest on the nominal (unfactored) values: the limited unit
  // friction of the nodes and, below, the tip force without its LRFD factor.
  const int nodes = std::clamp(r.node_count, 0, kMaxCapacityNodes);
  r.lt_node_count = nodes;
  for (int j = 1; j <= nodes; ++j) {
    r.lt_node_depth[j] = NodeDepth(r, j);
    r.lt_unit_friction[j] = r.limited_unit_friction[m][j];
  }
  if (nodes >= 1) {
    // The stored end-bearing term carries the LRFD factor on bearing; the
    // load-settlement analysis works with the unfactored tip force. A zero
    // factor leaves nothing to divide: the summation's own force is taken.
    const double factor = r.node_bearing_factor[m][nodes];
    r.lt_tip_force = std::fabs(factor) > 1e-10f ? r.end_bearing[m][nodes] / factor
                                                : r.tip_force[m][nodes];
  }
  return true;
}

double LoadTransferUnitFriction(const AnalysisRecord& r, double depth) {
  const int n = r.lt_node_count;
  if (n < 1 || depth < -kTolerance) return 0;
  double f;
  if (depth <= r.lt_node_depth[1]) {
    f = r.lt_unit_friction[1];
  } else if (depth >= r.lt_node_depth[n]) {
    f = r.lt_unit_friction[n];
  } else {
    int j = 2;
    while (j < n && r.lt_node_depth[j] < depth) ++j;
    const double d0 = r.lt_node_depth[j - 1];
    const double d1 = r.lt_node_depth[j];
    f = d1 - d0 <= 0 ? r.lt_unit_friction[j]
                     : r.lt_unit_friction[j - 1] +
                           (r.lt_unit_friction[j] - r.lt_unit_friction[j - 1]) * (depth - d0) /
                               (d1 - d0);
  }
  return r.unit_system == 1 ? f * 1000 / 144 : f;
}

TzCurve MakeTzCurve(const AnalysisRecord& r, double depth, double below, int kind, double phi) {
  TzCurve c;
  c.depth = depth;
  c.kind = kind;
  c.friction_angle = phi;
  const bool above_ground = below < -kTolerance;
  const double t_max = above_ground ? 0 : LoadTransferUnitFriction(r, below);
  c.peak_transfer = t_max;
  const double d = StageDiameter(r);
  const double z_peak = ProfileValue(r, r.z_peak, below);
  if (kind == 2) {
    if (UsaceFamily(r)) {
      UsaceClayCurve(t_max, r.unit_system, c);
    } else {
      ApiClayCurve(t_max, z_peak, ProfileValue(r, r.t_residual, below), d, c);
    }
  } else if (UsaceFamily(r)) {
    UsaceSandCurve(t_max, phi, r.unit_system, c);
  } else {
    ApiSandCurve(t_max, z_peak, d, c);
  }

  // Multipliers of the user's table at the curve's depth below ground.
  const int rows = std::min(r.load_transfer_factor_count, kMaxFactorRows);
  if (r.load_transfer_factor_flag == 1 && rows >= 2) {
    const auto n = static_cast<std::size_t>(rows);
    const double at = std::max(below, 0.0);
    const double tm = TableLookup(&r.load_transfer_factor_depth[1], &r.load_transfer_factor_t[1], n, at);
    const double zm = TableLookup(&r.load_transfer_factor_depth[1], &r.load_transfer_factor_z[1], n, at);
    for (int p = 1; p <= c.point_count; ++p) {
      c.transfer[p] *= tm;
      c.movement[p] *= zm;
    }
  }
  return c;
}

void BuildListedCurves(AnalysisRecord& r) {
  const double f = StageLengthFactor(r);
  const double offset = r.unit_system == 1 ? 0.5f : 0.01f;
  const double above = AboveGround(r) * f;
  int count = 0;
  auto add = [&](const TzCurve& c) {
    if (count < kMaxTzCurves) r.tz_curves[++count] = c;
  };
  if (r.stickup_length > kTolerance) {
    const double depths[3] = {0, above / 2, above - offset};
    for (double depth : depths) add(MakeTzCurve(r, depth, depth / f - AboveGround(r), 2, 0));
  }
  for (int i = 1; i < std::min(r.layer_count, kMaxProfilePoints); ++i) {
    if (!ThickInterval(r, i)) continue;
    const double top = r.layer_depth[i] * f + above;
    const double thickness = (r.layer_depth[i + 1] - r.layer_depth[i]) * f;
    const double depths[3] = {top + offset, top + thickness / 2, top + thickness - offset};
    for (double depth : depths) {
      const double below = depth / f - AboveGround(r);
      add(MakeTzCurve(r, depth, below, IntervalKind(r, i), IntervalFrictionAngle(r, i, below)));
    }
  }
  r.tz_curve_count = count;
}

void BuildSolutionCurves(AnalysisRecord& r) {
  const double f = StageLengthFactor(r);
  const int elements = std::clamp(r.node_count, 1, kMaxTzCurves - 1);
  const double vertical = (r.stickup_length + r.total_length) * std::cos(r.batter_angle) * f;
  const double above = AboveGround(r);
  for (int k = 1; k <= elements + 1; ++k) {
    const double depth = (k - 1) * vertical / elements;
    const double below = depth / f - above;
    if (below < -kTolerance) {
      r.tz_curves[k] = MakeTzCurve(r, depth, below, 2, 0);
    } else {
      const int i = ProfileInterval(r, below);
      r.tz_curves[k] = MakeTzCurve(r, depth, below, IntervalKind(r, i),
                                   IntervalFrictionAngle(r, i, below));
    }
  }
  r.tz_curve_count = elements + 1;
}

void BuildTipCurve(AnalysisRecord& r) {
  const double q = r.unit_system == 1 ? r.lt_tip_force * 1000 : r.lt_tip_force;
  const double d = StageDiameter(r);
  const double tip_depth = r.total_length * std::cos(r.batter_angle);
  TipCurve tip;
  if (UsaceFamily(r)) {
    const bool clay = r.segment_count >= 1 &&
                      std::fabs(r.segment_soil_type[SegmentAtDepth(r, tip_depth)] - 2) <= kTolerance;
    if (clay) {
      UsaceClayTipCurve(q, d, r.unit_system, tip);
    } else {
      double w_f = ProfileValue(r, r.tz_parameter, tip_depth);
      if (w_f <= 0) w_f = 0.05f * d;
      const double phi = r.tz_curve_count >= 1 ? r.tz_curves[r.tz_curve_count].friction_angle : 0;
      UsaceSandTipCurve(q, w_f, phi, r.unit_system, tip);
    }
  } else {
    ApiTipCurve(q, d, tip);
  }
  if (r.tip_curve_flag == 1) {
    for (int p = 1; p <= kTzPoints; ++p) {
      tip.load[p] *= r.tip_curve_multipliers[1];
      tip.movement[p] *= r.tip_curve_multipliers[2];
    }
  }
  r.tip_curve = tip;
}

void WriteCurveList(const AnalysisRecord& r, std::ostream& report, std::ostream& plot) {
  const double f = StageLengthFactor(r);
  const bool stickup = r.stickup_length > kTolerance;
  const int count = r.tz_curve_count;
  fmt::Put(report, "");
  fmt::Put(report, fmt::Line().x(5).a("NUMBER OF LOAD-TRANSFER (t-z) CURVES =").i(count, 5));
  fmt::Put(report, "");
  CurveHeadings(r, report);
  fmt::Put(plot, fmt::Line().list(stickup ? std::max(count - 3, 0) : count));
  for (int k = 1; k <= count; ++k) {
    const TzCurve& c = r.tz_curves[k];
    const double below = c.depth / f - AboveGround(r);
    WriteCurve(c, k, below, report);
    if (!(stickup && k <= 3)) WriteCurve(c, k, below, plot);
  }
}

void TzVerificationReport(AnalysisRecord& r, std::ostream& report, std::ostream& plot) {
  const int requested = std::min(r.tz_output_count, kMaxTzOutputDepths);
  if (requested < 1) return;
  fmt::Put(report, "");
  fmt::Put(report, "");
  fmt::Put(report, fmt::Line().x(10).a("*************************************************"));
  fmt::Put(report, fmt::Line().x(10).a("* COMPUTE INTERNALLY-GENERATED LOAD-TRANSFER    *"));
  fmt::Put(report, fmt::Line().x(10).a("* (t-z) CURVES FOR VERIFICATION                 *"));
  fmt::Put(report, fmt::Line().x(10).a("*************************************************"));

  const int points = std::min(r.layer_count, kMaxProfilePoints);
  const double deepest = points >= 1 ? r.layer_depth[points] : 0;
  const double f = StageLengthFactor(r);
  int printed = 0;
  for (int k = 1; k <= requested; ++k) {
    const double d = r.tz_output_depths[k];
    if (d >= -kTolerance && d <= deepest + kTolerance) ++printed;
  }
  fmt::Put(plot, fmt::Line().list(printed));
  for (int k = 1; k <= requested; ++k) {
    const double below = r.tz_output_depths[k];
    fmt::Put(report, "");
    if (below < -kTolerance || below > deepest + kTolerance) {
      fmt::Put(report, fmt::Line().x(5).a("CURVE NOT PRINTED SINCE DEPTH OUTSIDE SOIL RANGE"));
      continue;
    }
    // The curve the solver would use at this depth: sand, clay, or the sand
    // shape for an interval of mixed soil.
    const int i = ProfileInterval(r, below);
    const TzCurve c = MakeTzCurve(r, (below + AboveGround(r)) * f, below, IntervalKind(r, i),
                                  IntervalFrictionAngle(r, i, below));
    CurveHeadings(r, report);
    WriteCurve(c, k, below, report);
    WriteCurve(c, k, below, plot);
  }
}

}  // namespace korva
