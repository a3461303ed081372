// Reading the input data file and the CPT data file into the record.
#pragma once

#include "freeformat.h"
#include "record.h"

namespace korva {

// Reads records 1 to 18 of the input data file and sets the fields derived
// while reading. Throws InputError on a malformed record, a premature end of
// file or a count beyond a table's capacity.
void ReadInputFile(AnalysisRecord& rec, TextReader& reader);

// Reads the CPT data file (count record and depth / cone resistance pairs).
void ReadCptFile(AnalysisRecord& rec, TextReader& reader);

// Truncates toward zero into a 32-bit integer, saturating outside its range.
std::int32_t TruncateToInt(double value);

}  // namespace korva
