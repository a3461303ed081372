// The user-specified (GENERAL) method's tip area, unit values and node sums.
#include "general_rules.h"

#include <algorithm>
#include <cstddef>

namespace korva {
namespace general {

namespace {
// Quarter pi as this method holds it.
constexpr double kQuarterPi = 0.78539753f;
constexpr double kPi = 3.14159f;

bool English(int unit_system) { return unit_system == 1; }
}  // namespace

double TipArea(double given_tip_area, int plug_option, double outside_diameter, double inside_diameter,
               int unit_system) {
  if (given_tip_area > 1e-4) return given_tip_area;
  if (plug_option == 2) {
    const double annulus = outside_diameter * outside_diameter - inside_diameter * inside_diameter;
    return kQuarterPi * annulus / (English(unit_system) ? 144.0 : 1000000.0);
  }
  const double d = outside_diameter / (English(unit_system) ? 12.0 : 1000.0);
  return kQuarterPi * d * d;
}

double UserUnitValue(double entered, double tension_reduction, int unit_system) {
  if (English(unit_system)) return entered * tension_reduction / 1000.0;
  return entered;
}

Nodes NodeValues(const Segments& segments, int node_count, double segment_length, double length_increment,
                 double outside_diameter, double area, int unit_system) {
  Nodes nodes;
  const std::size_t segment_count = segments.thickness.size();
  if (node_count <= 0 || segment_count == 0) return nodes;
  nodes.depth.resize(node_count);
  nodes.tip_force.resize(node_count);
  nodes.side_resistance.resize(node_count);
  nodes.unit_friction.resize(node_count);

  const double perimeter = kPi * outside_diameter / (English(unit_system) ? 12.0 : 1000.0);
  nodes.depth[0] = 0.0;
  nodes.tip_force[0] = segments.unit_bearing[0] * area;
  nodes.side_resistance[0] = 0.0;
  nodes.unit_friction[0] = segments.unit_friction[0];

  std::size_t k = 0;  // 0-based segment holding the current node
  double bottom = segments.thickness[0];
  for (int i = 1; i < node_count; ++i) {
    const double depth = i * segment_length;
    // Walk down by segment thicknesses until the bottom is not more than
    // 1e-6 short of the node; a node on a boundary belongs to the segment
    // above it.
    while (bottom < depth - 1e-6 && k + 1 < segment_count) {
      ++k;
      bottom += segments.thickness[k];
    }
    const double f = segments.unit_friction[k];
    double increment = length_increment * perimeter * f;
    // The LRFD factor is that of the segment numbered like the node
    // (segment i + 1 here, 1-based), as in the other methods' sums; the
    // first segment's increment is left unfactored.
    if (k > 0) {
      const std::size_t factor_segment = std::min<std::size_t>(i, segment_count - 1);
      increment *= segments.friction_factor[factor_segment];
    }
    nodes.depth[i] = depth;
    nodes.tip_force[i] = segments.unit_bearing[k] * area;
    nodes.side_resistance[i] = nodes.side_resistance[i - 1] + increment;
    nodes.unit_friction[i] = f;
  }
  return nodes;
}

}  // namespace general
}  // namespace korva
