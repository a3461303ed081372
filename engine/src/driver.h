// The run driver: one analysis from names.dat to the returned status.
#pragma once

#include "record.h"

#include <cstdint>
#include <ctime>
#include <functional>
#include <iosfwd>
#include <string>

namespace korva {

// Where console lines go and console answers come from.
struct Console {
  std::ostream& out;
  std::istream& in;
  // Local time of the date block; tests may pin it.
  std::function<std::tm()> now = nullptr;
};

// Runs one analysis on `rec` with names.dat in the current working
// directory. Returns 0 (went through), 1 (stopped by a check) or 3 (stopped
// on a file or input error). Never throws for bad input.
std::int32_t RunAnalysis(AnalysisRecord& rec, Console& console);

// Reads the control file (names.dat) lines 1 to 8. End of file on lines 5
// to 8 keeps the fields; a read error there asks for the input, report and
// plot file names on the console instead.
void ReadControlFile(AnalysisRecord& rec, std::istream& names, Console& console);

// Report header pieces (also written to the console where the run says so).
void WriteBanner(std::ostream& out, const std::string& version_text);
void WriteFileBlock(std::ostream& out, const AnalysisRecord& rec);
void WriteDateBlock(std::ostream& out, const std::tm& when);

// A path split into drive (at most 3 characters), directory, base name and
// extension (with its dot, at most 5 characters); trailing blanks removed.
struct PathParts {
  std::string drive;
  std::string directory;
  std::string base;
  std::string extension;
};
PathParts SplitPath(const std::string& path);

// Sets the unit labels from unit_system (all but the modulus label).
void SetUnitLabels(AnalysisRecord& rec);

}  // namespace korva
