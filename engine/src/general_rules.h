// User-specified (GENERAL) method: tip area and the node sums, as pure
// functions over plain arrays. GeneralMethodSetup feeds them from the record.
#ifndef KORVA_GENERAL_RULES_H
#define KORVA_GENERAL_RULES_H

#include <vector>

namespace korva {
namespace general {

// Tip area in ft^2 or m^2: the given tip area (already in ft^2 or m^2) when it
// exceeds 1e-4; else the annulus for an unplugged pile (plug_option 2); else
// the gross area of the outside diameter (inches or mm).
double tipArea(double givenTipArea, int plugOption, double outsideDiameter,
               double insideDiameter, int unitSystem);

// A user unit value (unit_skin_friction or unit_end_bearing) as the method
// uses it: in English units the entered psf times tension_reduction, in ksf
// (the reduction is applied in compression too); in SI the value as entered.
double userUnitValue(double entered, double tensionReduction, int unitSystem);

// Per-segment inputs, 0-based (element 0 is segment 1): thickness, unit side
// friction, unit end bearing (ksf or kPa) and LRFD factor on friction.
struct Segments {
    std::vector<double> thickness;
    std::vector<double> unitFriction;
    std::vector<double> unitBearing;
    std::vector<double> frictionFactor;
};

// Per-node results, 0-based (element 0 is node 1 at penetration 0).
struct Nodes {
    std::vector<double> depth;
    std::vector<double> tipForce;
    std::vector<double> sideResistance;
    std::vector<double> unitFriction; // unit side friction acting at the node
};

Nodes nodeValues(const Segments& segments, int nodeCount, double segmentLength,
                 double lengthIncrement, double outsideDiameter, double area,
                 int unitSystem);

} // namespace general
} // namespace korva

#endif
