// The "INPUT INFORMATION" section of the report.
#pragma once

#include <ostream>

#include "record.h"

namespace korva {

// Writes the section to the report and makes the echo's changes to the
// record that every later stage relies on: total_length (and
// embedded_length) become the embedded length, batter_angle becomes
// radians, for area_option 0 the computed area is stored in
// cross_section_area, and the modulus unit label is set.
void WriteInputEcho(std::ostream& out, AnalysisRecord& rec);

}  // namespace korva
