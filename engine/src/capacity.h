// Capacity against pile penetration: the node grid, the side resistance
// summed down the pile, and the common tip summation (annulus and gross tip
// forces, tip averaging, the bearing cap, the soil plug of an open-ended pile,
// the pile's weight under tension, the LRFD factor on end bearing and the
// ultimate capacity).
//
// How a method plugs in
// ---------------------
// Every method owns slot m = its current_method number (1 FHWA, 2 USACE,
// 3 Revised Lambda, 4 API, 5 NGI, 6 ICP/MTD, 7 Fugro, 8 UWA, 9 GENERAL) in the
// per-method tables of the analysis record (segment_friction[m][i],
// plug_friction[m][i], segment_bearing[m][i], unit_side_friction[m][j], ...).
// A method's side-friction routine
//   1. fills segment_friction[m][i] and plug_friction[m][i] (top, bottom) for
//      i = 1 .. segment_count;
//   2. calls NodeSideResistance(r, m, ...), which interpolates the unit
//      friction at the nodes, applies the tension factor and the node limits
//      and forms the increment forces and the three running sums.
//      (A method that builds its side resistance otherwise fills the node
//      tables itself: unit_side_friction, friction_limit,
//      limited_unit_friction, segment_side_force and the three sums.)
// The method's end bearing, annulus resistance and plug friction reach the
// tip summation as TipInputs: the choice of method (method_dispatch.h)
// gathers them from the method's routines and calls TipSummation(r, m, ...),
// which forms the tip values; FinishNodeCapacity(r, m) applies the LRFD
// factor on bearing and forms the ultimate capacity. The result tables print
// from the slot alone. Nothing here depends on which method fills a slot.
#pragma once

#include <array>

#include "record.h"

namespace korva {

// Number of capacity nodes: one per penetration 0, h, 2h, ..., n h along the
// pile with n = int(total_length / h + 1e-6); total_length holds the embedded
// length once the input echo has run. NodesAlongPile gives the count as a
// double, unclamped (the driver stops a run whose count does not fit the
// node tables); NodeCount is never less than 1 nor more than
// kMaxCapacityNodes.
double NodesAlongPile(const AnalysisRecord& r);
int NodeCount(const AnalysisRecord& r);

// Vertical depth of node j below ground: (j - 1) * segment_length.
double NodeDepth(const AnalysisRecord& r, int j);

// The segment that holds a depth: the first one whose bottom, counted down by
// segment_thickness, is not more than 1e-6 short of the depth. A depth on a
// segment boundary belongs to the segment above. Depths below the last
// segment give the last segment.
int SegmentAtDepth(const AnalysisRecord& r, double depth);

// Linear value of a (top, bottom) segment pair table at a depth; below the
// last segment its bottom value holds.
double ValueAtDepth(const AnalysisRecord& r, const SegmentPairTable& pairs, double depth);

// Mean of a (top, bottom) segment pair table over [depth - half, depth + half]
// by the trapezoidal rule. The window is clipped to the soil column that the
// segments describe (ground surface to the bottom of the last segment): the
// tip is averaged over the soil that is actually there.
double MeanOverWindow(const AnalysisRecord& r, const SegmentPairTable& pairs, double depth,
                      double half);

// Node values from the method's segment_friction pairs: unit friction (zero
// above zero_friction_length, times tension_reduction under tension), node
// limit (the segment's max_unit_friction; with api_default_limit the API
// default of a sand segment marked 9999 is applied and written back), the
// limited friction, the increment forces and the plain, factored and reported
// side resistance. Leaves the factored sum in cumulative_side_resistance.
void NodeSideResistance(AnalysisRecord& r, int method, bool api_default_limit);

// The running sums from the increment forces segment_side_force[method][2 ..
// node_count]: plain, factored (LRFD factor on friction of segment j) and
// reported side resistance; leaves the factored sum in
// cumulative_side_resistance. NodeSideResistance ends with it; a method that
// builds its increments itself calls it directly.
void SideResistanceSums(AnalysisRecord& r, int method);

// What the tip summation takes from the method it sums, for every segment
// i = 1 .. segment_count at its top [0] and bottom [1].
struct TipInputs {
  SegmentPairTable unit_end_bearing{};    // the method's unit end bearing
  SegmentPairTable annulus_resistance{};  // unit resistance met by the annulus of an open end
  SegmentPairTable plug_friction{};       // unit friction between the inside wall and the plug
  // The gross (plugged) tip force is never less than the annulus force.
  bool gross_at_least_annulus = false;
};

// Tip resistance at every node for the method in slot `method` from its
// tip inputs (see the file comment): tip_force, tip_state (1 plugged, closed
// end or tension; 2 controlled by the soil plug), plug_friction_available,
// mobilised_plug_friction, plug_length and, under tension, pile_weight. Sets
// node_count.
void TipSummation(AnalysisRecord& r, int method, const TipInputs& inputs);

// LRFD factor on bearing interpolated in the profile points at every node,
// the factored end-bearing term (end_bearing) and ultimate_capacity
// = reported_side_resistance + end_bearing. Marks the slot computed.
void FinishNodeCapacity(AnalysisRecord& r, int method);

// Unit friction (top, bottom) between the inside wall and the soil plug in
// segment i by the API-style rule, which the Revised Lambda, API and GENERAL
// methods share: in sand min(K sigma' tan(phi - 5), max_unit_friction), with
// api_friction_limit also capped by ApiFrictionLimit(phi - 5); in clay and
// silt alpha times the remolded strength.
std::array<double, 2> ApiStylePlugFriction(const AnalysisRecord& r, int i, bool api_friction_limit);

// Pile weight at vertical depth z below ground (kips or kN), with buoyancy
// below the water table and the part above ground.
double PileWeight(const AnalysisRecord& r, double z);

}  // namespace korva
