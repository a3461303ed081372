// The CPT-based methods (NGI, ICP/MTD, Fugro 2004, UWA) over the analysis
// record. The side-friction routines (NgiSideFriction, IcpSideFriction,
// FugroSideFriction, UwaSideFriction) are declared in capacity_methods.h;
// this header adds their end bearing and annulus resistance for the tip
// summation.
#pragma once

#include "record.h"

namespace korva {

// Unit end bearing (top, bottom) of segment i for a CPT method (NGI, ICP,
// Fugro or UWA), capped by the segment's max_unit_bearing; stores it in
// segment_bearing[method][i].
void CptSegmentBearing(AnalysisRecord& r, int method, int i);

// Unit resistance met by the annulus of an open-ended pile: the cone
// resistance of the segment (blow-count fallback 2.8 N p_a) when the
// end-section inside diameter exceeds 1e-4, else the method's unit end
// bearing.
double CptAnnulusUnitResistance(const AnalysisRecord& r, int method, int i, int end);

// Inside diameter the CPT rules see: the end-section inside diameter of an
// open-ended pile, 0 for a closed-ended or solid pile.
double CptInsideDiameter(const AnalysisRecord& r);

}  // namespace korva
