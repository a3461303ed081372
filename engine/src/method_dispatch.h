// The choice of method: the one place where a method number selects the
// routines that compute it. The capacity passes reach every method through
// here; the method files below never see the choice, and the tip summation
// receives the method's values instead of asking for them.
#pragma once

#include "capacity.h"
#include "record.h"

namespace korva {

// The method's side friction (fills its slot and the node values). Nothing
// for GENERAL, whose values GeneralMethodSetup forms, nor for a number that
// names no method.
void SideFriction(AnalysisRecord& r, int method);

// The method's values for the tip summation, segment by segment: its unit
// end bearing (kept in segment_bearing[method] too; the API rule may write a
// default Nq back into the segment), the unit resistance the annulus of an
// open-ended pile meets (the unit end bearing, or for a CPT method the cone
// resistance) and the unit friction on the soil plug (the API-style rule for
// Revised Lambda, API and GENERAL, else the method's plug_friction).
TipInputs MethodTipInputs(AnalysisRecord& r, int method);

// The common tip summation of the method: TipSummation over its
// MethodTipInputs.
void CapacitySummation(AnalysisRecord& r, int method);

}  // namespace korva
