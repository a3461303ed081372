#include "general_method.h"

#include <cmath>
#include <string>

#include "capacity.h"
#include "capacity_methods.h"
#include "fieldformat.h"
#include "general_rules.h"
#include "tables.h"

namespace korva {

namespace {

// A node table entry that sets no limit on unit friction.
constexpr double kNoLimit = 9999999;

double UserValue(const AnalysisRecord& r, double entered) {
  return general::userUnitValue(entered, r.tension_reduction, r.unit_system);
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
    s.unitFriction.push_back(f);
    s.unitBearing.push_back(r.segment_bearing[m][i][0]);
    s.frictionFactor.push_back(r.segment_lrfd_friction_factor[i]);
  }

  const double area = general::tipArea(r.tip_area, r.plug_option, r.outside_diameter,
                                       r.enhanced_end_inside_diameter, r.unit_system);
  const int nodes = NodeCount(r);
  r.node_count = nodes;
  const general::Nodes v = general::nodeValues(s, nodes, r.segment_length, r.length_increment,
                                               r.outside_diameter, area, r.unit_system);
  const bool filled = static_cast<int>(v.sideResistance.size()) == nodes;
  for (int j = 1; j <= nodes; ++j) {
    const double side = filled ? v.sideResistance[j - 1] : 0.0;
    const double tip = filled ? v.tipForce[j - 1] : 0.0;
    const double f = filled ? v.unitFriction[j - 1] : 0.0;
    r.unit_side_friction[m][j] = f;
    r.friction_limit[m][j] = kNoLimit;
    r.limited_unit_friction[m][j] = f;
    r.segment_side_force[m][j] = j > 1 && filled ? side - v.sideResistance[j - 2] : 0.0;
    r.cumulative_side_resistance[m][j] = side;
    r.factored_side_resistance[m][j] = side;
    r.reported_side_resistance[m][j] = side;
    // In compression the user's bearing is the tip force as it stands; under
    // tension the tip summation replaces it by the pile's weight.
    r.tip_force[m][j] = tip;
    r.tip_state[m][j] = 1;
    r.plug_friction_available[m][j] = 0;
    r.mobilised_plug_friction[m][j] = 0;
    r.plug_length[m][j] = 0;
    r.pile_weight[m][j] = 0;
    r.node_bearing_factor[m][j] = 1;
    r.end_bearing[m][j] = tip;
    r.ultimate_capacity[m][j] = side + tip;
  }
  r.method_computed[m] = 1;
}

void PrintGeneralTable(const AnalysisRecord& r, std::ostream& report, std::ostream& plot) {
  const int m = kGeneral;
  const bool battered = std::fabs(r.batter_angle) >= 1e-10f;
  const bool tension = r.tension_loading == 1;
  const std::string length = r.length_unit_label;
  const std::string force = r.force_unit_label;

  for (int i = 0; i < 3; ++i) fmt::Put(report, "");
  fmt::Put(report, fmt::Line().x(29).rep('*', 18));
  fmt::Put(report, fmt::Line().x(29).a("* GENERAL METHOD *"));
  fmt::Put(report, fmt::Line().x(29).rep('*', 18));
  fmt::Put(report, "");
  const char* first;
  const char* second;
  if (battered) {
    first = tension ? "PILE LENGTH      DEPTH         SKIN          SELF      ULTIMATE"
                    : "PILE LENGTH      DEPTH         SKIN          END       ULTIMATE";
    second = tension ? "BELOW GND.    BELOW GND.    FRICTION        WEIGHT     CAPACITY"
                     : "BELOW GND.    BELOW GND.    FRICTION        BEARING    CAPACITY";
  } else {
    first = tension ? "   PILE          SKIN          SELF      ULTIMATE"
                    : "   PILE          SKIN          END       ULTIMATE";
    second = tension ? "PENETRATION   FRICTION        WEIGHT     CAPACITY"
                     : "PENETRATION   FRICTION       BEARING     CAPACITY";
  }
  fmt::Put(report, fmt::Line().x(10).a(first));
  fmt::Put(report, fmt::Line().x(10).a(second));
  fmt::Line units;
  units.x(14).a(length).x(10);
  if (battered) units.a(length).x(10);
  units.a(force).x(11).a(force).x(10).a(force);
  fmt::Put(report, units);

  for (int j : PrintedNodes(r.node_count, r.printing_increment)) {
    const double pile_length = (j - 1) * r.length_increment;
    double depth = NodeDepth(r, j);
    if (r.elevation_output == 1) depth = r.ground_elevation - depth;
    const double skin = r.reported_side_resistance[m][j];
    const double bearing = r.end_bearing[m][j];
    const double ultimate = r.ultimate_capacity[m][j];
    fmt::Line row;
    row.x(11);
    if (battered) row.f(pile_length, 7, 2).x(6);
    row.f(depth, 7, 2).x(6).f(skin, 8, 1).x(6).f(bearing, 8, 1).x(4).f(ultimate, 9, 1);
    fmt::Put(report, row);

    fmt::Put(plot, fmt::Line().x(2).f(depth, 7, 2).x(2).f(skin, 8, 1).x(2).f(bearing, 8, 1).x(2)
                       .f(ultimate, 9, 1).x(2).f(r.limited_unit_friction[m][j], 9, 3));
  }
}

}  // namespace korva
