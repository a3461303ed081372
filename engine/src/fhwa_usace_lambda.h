// The FHWA, USACE and Revised Lambda methods over the analysis record: the
// per-segment side friction that fills each method's slot, and the FHWA and
// USACE unit end bearing that the tip summation takes segment by segment
// (Revised Lambda takes the API rule's, api.h). The rules themselves are in
// shaft_methods.h.
#pragma once

#include "record.h"

namespace korva {

// Side friction of each method into its slot, then the node values. FHWA
// reads the tip state its slot holds from the last summation; Revised Lambda
// builds its node values itself from the mean stress and u to each node.
void FhwaSideFriction(AnalysisRecord& r);
void UsaceSideFriction(AnalysisRecord& r);
void LambdaSideFriction(AnalysisRecord& r);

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
