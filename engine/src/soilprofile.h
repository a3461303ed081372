// Soil preparation: turns the entered soil profile points into equal
// computational segments with interpolated properties and effective
// vertical stresses.  Every capacity method reads only the segment arrays.
#ifndef KORVA_SOILPROFILE_H
#define KORVA_SOILPROFILE_H

#include "record.h"

namespace korva {

// Thin-layer adjustment of the profile boundaries with the pile increment
// length_increment.  The adjusted boundaries go to adjusted_layer_depth;
// layer_depth keeps the entered depths.
void AdjustThinLayers(AnalysisRecord& a);

// Fills the segment arrays from the adjusted boundaries: geometry,
// interpolated properties, default K, effective stresses, estimated friction
// angles, undrained strength from cone resistance, the critical depth and
// the stresses limited at it.  Needs AdjustThinLayers first; may be run
// again at any time and gives the same result.  segment_count (at most
// kMaxSegments) is set by the run driver.
void BuildSegmentProperties(AnalysisRecord& a);

}  // namespace korva

#endif
