// The user-specified (GENERAL) method over the segment arrays.
#include "general_method.h"

#include "capacity.h"
#include "general_rules.h"
#include "method_numbers.h"

namespace korva {

namespace {

// A node table entry that sets no limit on unit friction.
constexpr double kNoLimit = 9999999;

double UserValue(const AnalysisRecord& r, double entered) {
  return general::UserUnitValue(entered, r.tension_reduction, r.unit_system);
}

}  // namespace

void GeneralSegmentBearing(AnalysisRecord& r, int i) {
  const double q = UserValue(r, r.segment_unit_end_bearing[i]);
  r.segment_bearing[kGeneral][i] = {q, q};
}

void GeneralMethodSetup(AnalysisRecord& r) {
  const int m = kGeneral;
  const int segments = r.segment_count;
  general::Segments s;
  for (int i = 1; i <= segments; ++i) {
    const double f = UserValue(r, r.segment_unit_skin_friction[i]);
    r.segment_friction[m][i] = {f, f};
    // The inside friction of the plug comes from the soil (API-style rule of
    // the tip summation), not from the user's values.
    r.plug_friction[m][i] = {0, 0};
    GeneralSegmentBearing(r, i);
    s.thickness.push_back(r.segment_thickness[i]);
    s.unit_friction.push_back(f);
    s.unit_bearing.push_back(r.segment_bearing[m][i][0]);
    s.friction_factor.push_back(r.segment_lrfd_friction_factor[i]);
  }

  const double area = general::TipArea(r.tip_area, r.plug_option, r.outside_diameter,
                                       r.enhanced_end_inside_diameter, r.unit_system);
  const int nodes = NodeCount(r);
  r.node_count = nodes;
  const general::Nodes v = general::NodeValues(s, nodes, r.segment_length, r.length_increment,
                                               r.outside_diameter, area, r.unit_system);
  const bool filled = static_cast<int>(v.side_resistance.size()) == nodes;
  for (int j = 1; j <= nodes; ++j) {
    const double side = filled ? v.side_resistance[j - 1] : 0.0;
    const double tip = filled ? v.tip_force[j - 1] : 0.0;
    const double f = filled ? v.unit_friction[j - 1] : 0.0;
    r.unit_side_friction[m][j] = f;
    r.friction_limit[m][j] = kNoLimit;
    r.limited_unit_friction[m][j] = f;
    r.segment_side_force[m][j] = j > 1 && filled ? side - v.side_resistance[j - 2] : 0.0;
    r.cumulative_side_resistance[m][j] = side;
    r.factored_side_resistance[m][j] = side;
    r.reported_side_resistance[m][j] = side;
    // The user's bearing times the tip area; under tension the tip
    // summation replaces it by the pile's weight. FinishNodeCapacity forms
    // the printed end bearing and ultimate capacity from it.
    r.tip_force[m][j] = tip;
    r.tip_state[m][j] = 1;
    r.plug_friction_available[m][j] = 0;
    r.mobilised_plug_friction[m][j] = 0;
    r.plug_length[m][j] = 0;
    r.pile_weight[m][j] = 0;
  }
}

}  // namespace korva
