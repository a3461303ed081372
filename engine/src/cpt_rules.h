// Unit side friction and unit end bearing rules of the cone-resistance based
// methods (NGI, ICP/MTD, Fugro 2004, UWA). Pure functions of their inputs; the
// per-segment routines in cpt_methods.cpp feed them from the analysis record.
//
// Units follow the engine: unit_system 1 (English) stresses in ksf, diameters
// in inches, lengths in feet; unit_system 2 (SI) kPa, mm, m. Angles in degrees.
#pragma once

namespace korva {
namespace cpt {

// Atmospheric pressure used in the side-friction rules (2.0886 ksf or 100 kPa)
// and in the end-bearing rules (2.1168 ksf or 100 kPa).
double SideFrictionPa(int unit_system);
double EndBearingPa(int unit_system);

// A segment is sand for side friction when its type is 1 or below; every
// other segment (clay and silt) takes the clay rules.
bool IsSandForFriction(double soil_type);
// For end bearing sand and silt (type above 2.5) take the sand rules.
bool IsSandForBearing(double soil_type);

// Which cone-resistance fallback applies when neither the segment nor a CPT
// profile gives qc: 5.848 N ksf (280 N kPa) for side friction, 2.8 N p_a for
// end bearing.
enum class QcUse { SideFriction, EndBearing };

// Cone resistance at a segment. segment_qc is the segment's cpt_qc as stored
// (psf in English files); profile_depth/profile_qc hold profile_count points of
// the CPT data file (0-based, ascending depths; qc psf in English files).
double ConeResistance(double segment_qc, const double* profile_depth, const double* profile_qc,
                      int profile_count, double node_depth, double blow_count, int unit_system, QcUse use);

// Interface friction angle delta_f (degrees) against plasticity index.
double InterfaceFrictionAngle(double plasticity_index);

// R* = sqrt((D^2 - Di^2) / 4), in the diameter unit.
double EquivalentRadius(double outside_diameter, double inside_diameter);

// Distance from a node to the pile tip in the diameter unit (inches or mm),
// not less than 1e-5.
double TipDistance(double total_length, double node_depth, int unit_system);

struct FrictionPair {
  double top = 0.0;
  double bottom = 0.0;
};

// Shared clay rule of ICP, Fugro and UWA. Outside and plug friction are equal.
// Returns the top and bottom unit friction for the two stresses.
FrictionPair SharedClayFriction(double plasticity_index, double outside_diameter, double inside_diameter,
                                double tip_distance, double su, double su_remolded, double yield_stress_ratio,
                                double stress_top, double stress_bottom);

// Sand rules: unit side friction for one effective vertical stress.
double IcpSandFriction(double qc, double stress, double friction_angle, double tip_distance,
                       double outside_diameter, double inside_diameter, bool tension, int unit_system);
double FugroSandFriction(double qc, double stress, double tip_distance, double outside_diameter,
                         double inside_diameter, bool tension, int unit_system);
double UwaSandFriction(double qc, double stress, double friction_angle, double tip_distance,
                       double outside_diameter, double inside_diameter, bool tension, int unit_system);
// NGI relative density used in the side-friction rule (with its floor).
double NgiSandRelativeDensity(double qc, double stress, int unit_system);
double NgiSandFriction(double qc, double stress, double segment_top, double total_length,
                       double inside_diameter, int pile_type, bool tension, int unit_system);

// NGI clay: outside friction and plug friction (top and bottom equal).
struct NgiClayFrictions {
  double friction = 0.0;
  double plug = 0.0;
};
NgiClayFrictions NgiClayFriction(double su, double su_remolded, double stress_bottom, double plasticity_index,
                                 double inside_diameter, int unit_system);

// UWA area ratio A_r = 1 - IFR (Di / D)^2.
double UwaAreaRatio(double outside_diameter, double inside_diameter, int unit_system);

// End-bearing rules (unit end bearing before the user's cap).
double NgiSandBearing(double qc, double stress, double inside_diameter, int unit_system);
double IcpSandBearing(double qc, double outside_diameter, double inside_diameter, int plug_option,
                      int unit_system);
double FugroSandBearing(double qc, double outside_diameter, double inside_diameter, int unit_system);
double UwaSandBearing(double qc, double outside_diameter, double inside_diameter, int unit_system);
// Clay end bearing of ICP, Fugro and UWA.
double CptClayBearing(double qc, double su, double inside_diameter, int plug_option, bool drained_clay);

// The user's limit on unit end bearing applies unless it is the no-limit
// value 9999999 or 0.001 or less.
double CapUnitBearing(double q, double max_unit_bearing);

}  // namespace cpt
}  // namespace korva
