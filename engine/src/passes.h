// The two capacity passes of a run: every method's side friction, the common
// tip summation and the finished node values, the plot header and the
// capacity tables, in report order.
#pragma once

#include <ostream>

#include "record.h"

namespace korva {

// Runs both passes on a record whose input has been read and echoed and whose
// soil profile has been segmented. Methods whose routines are not built yet
// are computed as empty hooks and print no table; the plot header counts only
// the tables that are written.
void CapacityPasses(AnalysisRecord& r, std::ostream& report, std::ostream& plot);

// Computes one method (side friction, tip summation, finished nodes).
void ComputeMethod(AnalysisRecord& r, int method);

// True when the method's table is written (it is built; see MethodImplemented).
bool TablePrintable(int method);

}  // namespace korva
