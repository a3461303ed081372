// The load-settlement solution and the load-distribution and
// load-settlement section of the report.
#include "settlement.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "charts.h"
#include "fieldformat.h"
#include "loadtransfer.h"
#include "method_numbers.h"

namespace korva {

namespace {

constexpr double kTolerance = 1e-6f;
constexpr double kConvergence = 1e-4f;  // change of the mid-point movement, in. or m
constexpr double kDefaultTipMovements[13] = {0.0001f, 0.001f, 0.005f, 0.01f, 0.02f,
                                             0.05f,   0.08f,  0.1f,   0.2f,  0.5f,
                                             0.8f,    1.0f,   2.0f};

// Clamps the node count into 1 .. kMaxTzCurves - 1, so a zero or negative count still gives one
// element and a large count is capped at the top of that range.
int ElementCount(const AnalysisRecord& r) { return std::clamp(r.node_count, 1, kMaxTzCurves - 1); }

// Axial length of the whole pile, stick-up included, scaled by StageLengthFactor into the solver's
// length units. Dividing by the same factor, as SolveTipMovement does for the plotted depth, takes
// it back.
double PileLength(const AnalysisRecord& r) {
  return (r.stickup_length + r.total_length) * StageLengthFactor(r);
}

// Unit transfer at movement w for a vertical depth from the pile head,
// linear in depth between the two solution curves that bracket it.
double TransferAt(const AnalysisRecord& r, double depth, double w) {
  // The curves are indexed 1..n and the bracket search assumes they ascend in depth.
  const int n = r.tz_curve_count;
  if (n < 1) return 0;
  // Above the first curve and below the last one, the end curve is used unchanged, with no
  // extrapolation.
  if (n == 1 || depth <= r.tz_curves[1].depth) return CurveTransfer(r.tz_curves[1], w);
  if (depth >= r.tz_curves[n].depth) return CurveTransfer(r.tz_curves[n], w);
  // Stops at the first k whose next curve is not shallower than depth. For curves at 10, 20 and 30
  // and a depth of 25, k becomes 2 and the result is halfway between the transfers of curves 2 and
  // 3.
  int k = 1;
  while (k < n - 1 && r.tz_curves[k + 1].depth < depth) ++k;
  const TzCurve& a = r.tz_curves[k];
  const TzCurve& b = r.tz_curves[k + 1];
  const double ta = CurveTransfer(a, w);
  const double tb = CurveTransfer(b, w);
  const double span = b.depth - a.depth;
  // Two curves at the same depth would divide by zero, so the deeper curve's value is taken.
  if (span <= 0) return tb;
  return ta + (tb - ta) * (depth - a.depth) / span;
}

// Short name of a method by its internal number, for messages.
const char* MethodName(int method) {
  switch (method) {
    case kFhwa: return "FHWA";
    case kUsace: return "USACE";
    case kLambda: return "REVISED LAMBDA";
    case kApi: return "API RP-2A";
    case kNgi: return "NGI";
    case kIcp: return "ICP/MTD";
    case kFugro: return "FUGRO 2004";
    case kUwa: return "UWA";
    case kGeneral: return "USER-SPECIFIED";
    // Any number that names no method prints as NONE.
    default: return "NONE";
  }
}

double ForceOut(const AnalysisRecord& r, double force) {
  // With unit_system 1, forces are held in pounds and reported in kips. In SI they pass through as
  // kN.
  return r.unit_system == 1 ? force / 1000 : force;
}

}  // namespace

double AxialStiffness(const AnalysisRecord& r, double distance) {
  const bool english = r.unit_system == 1;
  // Never reads past the area table's capacity, whatever count the record holds.
  const int points = std::min(r.area_point_count, kMaxAreaPoints);
  if (r.area_option >= 2 && points >= 1) {
    std::vector<double> at(points), area(points);
    for (int i = 1; i <= points; ++i) {
      // Table distances are scaled like PileLength so they compare with the distance measured
      // along the axis.
      at[i - 1] = r.area_distance[i] * StageLengthFactor(r);
      area[i - 1] = r.area_value[i];
    }
    return r.elastic_modulus * TableLookup(at.data(), area.data(), at.size(), distance);
  }
  double area;
  // The 1e-5 threshold treats an area of zero, or one too small to matter, as not given and falls
  // through to the next source.
  if (r.cross_section_area > 1e-5f) {
    area = r.cross_section_area;
  } else if (r.tip_area > 1e-5f) {
    area = english ? r.tip_area * 144 : r.tip_area;
  } else {
    const double d = StageDiameter(r);
    const double di = english ? r.inside_diameter : r.inside_diameter / 1000;
    // 0.7854 is pi/4, so this is the annulus area. For d = 12 and di = 0 it gives about 113.1.
    area = 0.7854f * (d * d - di * di);
  }
  return r.elastic_modulus * area;
}

int TipMovements(const AnalysisRecord& r, RealTable<kMaxTipMovements>& out) {
  // The user's list is clamped to the table size. It is used only when tip_movement_flag is 1 and
  // holds at least one entry.
  const int user = std::min(r.tip_movement_count, kMaxTipMovements);
  if (r.tip_movement_flag == 1 && user >= 1) {
    for (int k = 1; k <= user; ++k) out[k] = r.tip_movement_list[k];
    return user;
  }
  for (int k = 1; k <= 13; ++k) {
    const double w = kDefaultTipMovements[k - 1];
    // In SI the inch defaults are converted to metres, so 1.0 in. becomes about 0.0254.
    out[k] = r.unit_system == 1 ? w : w / 39.37f;
  }
  return 13;
}

void SolveTipMovement(AnalysisRecord& r, double w_t, std::ostream* plot, double& top_load,
                      double& top_movement) {
  const double f = StageLengthFactor(r);
  const double cosb = std::cos(r.batter_angle);
  const int n = ElementCount(r);
  const double length = PileLength(r);
  // Element length along the axis. The n elements span the whole pile, stick-up included.
  const double h = length / n;
  // Vertical height of the stick-up, used to turn depth below the head into depth below the
  // ground.
  const double above = r.stickup_length * cosb * f;
  const double no_friction = r.zero_friction_length * f;
  const double d = StageDiameter(r);
  // A printing increment of zero or less prints every element.
  const int every = r.printing_increment > 0 ? r.printing_increment : 1;

  // The climb starts at the tip. The tip load is read off the q-w curve at the assumed tip
  // movement.
  double p_b = TipLoad(r.tip_curve, w_t);
  double w_b = w_t;
  double p_top = p_b, w_top = w_b;
  // Element 1 is at the tip. With n = 10, element 1 has its mid-point 9.5 h from the head and
  // element 10 has it 0.5 h from the head.
  for (int e = 1; e <= n; ++e) {
    const double mid = (n - e + 0.5) * h;  // along the axis from the head
    const double mid_depth = mid * cosb;
    // The friction-free length is measured below the ground surface, where
    // the soil begins.
    const bool friction_free = mid_depth - above < no_friction;
    const double ea = AxialStiffness(r, mid);
    // A non-positive EA gives zero flexibility. LoadSettlementReport rejects that case before
    // calling the solver.
    const double flex = ea > 0 ? h / ea : 0;
    double d_e = d;
    if (r.taper_angle > 0) {
      // A taper narrows the diameter with depth at a rate set by the angle, converted from
      // degrees. The result never goes below zero.
      d_e = std::max(d - 2 * mid_depth * std::tan(r.taper_angle * 0.01745f), 0.0);
    }

    // The iteration starts from the movement at the element's bottom.
    double w_m = w_b;
    int iterations = 0;
    bool converged = false;
    while (!converged && iterations < kMaxElementIterations) {
      ++iterations;
      const double t = friction_free ? 0 : TransferAt(r, mid_depth, w_m);
      // Friction force on the element: perimeter (pi times diameter) times length times unit
      // transfer.
      const double dp = 3.1416f * d_e * h * t;
      p_top = p_b + dp;
      const double p_mid = p_b + 0.5f * dp;
      // Top movement is the bottom movement plus the elastic compression under the mid-point load.
      w_top = w_b + p_mid * flex;
      // Mid-point movement is the bottom movement plus the compression of the lower half, taken at
      // the mean of the bottom load and the mid load. For p_b = 10, p_top = 20 and flex = 0.01,
      // that adds (10 + 15) * 0.01 / 4 = 0.0625.
      const double w_new = w_b + (p_b + 0.5f * (p_b + p_top)) * flex / 4;
      converged = std::fabs(w_new - w_m) <= kConvergence;
      w_m = w_new;
    }
    // Kept as a maximum over every element of every tip movement. LoadSettlementSolver resets it
    // once per run.
    r.solver_max_iterations = std::max(r.solver_max_iterations, iterations);
    if (!converged) ++r.solver_unconverged_elements;

    r.element_top_load[e] = p_top;
    r.element_top_movement[e] = w_top;
    // The last element, at the head, is always written even when n is not a multiple of the
    // increment.
    if (plot != nullptr && (e % every == 0 || e == n)) {
      // Depth of the element's top below the pile head, ft or m.
      const double top_depth = (n - e) * h * cosb / f;
      fmt::Put(*plot, fmt::Line().x(3).e(top_depth, 10, 3).x(3).e(ForceOut(r, p_top), 10, 3).x(3)
                          .e(w_top, 10, 3));
    }
    // The top of this element becomes the bottom of the next one up.
    p_b = p_top;
    w_b = w_top;
  }
  r.element_count = n;
  top_load = p_top;
  top_movement = w_top;
}

void LoadSettlementSolver(AnalysisRecord& r, bool listing, std::ostream& report,
                          std::ostream& plot) {
  if (listing) {
    BuildListedCurves(r);
    WriteCurveList(r, report, plot);
  }
  // The solution curves and the tip curve must be built before any tip movement is solved, because
  // SolveTipMovement reads both from the record.
  BuildSolutionCurves(r);
  BuildTipCurve(r);
  if (listing) {
    const bool english = r.unit_system == 1;
    fmt::Put(report, "");
    fmt::Put(report, fmt::Line().x(14).a("TIP   LOAD").x(7).a("TIP MOVEMENT"));
    fmt::Put(report, fmt::Line().x(21).a(fmt::TrimRight(r.force_unit_label)).x(16)
                         .a(english ? "IN." : "M. "));
    // Each point of the tip curve goes to both the report and the plot data file.
    for (int p = 1; p <= kTzPoints; ++p) {
      const fmt::Line line =
          fmt::Line().e(ForceOut(r, r.tip_curve.load[p]), 18, 4).e(r.tip_curve.movement[p], 19, 4);
      fmt::Put(report, line);
      fmt::Put(plot, line);
    }
  }

  RealTable<kMaxTipMovements> movements{};
  const int count = TipMovements(r, movements);
  // The counters are reset before the loop so they describe only this run.
  r.solver_max_iterations = 0;
  r.solver_unconverged_elements = 0;
  r.settlement_row_count = count;
  for (int k = 1; k <= count; ++k) {
    double top_load = 0, top_movement = 0;
    // Element lines for every tip movement are written to the plot data file.
    SolveTipMovement(r, movements[k], &plot, top_load, top_movement);
    r.settlement_top_load[k] = top_load;
    r.settlement_top_movement[k] = top_movement;
    // The tip load is read again from the same tip curve, so it matches the load the climb started
    // from.
    r.settlement_tip_load[k] = TipLoad(r.tip_curve, movements[k]);
    r.settlement_tip_movement[k] = movements[k];
  }
}

namespace {

// Notes and banner that open the load-distribution and load-settlement section.
void WriteSectionHead(const AnalysisRecord& r, std::ostream& report) {
  fmt::Put(report, "");
  fmt::Put(report, "");
  fmt::Put(report, fmt::Line().x(5).a("NOTES:"));
  fmt::Put(report, fmt::Line().x(5).a("- AN ASTERISK IS PLACED IN THE END-BEARING COLUMN"));
  fmt::Put(report, fmt::Line().x(5).a("  IF THE TIP RESISTANCE IS CONTROLLED BY THE FRICTION"));
  fmt::Put(report, fmt::Line().x(5).a("  OF SOIL PLUG INSIDE AN OPEN-ENDED PIPE PILE."));
  if (r.tension_loading == 1) {
    fmt::Put(report, fmt::Line().x(5).a("- A NEGATIVE SELF-WEIGHT VALUE IS DUE TO THE"));
    fmt::Put(report, fmt::Line().x(5).a("  BOUYANCY EFFECT."));
  }
  fmt::Put(report, "");
  fmt::Put(report, "");
  fmt::Put(report, fmt::Line().x(10).a("*************************************************"));
  fmt::Put(report, fmt::Line().x(10).a("* COMPUTE LOAD-DISTRIBUTION AND LOAD-SETTLEMENT *"));
  fmt::Put(report, fmt::Line().x(10).a("* CURVES FOR AXIAL LOADING                      *"));
  fmt::Put(report, fmt::Line().x(10).a("*************************************************"));
}

// The section of a load-transfer method that has no values in this run: its
// head and a note saying why nothing follows. Nothing goes to the plot data
// file, which then ends after the capacity rows.
void WriteSkippedSection(AnalysisRecord& r, std::ostream& report) {
  // A row count of zero leaves no rows for any later table.
  r.settlement_row_count = 0;
  r.load_settlement_skipped = 1;
  WriteSectionHead(r, report);
  fmt::Put(report, "");
  fmt::Put(report, fmt::Line().x(5).a("THE LOAD-TRANSFER METHOD OF RECORD 7 (").a(MethodName(r.lt_method))
                       .a(") HAS NO VALUES IN THIS RUN:"));
  // The CPT note is printed only for method numbers from kNgi through kUwa.
  if (r.lt_method >= kNgi && r.lt_method <= kUwa) {
    fmt::Put(report, fmt::Line().x(5).a("THE CPT-BASED METHODS ARE COMPUTED ONLY WITH A CPT PROFILE IN USE"));
    fmt::Put(report, fmt::Line().x(5).a("(CPT DATA SUPPLIED IN RECORD 7 AND A CPT-BASED METHOD SELECTED IN RECORD 8)."));
  }
  fmt::Put(report, fmt::Line().x(5).a("THE LOAD-DISTRIBUTION AND LOAD-SETTLEMENT SECTION IS SKIPPED."));
}

}  // namespace

void LoadSettlementReport(AnalysisRecord& r, std::ostream& report, std::ostream& plot) {
  WriteSectionHead(r, report);

  // Without axial stiffness the pile's compression is undefined.
  const int n = std::clamp(r.node_count, 1, kMaxTzCurves - 1);
  const double h = PileLength(r) / n;
  for (int e = 1; e <= n; ++e) {
    // Checks the same element mid-points the climb uses. The negated comparison also rejects a NaN
    // stiffness.
    if (!(AxialStiffness(r, (n - e + 0.5) * h) > 0)) {
      r.settlement_row_count = 0;
      fmt::Put(report, "");
      fmt::Put(report, fmt::Line().x(5).a("THE AXIAL STIFFNESS OF THE PILE IS NOT POSITIVE:"));
      fmt::Put(report, fmt::Line().x(5).a("CHECK THE MODULUS OF ELASTICITY AND THE CROSS SECTION AREA."));
      fmt::Put(report, fmt::Line().x(5).a("THE LOAD-SETTLEMENT CURVE IS NOT COMPUTED."));
      return;
    }
  }

  // The solver is always run with its listing here, so the curve lists come before the result
  // table.
  LoadSettlementSolver(r, true, report, plot);

  const bool english = r.unit_system == 1;
  const std::string force = english ? "KIP" : "KN.";
  const std::string movement = english ? "IN." : "M. ";
  fmt::Put(report, "");
  fmt::Put(report, "");
  fmt::Put(report, fmt::Line().x(10).a("LOAD VERSUS SETTLEMENT CURVE"));
  fmt::Put(report, fmt::Line().x(10).a("****************************"));
  fmt::Put(report, "");
  fmt::Put(report, fmt::Line().x(8).a("TOP  LOAD     TOP MOVEMENT       TIP  LOAD ").a("TIP MOVEMENT"));
  fmt::Put(report, fmt::Line().x(11).a(force).x(13).a(movement).x(13).a(force).x(13).a(movement));
  for (int k = 1; k <= r.settlement_row_count; ++k) {
    const fmt::Line row = fmt::Line()
                              .e(ForceOut(r, r.settlement_top_load[k]), 17, 4)
                              .e(r.settlement_top_movement[k], 16, 4)
                              .e(ForceOut(r, r.settlement_tip_load[k]), 16, 4)
                              .e(r.settlement_tip_movement[k], 16, 4);
    fmt::Put(report, row);
    // Each result row is written to both the report and the plot data file.
    fmt::Put(plot, row);
  }
}

void LoadTransferStage(AnalysisRecord& r, std::ostream& report, std::ostream& plot) {
  // A load_transfer_method code that names no method selects nothing.
  if (!CopyLoadTransferInputs(r)) return;
  // The CPT-based methods are computed only with a CPT profile in use; a
  // method that was not computed leaves no values to build curves from.
  if (r.method_computed[r.lt_method] != 1) {
    // The skipped section prints the head and the reason, and nothing goes to the plot data file.
    WriteSkippedSection(r, report);
    return;
  }
  LoadSettlementReport(r, report, plot);
  // The t-z verification output runs only when at least one output depth is asked for, with the
  // count clamped to the table size.
  if (std::min(r.tz_output_count, kMaxTzOutputDepths) >= 1) TzVerificationReport(r, report, plot);
}

}  // namespace korva
