// The API RP-2A (2010) method over the segment arrays: side friction and
// unit end bearing.
#include "api.h"

#include <algorithm>

#include "api_rules.h"
#include "capacity.h"
#include "method_numbers.h"

namespace korva {

namespace {

// Soil type 1, or any value at or below it within 1e-6, takes the sand rules; every other type
// takes the clay branch below.
bool IsSand(const AnalysisRecord& r, int i) { return r.segment_soil_type[i] - 1 <= 1e-6f; }

// A segment limit equal to this marks "no limit given": sand bearing then takes the API limit for
// its Nq, and clay bearing stays uncapped.
constexpr double kNoLimit = 9999999;

}  // namespace

void ApiSideFriction(AnalysisRecord& r) {
  auto& outside = r.segment_friction[kApi];
  auto& inside = r.plug_friction[kApi];
  for (int i = 1; i <= r.segment_count; ++i) {
    if (IsSand(r, i)) {
      for (int end = 0; end < 2; ++end) {
        outside[i][end] = ApiSandFriction(r.segment_earth_pressure_coeff[i], r.vertical_stress[i][end],
                                          r.segment_friction_angle[i], r.unit_system);
        // In sand the plug sees the same unit friction as the outside wall.
        inside[i][end] = outside[i][end];
      }
    } else {
      double su = r.segment_undrained_shear_strength[i];
      // One alpha from the bottom-end vertical stress serves both ends, so clay friction is
      // constant over the segment.
      double alpha = ApiClayAlpha(su, r.vertical_stress[i][1]);
      outside[i] = {alpha * su, alpha * su};
      // The plug friction uses the same alpha, but on the remolded strength.
      double remolded = alpha * r.segment_remolded_shear_strength[i];
      inside[i] = {remolded, remolded};
    }
  }
  // Passing true lets sand segments marked 9999 take the default node limit from their friction
  // angle.
  NodeSideResistance(r, kApi, true);
}

void ApiSegmentBearing(AnalysisRecord& r, int method, int i) {
  auto& q = r.segment_bearing[method][i];
  double limit = r.segment_max_unit_bearing[i];
  // Types above 2.5 take the Nq rule as well as sand; only type 2 reaches the 9 su branch.
  if (r.segment_soil_type[i] > 2.5f || IsSand(r, i)) {
    if (r.segment_bearing_factor[i] == 0) {
      // Zero means no Nq given: the default is looked up against phi - 5 and stored for later
      // calls, e.g. phi 30 gives delta 25 and Nq 20.
      r.segment_bearing_factor[i] = ApiDefaultNq(r.segment_friction_angle[i] - 5);
    }
    double nq = r.segment_bearing_factor[i];
    // For example, Nq 20 gives 100 ksf in English units.
    if (limit == kNoLimit) limit = ApiBearingLimit(nq, r.unit_system);
    q[0] = std::min(nq * r.vertical_stress[i][0], limit);
    q[1] = std::min(nq * r.vertical_stress[i][1], limit);
  } else {
    double clay = 9 * r.segment_undrained_shear_strength[i];
    if (limit != kNoLimit) clay = std::min(clay, limit);
    q = {clay, clay};
  }
}

}  // namespace korva
