// The CPT-based methods (NGI, ICP/MTD, Fugro 2004, UWA) over the analysis
// record: the side friction that fills each method's slot, and the end
// bearing and annulus resistance that the tip summation takes segment by
// segment. The rules themselves are in cpt_rules.h.
#pragma once

#include "record.h"

namespace korva {

// Side friction of each method into its slot, then the node values.
void NgiSideFriction(AnalysisRecord& r);
void IcpSideFriction(AnalysisRecord& r);
void FugroSideFriction(AnalysisRecord& r);
void UwaSideFriction(AnalysisRecord& r);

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
