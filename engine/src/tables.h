// Capacity tables of the report and the capacity rows of the plot data file.
//
// Every method table prints from the method's slot of the analysis record
// (capacity.h): reported_side_resistance, end_bearing, tip_state,
// ultimate_capacity, plug_length and limited_unit_friction at the nodes.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "record.h"

namespace korva {

// Nodes printed in every table and plot block: node 1, every
// printing_increment-th node after the last printed one, and the last node.
std::vector<int> PrintedNodes(int node_count, int printing_increment);

// One heading line: 5 blanks and a 78-character field in which word k of n is
// centred on position k * s, s = 78 / (n + 1) rounded to the nearest whole.
std::string CentredHeadingLine(const std::vector<std::string>& words);

// A number field of a table row: first column of the report line (1-based)
// and width.
struct HeadingField {
  int start;
  int width;
};

// True when the centring rule puts the centre of every column's slot inside
// that column's number field (fields in column order, one per word).
bool CentringFitsFields(const std::vector<HeadingField>& fields);

// One heading line of the same width as CentredHeadingLine's, with word k
// centred on field k.
std::string FieldHeadingLine(const std::vector<std::string>& words,
                             const std::vector<HeadingField>& fields);

// Title of a method table by current_method (empty for GENERAL and unknown).
std::string MethodTitle(int method);

// True when the table uses the long rows with tip marker and plug length:
// an open-ended pipe pile in compression whose plug state is computed.
bool LongRows(const AnalysisRecord& r);

// Number of capacity tables the plot data file announces: the selected
// methods, the CPT-based ones only when a CPT profile is in use.
int PlotTableCount(const AnalysisRecord& r);

// The plot data file's header record: table count, rows per table,
// unit_system and load_transfer_method.
void WritePlotHeader(const AnalysisRecord& r, int table_count, std::ostream& plot);

// Title box, column headings and rows of one method's table in the report,
// and the same rows in the plot data file.
void PrintCapacityTable(const AnalysisRecord& r, int method, std::ostream& report,
                        std::ostream& plot);

}  // namespace korva
