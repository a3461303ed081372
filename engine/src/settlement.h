// The load-settlement solution: for each assumed tip movement the tip load
// is read off the q-w curve and the pile is climbed element by element from
// the tip to the head with the t-z curves and the pile's axial stiffness,
// giving the load and movement at the head.
#pragma once

#include <ostream>

#include "record.h"

namespace korva {

// Most iterations of the mid-point movement in one element. The fixed-point
// iteration contracts by roughly pi D h^2 k / (8 EA) per step (k the slope of
// the t-z curve), far below 1 for any real pile, so a handful of steps
// suffice; an element that reaches the bound keeps its last iterate and the
// climb goes on (counted in solver_unconverged_elements).
constexpr int kMaxElementIterations = 100;

// Axial stiffness EA of the element whose mid-point lies `distance` from the
// pile head along the axis (in. / m): modulus times the given cross-section
// area, the tip area or the annulus, or the area table of area_option 2 and
// above interpolated at the distance. Pounds / kN.
double AxialStiffness(const AnalysisRecord& r, double distance);

// Tip movements of the curve: the user's list, or the 13 defaults
// (in.; in SI divided by 39.37). Returns the count and fills `out`.
int TipMovements(const AnalysisRecord& r, RealTable<kMaxTipMovements>& out);

// Solves the pile for one tip movement over the solution curves and the tip
// curve already in the record; writes the element lines to `plot` when given.
// Returns the (top load, top movement) pair; the elements' top values stay in
// element_top_load / element_top_movement.
void SolveTipMovement(AnalysisRecord& r, double tip_movement, std::ostream* plot,
                      double& top_load, double& top_movement);

// The whole solution: with `listing` the curves near the profile boundaries
// and the tip curve are written to the report and the plot data file first.
// Then the solution curves and the tip curve are built and every tip
// movement is solved into the result rows.
void LoadSettlementSolver(AnalysisRecord& r, bool listing, std::ostream& report,
                          std::ostream& plot);

// The load-distribution and load-settlement section: notes, banner, the
// solver with its listing and the LOAD VERSUS SETTLEMENT table.
void LoadSettlementReport(AnalysisRecord& r, std::ostream& report, std::ostream& plot);

// The load-transfer stage that ends the second capacity pass: copies the
// load-transfer method's values, prints the section and, when depths are
// asked for, the generated t-z curves.
void LoadTransferStage(AnalysisRecord& r, std::ostream& report, std::ostream& plot);

}  // namespace korva
