// The API RP-2A (2010) method over the analysis record: the side friction
// that fills the method's slot and the unit end bearing that the tip
// summation takes segment by segment. The rules themselves are in
// api_rules.h.
#pragma once

#include "record.h"

namespace korva {

// Outside and inside unit friction of every segment into the API slot, then
// the node values with the API default limit on sand segments marked 9999.
void ApiSideFriction(AnalysisRecord& r);

// Unit end bearing (top, bottom) of segment i into segment_bearing[method][i]
// by the API rule: Nq sigma' in sand and silt (the default Nq written back
// into the segment when it gives none), capped by the segment's limit or
// the API limit for its Nq; 9 su in clay, capped by a user limit. The
// Revised Lambda method takes its end bearing from the same rule.
void ApiSegmentBearing(AnalysisRecord& r, int method, int i);

}  // namespace korva
