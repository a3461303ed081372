// The capacity methods as the run driver and the common summation see them.
//
// Side friction: one routine per method, filling the method's slot (see
// capacity.h). End bearing and inside (plug) friction: SegmentBearing and
// PlugFrictionForSummation dispatch on the method number. A method that is
// not built yet keeps its hook here; MethodImplemented tells the driver
// whether its table may be printed.
#pragma once

#include <array>

#include "record.h"

namespace korva {

// Internal method numbers (current_method).
enum MethodNumber {
  kFhwa = 1,
  kUsace = 2,
  kLambda = 3,
  kApi = 4,
  kNgi = 5,
  kIcp = 6,
  kFugro = 7,
  kUwa = 8,
  kGeneral = 9,
};

// Internal number of the method that method_flags / load_transfer_method
// entry `input_number` (1 FHWA, ..., 4 API, 5 GENERAL, 6 NGI, ..., 9 UWA)
// names; 0 for anything else.
int InternalMethodNumber(int input_number);

// True when the method's side friction and end bearing are built.
bool MethodImplemented(int method);

// Side-friction routines (each fills its own slot, then the node values).
void FhwaSideFriction(AnalysisRecord& r);
void UsaceSideFriction(AnalysisRecord& r);
void LambdaSideFriction(AnalysisRecord& r);
void ApiSideFriction(AnalysisRecord& r);
void NgiSideFriction(AnalysisRecord& r);
void IcpSideFriction(AnalysisRecord& r);
void FugroSideFriction(AnalysisRecord& r);
void UwaSideFriction(AnalysisRecord& r);
void GeneralMethodSetup(AnalysisRecord& r);

// Unit end bearing (top, bottom) of segment i for the method; stores it in
// segment_bearing[method][i]. The API rule may write a default Nq back into
// the segment.
void SegmentBearing(AnalysisRecord& r, int method, int i);
void ApiSegmentBearing(AnalysisRecord& r, int method, int i);

// Unit friction between the inside wall and the soil plug for segment i, as
// the tip summation uses it.
std::array<double, 2> PlugFrictionForSummation(const AnalysisRecord& r, int method, int i);

// Unit resistance that the annulus of an open-ended pile meets at one end
// (0 top, 1 bottom) of segment i: the method's unit end bearing, or for the
// CPT methods on an open-ended pile the cone resistance.
double AnnulusUnitResistance(const AnalysisRecord& r, int method, int i, int end);

}  // namespace korva
