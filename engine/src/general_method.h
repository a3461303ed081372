// The user-specified (GENERAL) method over the analysis record: its unit
// values, node sums and unit end bearing. Its table is printed by
// PrintCapacityTable (tables.h); the rules themselves are in general_rules.h.
#pragma once

#include "record.h"

namespace korva {

// The user's unit friction and bearing of every segment into the GENERAL
// slot, and its node values (side resistance, tip force from the user's
// bearing over the tip area). The plug friction comes from the soil, in the
// tip summation.
void GeneralMethodSetup(AnalysisRecord& r);

// The user's unit end bearing of segment i (ksf or kPa) as the GENERAL
// method uses it, stored in segment_bearing[kGeneral][i].
void GeneralSegmentBearing(AnalysisRecord& r, int i);

}  // namespace korva
