// FHWA, USACE and Revised Lambda methods over the analysis record: the
// per-segment side friction that fills each method's slot, and the unit end
// bearing that the common tip summation asks for segment by segment.
// FhwaSideFriction, UsaceSideFriction and LambdaSideFriction themselves are
// declared with the other methods in capacity_methods.h.
#pragma once

#include "record.h"

namespace korva {

// Unit end bearing (top, bottom) of segment i into segment_bearing[m][i].
// The USACE rule keeps the critical-depth stress it captures in the record;
// the summation calls it for i = 1, 2, ... in order and i = 1 starts afresh.
void FhwaSegmentBearing(AnalysisRecord& r, int i);
void UsaceSegmentBearing(AnalysisRecord& r, int i);

// Depth of the top of the cohesive stratum (a run of profile points of soil
// type above 1) that holds the depth; the FHWA clay rule measures the
// penetration ratio from it.
double CohesiveStratumTop(const AnalysisRecord& r, double depth);

// Mean effective vertical stress and mean u of the Revised Lambda method over
// the depth 0 .. z, with u given per segment.
struct LambdaMeans {
  double stress = 0;
  double u = 0;
};
LambdaMeans LambdaMeansToDepth(const AnalysisRecord& r, const double* segment_u, double z);

}  // namespace korva
