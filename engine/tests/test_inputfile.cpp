// The input data file and the CPT data file read into the record.
#include "inputfile.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <sstream>

namespace korva {
namespace {

using test::InputText;

// Reads the whole input text through a reader named "pile.dat" into a fresh record. Any InputError
// propagates to the caller.
AnalysisRecord Parse(const InputText& input) {
  AnalysisRecord rec;
  std::istringstream in(input.str());
  TextReader reader(in, "pile.dat");
  ReadInputFile(rec, reader);
  return rec;
}

// Returns the thrown error. If parsing succeeds, the test is marked failed and an empty error is
// returned, so the field checks that follow also fail.
InputError ParseError(const InputText& input) {
  try {
    Parse(input);
  } catch (const InputError& e) {
    return e;
  }
  ADD_FAILURE() << "no error";
  return InputError("", "", 0, "");
}

// `lines` is zero-based. Setting index 15 to 1 and inserting a count of 2 plus two depths after it
// fills the t-z output list.
TEST(InputFile, ReadsEveryRecord) {
  InputText input;
  input.lines[15] = "1";
  input.lines.insert(input.lines.begin() + 16, {"2", "10.5", "40"});
  AnalysisRecord rec = Parse(input);
  // The description is padded to 72 characters, so only its leading part is compared.
  EXPECT_EQ(rec.project_description.size(), 72u);
  EXPECT_EQ(rec.project_description.substr(0, 28), "TEST PILE IN SAND OVER CLAY ");
  EXPECT_EQ(rec.unit_system, 1);
  EXPECT_EQ(rec.printing_increment, 5);
  EXPECT_EQ(rec.layer_count, 3);
  EXPECT_DOUBLE_EQ(rec.outside_diameter, 24.0);
  EXPECT_DOUBLE_EQ(rec.inside_diameter, 23.0);
  EXPECT_DOUBLE_EQ(rec.elastic_modulus, 29000000.0);
  EXPECT_EQ(rec.pile_type, 1);
  EXPECT_EQ(rec.load_transfer_method, 4);
  EXPECT_EQ(rec.method_flags[4], 1);
  EXPECT_EQ(rec.method_flags[1], 0);
  EXPECT_DOUBLE_EQ(rec.soil_bottom_depth, 100.0);
  EXPECT_DOUBLE_EQ(rec.layer_depth[3], 100.0);
  EXPECT_DOUBLE_EQ(rec.undrained_shear_strength[3], 2.0);   // psf to ksf
  EXPECT_DOUBLE_EQ(rec.remolded_shear_strength[3], 1.0);
  EXPECT_DOUBLE_EQ(rec.max_unit_friction[3], 1.5);
  EXPECT_DOUBLE_EQ(rec.max_unit_bearing[3], 90.0);
  EXPECT_EQ(rec.friction_limit_defaulted[3], 0);
  EXPECT_DOUBLE_EQ(rec.plasticity_index[3], 20.0);
  EXPECT_EQ(rec.tz_output_count, 2);
  EXPECT_DOUBLE_EQ(rec.tz_output_depths[1], 10.5);
  EXPECT_DOUBLE_EQ(rec.tz_output_depths[2], 40.0);
  EXPECT_DOUBLE_EQ(rec.tension_reduction, 1.0);
  EXPECT_EQ(rec.cpt_methods_active, 0);
}

// Record 5 needs at least seven values. The eighth and ninth set the elevation output flag and
// ground elevation, and the tenth sets the averaging. In these cases the span is 1.5 times the
// averaging: 2 gives 3.0, 0 gives 0.0, and 1.9 gives averaging 1 with span 1.5. An eleventh value
// leaves averaging 1 even when the tenth is 2, and a slash ends the record early.
TEST(InputFile, Record5Counts) {
  struct Case {
    const char* line;
    int count, averaging;
    double span;
    int elevation_output;
    double ground_elevation;
  };
  const Case cases[] = {
      {"0 0 24 23 29e6 60 0", 7, 1, 1.5, 0, 0.0},
      {"0 0 24 23 29e6 60 0 1 12.5", 9, 1, 1.5, 1, 12.5},
      {"0 0 24 23 29e6 60 0 1 12.5 2", 10, 2, 3.0, 1, 12.5},
      {"0 0 24 23 29e6 60 0 1 12.5 2 7", 11, 1, 1.5, 1, 12.5},
      {"0 0 24 23 29e6 60 0 0 0 1.9", 10, 1, 1.5, 0, 0.0},
      {"0 0 24 23 29e6 60 0 1.7 0 0", 10, 0, 0.0, 1, 0.0},
      {"0,0,24,23,29e6,60,0,0,0,2 / 5 5", 10, 2, 3.0, 0, 0.0},
  };
  // Each case replaces only record 5, at index 4, of the default input.
  for (const Case& c : cases) {
    InputText input;
    input.lines[4] = c.line;
    AnalysisRecord rec = Parse(input);
    EXPECT_EQ(rec.record5_value_count, c.count) << c.line;
    EXPECT_EQ(rec.tip_averaging, c.averaging) << c.line;
    EXPECT_EQ(rec.tip_averaging_span, c.span) << c.line;
    EXPECT_EQ(rec.elevation_output, c.elevation_output) << c.line;
    EXPECT_EQ(rec.ground_elevation, c.ground_elevation) << c.line;
  }

  // Repeats beyond the fiftieth value are counted no further.
  InputText repeats;
  repeats.lines[4] = "0 0 24 23 29e6 60 0";
  while (repeats.lines[4].size() + 9 <= 998) repeats.lines[4] += " 100000*1";
  AnalysisRecord many = Parse(repeats);
  EXPECT_EQ(many.record5_value_count, 50);
  EXPECT_EQ(many.elevation_output, 1);
  EXPECT_EQ(many.ground_elevation, 1.0);
  EXPECT_EQ(many.tip_averaging, 1);

  InputText six;
  six.lines[4] = "0 0 24 23 29e6 60";
  InputError e = ParseError(six);
  EXPECT_EQ(e.record(), "RECORD 5");
  EXPECT_EQ(e.line(), 5);
  EXPECT_EQ(e.problem(), "AT LEAST 7 NUMBERS ARE NEEDED BUT 6 WERE FOUND");
}

// With these inputs, the first value is read as a perimeter and divided by pi rounded to float, so
// 48 gives about 15.28. An English tip area of 144 in^2 is stored as 1.0 while the entered value
// is kept; the SI area of 0.09 is stored unchanged.
TEST(InputFile, PerimeterAndTipArea) {
  InputText english;
  english.lines[4] = "48 144 0 0 4000000 60 0";
  AnalysisRecord rec = Parse(english);
  EXPECT_DOUBLE_EQ(rec.outside_diameter, 48.0 / static_cast<double>(3.1416f));
  EXPECT_EQ(rec.inside_diameter, 0.0);
  EXPECT_DOUBLE_EQ(rec.tip_area, 1.0);  // in^2 kept as ft^2
  EXPECT_DOUBLE_EQ(rec.tip_area_entered, 144.0);

  InputText si = english;
  si.lines[3] = "2 5 3 0";
  si.lines[4] = "1200 0.09 0 0 30000000 20 0";
  rec = Parse(si);
  EXPECT_DOUBLE_EQ(rec.outside_diameter, 1200.0 / static_cast<double>(3.1416f));
  EXPECT_DOUBLE_EQ(rec.tip_area, 0.09);
}

// By default, the enhanced end section runs to just under the 60 length from record 5 and uses the
// pile's 23 inside diameter. Record 6, at index 5, sets both directly.
TEST(InputFile, EnhancedEndSection) {
  InputText input;
  AnalysisRecord rec = Parse(input);
  EXPECT_EQ(rec.enhanced_end_length, 60.0 - static_cast<double>(0.0000001f));
  EXPECT_EQ(rec.enhanced_end_inside_diameter, 23.0);

  input.lines[5] = "5 21 0";
  rec = Parse(input);
  EXPECT_EQ(rec.enhanced_end_length, 5.0);
  EXPECT_EQ(rec.enhanced_end_inside_diameter, 21.0);
}

// Each profile point takes two lines, 10A then 10B, so index 9 and 10 hold point 1 and index 11
// holds point 2's 10A. Point 1's limits come out as 9999999 with both defaulted flags set, while
// point 3's friction limit counts as given.
TEST(InputFile, ProfilePointRules) {
  InputText input;
  // Point 2: unit weight 74.9 fixes the water table; point 3 (50) does not move it.
  input.lines[11] = "30 1 0.8 74.9 34 0";
  input.lines[10] = "0 0 0 25 0 0 0 0 0 1 1 0 0 0";
  AnalysisRecord rec = Parse(input);
  EXPECT_EQ(rec.blow_count[1], 25.0);                 // sand: fourth value is N
  EXPECT_EQ(rec.remolded_shear_strength[1], 0.0);
  EXPECT_EQ(rec.blow_count[3], 0.0);                  // clay keeps its remolded strength
  EXPECT_EQ(rec.max_unit_friction[1], 9999999.0);     // not divided after replacement
  EXPECT_EQ(rec.max_unit_bearing[1], 9999999.0);
  EXPECT_EQ(rec.friction_limit_defaulted[1], 1);
  EXPECT_EQ(rec.bearing_limit_defaulted[1], 1);
  EXPECT_EQ(rec.friction_limit_defaulted[3], 0);
  EXPECT_EQ(rec.water_table_depth, 30.0);

  // SI: z_peak in mm stored in m; the water table threshold is 12 kN/m^3.
  input.lines[3] = "2 5 3 0";
  // In SI, a point-1 unit weight of 11.9 places the water table at that point's depth, 0.
  input.lines[9] = "0 1 0.8 11.9 32 0";
  input.lines[10] = "50 0 0 25 0 0 0 0 0 1 1 0 7.5 0";
  rec = Parse(input);
  EXPECT_EQ(rec.z_peak[1], 0.0075);
  EXPECT_EQ(rec.max_unit_friction[1], 50.0);
  EXPECT_EQ(rec.water_table_depth, 0.0);
  EXPECT_EQ(rec.undrained_shear_strength[3], 2000.0);  // kPa as given
}

// Record 14 (index 18) declares zero area points, so no area rows are read. Record 16's flag and
// row count take indices 20 and 21, and record 17's flag at 22 precedes a count of 2 and two
// movements. The flag on the last line turns on record 18, whose two multipliers are appended.
TEST(InputFile, OptionalTables) {
  // Record 16 with a single row reads no rows: record 17 follows directly.
  InputText input;
  input.lines[18] = "0 3";  // no area rows whatever the option
  input.lines[20] = "1";
  input.lines.insert(input.lines.begin() + 21, "1");
  input.lines[22] = "1";      // record 17 flag
  input.lines.insert(input.lines.begin() + 23, {"2", "0.1", "0.5"});
  input.lines.back() = "1";   // record 18 flag
  input.lines.push_back("1.2 0.8");
  AnalysisRecord rec = Parse(input);
  EXPECT_EQ(rec.area_option, 3);
  EXPECT_EQ(rec.area_point_count, 0);
  EXPECT_EQ(rec.load_transfer_factor_count, 1);
  EXPECT_EQ(rec.tip_movement_count, 2);
  EXPECT_EQ(rec.tip_movement_list[2], 0.5);
  EXPECT_EQ(rec.tip_curve_multipliers[1], 1.2);
  EXPECT_EQ(rec.tip_curve_multipliers[2], 0.8);
}

// Each count is checked against its table size before any rows are read, and the error gives the
// one-based line, c.line + 1. For example, the CPT case supplies only one row after declaring
// 1001, yet reports the limit rather than an early end of file.
TEST(InputFile, CountsBeyondTables) {
  struct Case { int line; const char* text; const char* record; const char* problem; };
  const Case cases[] = {
      {3, "1 5 81 0", "RECORD 4", "THE NUMBER OF SOIL PROFILE POINTS IS 81; AT MOST 80 ARE ALLOWED"},
      {18, "101 2", "RECORD 14", "THE NUMBER OF AREA POINTS IS 101; AT MOST 100 ARE ALLOWED"},
  };
  for (const Case& c : cases) {
    InputText input;
    input.lines[c.line] = c.text;
    InputError e = ParseError(input);
    EXPECT_EQ(e.record(), c.record);
    EXPECT_EQ(e.line(), c.line + 1);
    EXPECT_EQ(e.problem(), c.problem);
  }
  InputText rows;
  rows.lines[20] = "1";
  rows.lines.insert(rows.lines.begin() + 21, "101");
  InputError e = ParseError(rows);
  EXPECT_EQ(e.record(), "RECORD 16A");
  EXPECT_EQ(e.problem(), "THE NUMBER OF MULTIPLIER ROWS IS 101; AT MOST 100 ARE ALLOWED");

  AnalysisRecord rec;
  std::istringstream cpt("0 1001\n1 2\n");
  TextReader reader(cpt, "pile.cpt");
  try {
    ReadCptFile(rec, reader);
    ADD_FAILURE() << "no error";
  } catch (const InputError& error) {
    EXPECT_EQ(error.problem(), "THE NUMBER OF CPT POINTS IS 1001; AT MOST 1000 ARE ALLOWED");
  }
}

// Truncating to 14 lines leaves point 3's 10A as the last line, so the missing 10B record is named
// in the error.
TEST(InputFile, MalformedAndShortFiles) {
  InputText letters;
  letters.lines[12] = "0 0 0 thirty 0 0 0 0 0 1 1 0 0 0";
  InputError e = ParseError(letters);
  EXPECT_EQ(e.file(), "pile.dat");
  EXPECT_EQ(e.record(), "RECORD 10B (SOIL PROFILE POINT 2)");
  EXPECT_EQ(e.line(), 13);
  EXPECT_EQ(e.problem(), "A NUMBER WAS EXPECTED BUT \"thirty\" WAS FOUND");

  InputText truncated;
  truncated.lines.resize(14);
  e = ParseError(truncated);
  EXPECT_EQ(e.record(), "RECORD 10B (SOIL PROFILE POINT 3)");
  EXPECT_EQ(e.problem(), "THE FILE ENDS AFTER LINE 14, BEFORE THIS RECORD");
}

// The second value of the first record is the point count. Points are stored from index 1, commas
// separate values, 2.5E3 becomes 2500, and text after a row's two values is ignored.
TEST(InputFile, CptFile) {
  AnalysisRecord rec;
  std::istringstream cpt("7 3\n0 0\n1.5, 2.5E3\n3 4000 extra\n");
  TextReader reader(cpt, "pile.cpt");
  ReadCptFile(rec, reader);
  EXPECT_EQ(rec.cpt_point_count, 3);
  EXPECT_EQ(rec.cpt_profile_depth[2], 1.5);
  EXPECT_EQ(rec.cpt_profile_qc[2], 2500.0);
  EXPECT_EQ(rec.cpt_profile_qc[3], 4000.0);
}

}  // namespace
}  // namespace korva
