// The user-specified (GENERAL) method over the analysis record: its unit
// values and node sums (GeneralMethodSetup, declared in capacity_methods.h).
// Its table is printed by PrintCapacityTable (tables.h).
#pragma once

#include "record.h"

namespace korva {

// The user's unit end bearing of segment i (ksf or kPa) as the GENERAL
// method uses it, stored in segment_bearing[kGeneral][i].
void GeneralSegmentBearing(AnalysisRecord& r, int i);

}  // namespace korva
