// Load-transfer curves: the t-z curves of the pile shaft and the q-w curve of
// the tip, built from the unit side friction and the tip force of the method
// that load_transfer_method names.
//
// Two families exist. The USACE family (load_transfer_method 2) uses fixed
// clay ratios, a hyperbola for sand with an initial stiffness chosen from the
// friction angle, and a power-law or square-root tip. Every other method uses
// the API-shaped family: ratios of a peak movement z_peak for the shaft and of
// the pile diameter for the tip.
//
// Units: English curves are psi against inches (tip: pounds against inches),
// SI curves kPa against metres (tip: kN against metres). Diameters passed to
// the rules below are in inches (English) or metres (SI).
//
// The rule functions are pure; the Build* routines apply them over the
// analysis record.
#pragma once

#include <ostream>

#include "record.h"

namespace korva {

// ------------------------------------------------------------------ rules

// Initial stiffness of the USACE sand hyperbola (psf per inch) against the
// friction angle: 6000 up to 28 degrees, 10000 for 31-32, 14000 for 34-35,
// 18000 above 38, rising by 1333.3 per degree in between.
double UsaceSandStiffness(double phi_deg);

// Exponent n of the USACE sand tip curve Q (w / w_f)^n: 1/2 up to 31 degrees,
// 0.333 up to 38, 0.25 above.
double UsaceTipExponent(double phi_deg);

// USACE clay tip load at tip movement w: min(Q, 0.5 Q sqrt(w / (0.01 D))).
double UsaceClayTipLoad(double w, double q, double diameter);

// USACE sand tip load at tip movement w: Q (w / w_f)^n, never more than Q.
double UsaceSandTipLoad(double w, double q, double w_f, double phi_deg);

// Shaft curves with peak transfer t_max (psi / kPa). z_peak and the residual
// ratio are used as given when above 0, else 0.01 D and 0.9.
void UsaceClayCurve(double t_max, int unit_system, TzCurve& curve);
void UsaceSandCurve(double t_max, double phi_deg, int unit_system, TzCurve& curve);
void ApiClayCurve(double t_max, double z_peak, double residual, double diameter, TzCurve& curve);
void ApiSandCurve(double t_max, double z_peak, double diameter, TzCurve& curve);

// Tip curves with the tip force Q (pounds / kN).
void UsaceSandTipCurve(double q, double w_f, double phi_deg, int unit_system, TipCurve& tip);
void UsaceClayTipCurve(double q, double diameter, int unit_system, TipCurve& tip);
void ApiTipCurve(double q, double diameter, TipCurve& tip);

// Transfer at movement z on one curve: linear between points, the last
// transfer held beyond the last point, 0 at or below the first movement.
double CurveTransfer(const TzCurve& curve, double z);

// Tip load at tip movement w: linear between the two points that bracket w,
// the last point's load beyond the last movement.
double TipLoad(const TipCurve& tip, double w);

// ------------------------------------------------------- over the record

// True when the load-transfer method uses the USACE family.
bool UsaceFamily(const AnalysisRecord& r);

// Length conversion of this stage: 12 (ft to in.) in English units, 1 in SI.
double StageLengthFactor(const AnalysisRecord& r);

// Pile diameter in the stage's units (in. / m).
double StageDiameter(const AnalysisRecord& r);

// Copies the load-transfer inputs from the slot of the method that
// load_transfer_method names: the limited unit side friction at every node
// and the tip force at the last node, the latter being the stored
// end-bearing term divided by the node's LRFD factor on bearing. Returns
// false when the code names no method.
bool CopyLoadTransferInputs(AnalysisRecord& r);

// Unit side friction of the load-transfer method (psi / kPa) at a vertical
// depth below ground (ft / m): linear between the nodes, the tip value held
// below the tip, 0 above ground.
double LoadTransferUnitFriction(const AnalysisRecord& r, double depth_below_ground);

// One curve at a depth along the pile from the head (in. / m) whose depth
// below ground is `below` (ft / m), of the given kind (1 sand, 2 clay,
// 3 mixed) and friction angle; with the depth multipliers applied.
TzCurve MakeTzCurve(const AnalysisRecord& r, double depth, double below, int kind,
                    double phi_deg);

// The curves listed at the head of the load-settlement section: three per
// profile interval at least 0.11 thick (near its top, middle and bottom),
// after three zero curves of the above-ground part.
void BuildListedCurves(AnalysisRecord& r);

// The solution curves: one per pile node from the head to the tip.
void BuildSolutionCurves(AnalysisRecord& r);

// The q-w curve at the tip, with the tip multipliers applied.
void BuildTipCurve(AnalysisRecord& r);

// Curve count, curve headers and points: to the report (all curves) and to
// the plot data file (the above-ground curves left out).
void WriteCurveList(const AnalysisRecord& r, std::ostream& report, std::ostream& plot);

// The generated t-z curves at the depths of tz_output_depths.
void TzVerificationReport(AnalysisRecord& r, std::ostream& report, std::ostream& plot);

}  // namespace korva
