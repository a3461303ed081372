// User-specified (GENERAL) method: tip area and the node sums, as pure
// functions over plain arrays. GeneralMethodSetup feeds them from the record.
#pragma once

#include <vector>

namespace korva {
namespace general {

// Tip area in ft^2 or m^2: the given tip area (already in ft^2 or m^2) when it
// exceeds 1e-4; else the annulus for an unplugged pile (plug_option 2); else
// the gross area of the outside diameter (inches or mm).
double TipArea(double given_tip_area, int plug_option, double outside_diameter, double inside_diameter,
               int unit_system);

// A user unit value (unit_skin_friction or unit_end_bearing) as the method
// uses it: in English units the entered psf times tension_reduction, in ksf
// (the reduction is applied in compression too); in SI the value as entered.
double UserUnitValue(double entered, double tension_reduction, int unit_system);

// Per-segment inputs, 0-based (element 0 is segment 1): thickness, unit side
// friction, unit end bearing (ksf or kPa) and LRFD factor on friction.
struct Segments {
  std::vector<double> thickness;
  std::vector<double> unit_friction;
  std::vector<double> unit_bearing;
  std::vector<double> friction_factor;
};

// Per-node results, 0-based (element 0 is node 1 at penetration 0).
struct Nodes {
  std::vector<double> depth;
  std::vector<double> tip_force;
  std::vector<double> side_resistance;
  std::vector<double> unit_friction;  // unit side friction acting at the node
};

Nodes NodeValues(const Segments& segments, int node_count, double segment_length, double length_increment,
                 double outside_diameter, double area, int unit_system);

}  // namespace general
}  // namespace korva
