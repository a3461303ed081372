// Unit side friction and unit end bearing rules of the cone-resistance based
// methods (NGI, ICP/MTD, Fugro 2004, UWA). Pure functions of their inputs; the
// per-segment routines in cpt_methods.cpp feed them from the analysis record.
//
// Units follow the engine: unit_system 1 (English) stresses in ksf, diameters
// in inches, lengths in feet; unit_system 2 (SI) kPa, mm, m. Angles in degrees.
#ifndef KORVA_CPT_RULES_H
#define KORVA_CPT_RULES_H

namespace korva {
namespace cpt {

// Atmospheric pressure used in the side-friction rules (2.0886 ksf or 100 kPa)
// and in the end-bearing rules (2.1168 ksf or 100 kPa).
double sideFrictionPa(int unitSystem);
double endBearingPa(int unitSystem);

// A segment is sand for side friction when its type is 1 or below; every
// other segment (clay and silt) takes the clay rules.
bool isSandForFriction(double soilType);
// For end bearing sand and silt (type above 2.5) take the sand rules.
bool isSandForBearing(double soilType);

// Which cone-resistance fallback applies when neither the segment nor a CPT
// profile gives qc: 5.848 N ksf (280 N kPa) for side friction, 2.8 N p_a for
// end bearing.
enum class QcUse { SideFriction, EndBearing };

// Cone resistance at a segment. segmentQc is the segment's cpt_qc as stored
// (psf in English files); profileDepth/profileQc hold profileCount points of
// the CPT data file (0-based, ascending depths; qc psf in English files).
double coneResistance(double segmentQc, const double* profileDepth,
                      const double* profileQc, int profileCount,
                      double nodeDepth, double blowCount, int unitSystem,
                      QcUse use);

// Interface friction angle delta_f (degrees) against plasticity index.
double interfaceFrictionAngle(double plasticityIndex);

// R* = sqrt((D^2 - Di^2) / 4), in the diameter unit.
double equivalentRadius(double outsideDiameter, double insideDiameter);

// Distance from a node to the pile tip in the diameter unit (inches or mm),
// not less than 1e-5.
double tipDistance(double totalLength, double nodeDepth, int unitSystem);

struct FrictionPair {
    double top = 0.0;
    double bottom = 0.0;
};

// Shared clay rule of ICP, Fugro and UWA. Outside and plug friction are equal.
// Returns the top and bottom unit friction for the two stresses.
FrictionPair sharedClayFriction(double plasticityIndex, double outsideDiameter,
                                double insideDiameter, double tipDistance,
                                double su, double suRemolded,
                                double yieldStressRatio, double stressTop,
                                double stressBottom);

// Sand rules: unit side friction for one effective vertical stress.
double icpSandFriction(double qc, double stress, double frictionAngle,
                       double tipDistance, double outsideDiameter,
                       double insideDiameter, bool tension, int unitSystem);
double fugroSandFriction(double qc, double stress, double tipDistance,
                         double outsideDiameter, double insideDiameter,
                         bool tension, int unitSystem);
double uwaSandFriction(double qc, double stress, double frictionAngle,
                       double tipDistance, double outsideDiameter,
                       double insideDiameter, bool tension, int unitSystem);
// NGI relative density used in the side-friction rule (with its floor).
double ngiSandRelativeDensity(double qc, double stress, int unitSystem);
double ngiSandFriction(double qc, double stress, double segmentTop,
                       double totalLength, double insideDiameter, int pileType,
                       bool tension, int unitSystem);

// NGI clay: outside friction and plug friction (top and bottom equal).
struct NgiClayFriction {
    double friction = 0.0;
    double plug = 0.0;
};
NgiClayFriction ngiClayFriction(double su, double suRemolded,
                                double stressBottom, double plasticityIndex,
                                double insideDiameter, int unitSystem);

// UWA area ratio A_r = 1 - IFR (Di / D)^2.
double uwaAreaRatio(double outsideDiameter, double insideDiameter,
                    int unitSystem);

// End-bearing rules (unit end bearing before the user's cap).
double ngiSandBearing(double qc, double stress, double insideDiameter,
                      int unitSystem);
double icpSandBearing(double qc, double outsideDiameter, double insideDiameter,
                      int plugOption, int unitSystem);
double fugroSandBearing(double qc, double outsideDiameter,
                        double insideDiameter, int unitSystem);
double uwaSandBearing(double qc, double outsideDiameter, double insideDiameter,
                      int unitSystem);
// Clay end bearing of ICP, Fugro and UWA.
double cptClayBearing(double qc, double su, double insideDiameter,
                      int plugOption, bool drainedClay);

// The user's limit on unit end bearing applies unless it is the no-limit
// value 9999999 or 0.001 or less.
double capUnitBearing(double q, double maxUnitBearing);

} // namespace cpt
} // namespace korva

#endif
