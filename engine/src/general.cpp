// The user-specified (GENERAL) method: unit side friction and unit end
// bearing taken from the soil profile instead of computed.
#include <algorithm>

#include "capacity.h"
#include "capacity_methods.h"

namespace korva {

void GeneralMethodSetup(AnalysisRecord& r) {
  const bool english = r.unit_system == 1;
  const int nodes = NodeCount(r);
  r.node_count = nodes;
  const int last_segment = std::max(r.segment_count, 1);

  // The user's unit values per segment; English files give psf.
  auto unit_value = [&](double entered) {
    return english ? entered * r.tension_reduction / 1000 : entered;
  };
  for (int i = 1; i <= r.segment_count; ++i) {
    double f = unit_value(r.segment_unit_skin_friction[i]);
    double q = unit_value(r.segment_unit_end_bearing[i]);
    r.segment_friction[kGeneral][i] = {f, f};
    r.plug_friction[kGeneral][i] = {f, f};
    r.segment_bearing[kGeneral][i] = {q, q};
  }

  // Tip area: the given tip area, else the annulus when the pile is taken as
  // unplugged, else the gross section.
  const double quarter_pi = 0.78539753f;
  const double d = r.outside_diameter;
  const double di = r.enhanced_end_inside_diameter;
  double area;
  if (r.tip_area > 1e-4f) {
    area = r.tip_area;
  } else if (r.plug_option == 2) {
    area = quarter_pi * (d * d - di * di) / (english ? 144 : 1000000);
  } else {
    const double dl = english ? d / 12 : d / 1000;
    area = quarter_pi * dl * dl;
  }

  const double perimeter = 3.14159f * (english ? d / 12 : d / 1000);
  const double h = r.length_increment;
  auto& side = r.reported_side_resistance[kGeneral];
  for (int j = 1; j <= nodes; ++j) {
    const int k = j == 1 ? 1 : SegmentAtDepth(r, NodeDepth(r, j));
    const double f = r.segment_friction[kGeneral][k][0];
    r.tip_force[kGeneral][j] = r.segment_bearing[kGeneral][k][0] * area;
    r.tip_state[kGeneral][j] = 1;
    r.unit_side_friction[kGeneral][j] = f;
    r.friction_limit[kGeneral][j] = 9999999;
    r.limited_unit_friction[kGeneral][j] = f;
    r.plug_length[kGeneral][j] = 0;
    r.pile_weight[kGeneral][j] = 0;
    if (j == 1) {
      side[j] = 0;
      r.segment_side_force[kGeneral][j] = 0;
    } else {
      // The LRFD factor on friction is that of segment j, and none within
      // the first segment.
      double force = h * perimeter * f;
      if (k > 1) force *= r.segment_lrfd_friction_factor[std::min(j, last_segment)];
      r.segment_side_force[kGeneral][j] = force;
      side[j] = side[j - 1] + force;
    }
    r.cumulative_side_resistance[kGeneral][j] = side[j];
    r.factored_side_resistance[kGeneral][j] = side[j];
  }
}

}  // namespace korva
