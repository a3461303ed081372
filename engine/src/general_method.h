// The user-specified (GENERAL) method over the analysis record: its unit
// values, node sums (GeneralMethodSetup, declared in capacity_methods.h) and
// its report tables.
#pragma once

#include <ostream>

#include "record.h"

namespace korva {

// The user's unit end bearing of segment i (ksf or kPa) as the GENERAL
// method uses it, stored in segment_bearing[kGeneral][i].
void GeneralSegmentBearing(AnalysisRecord& r, int i);

// The GENERAL table: fixed headings (compression or tension, vertical or
// battered pile) and one row per printed node, in the report and the plot
// data file.
void PrintGeneralTable(const AnalysisRecord& r, std::ostream& report, std::ostream& plot);

}  // namespace korva
