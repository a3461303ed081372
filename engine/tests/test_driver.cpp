// The run driver: entry codes, report header, names.dat, the stop checks,
// failures and the console fallback.
#include "driver.h"
#include "fieldformat.h"
#include "korva_api.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <cmath>
#include <sstream>

namespace korva {
namespace {

using test::InputText;
using test::ScratchDir;

// Gives the Console a fixed clock so the date block in the report can be compared character for
// character. std::tm counts tm_year from 1900 and tm_mon from zero, so the values here must be set
// in those terms.
std::tm FixedTime() {
  std::tm t{};
  t.tm_year = 2026 - 1900;
  t.tm_mon = 2;
  t.tm_mday = 7;
  t.tm_hour = 9;
  t.tm_min = 5;
  t.tm_sec = 3;
  return t;
}

// Collects one run: the code RunAnalysis returns, everything written to the console stream, and
// the report file read back from disk after the run.
struct RunResult {
  std::int32_t status = -1;
  std::string console;
  std::string report;
};

// Runs the driver in the current directory on `rec`.
RunResult RunHere(AnalysisRecord& rec, const std::string& console_input = "") {
  // Console output goes to a string, and console input comes from `console_input`, which answers
  // any prompt the driver raises.
  std::ostringstream out;
  std::istringstream in(console_input);
  Console console{out, in, FixedTime};
  RunResult result;
  result.status = RunAnalysis(rec, console);
  result.console = out.str();
  // The report is read from pile.rpt in the current directory, the report name these tests place
  // in names.dat. It is read even when the run stops early, so failure tests can check which
  // message reached the report.
  result.report = test::ReadFile("pile.rpt");
  return result;
}

// Writes the input, an empty CPT profile and names.dat, then runs.
RunResult RunInput(const InputText& input, AnalysisRecord& rec) {
  test::WritePileFiles(input);
  // Because the files are rewritten on each call, a test can change `input` and call this again in
  // the same ScratchDir.
  return RunHere(rec);
}

// The rule line is five spaces followed by 73 '=' characters, the width of the report's framed
// blocks.
const std::string kRule = "     " + std::string(73, '=');
// The expected banner has eleven lines, ending in two empty lines. The same lines are checked at
// the start of both the report and the console, so both outputs must print the banner identically.
const std::string kBanner[] = {
    kRule,
    "",
    std::string(20, ' ') + "  KORVA for Windows, Version 2.1-test    ",
    "",
    std::string(20, ' ') + "   A Program for Analyzing the Axial Capacity ",
    std::string(20, ' ') + "   and Short-term Settlement of Driven Piles ",
    std::string(20, ' ') + "             under Axial Loading. ",
    "",
    kRule,
    "",
    "",
};

// Of the pairs tried, only (9, 10) gives 1. Every other pair gives 2, including one with a
// negative first argument.
TEST(Driver, EntryCodes) {
  EXPECT_EQ(IKORVA(8, 11), 2);
  EXPECT_EQ(IKORVA(9, 10), 1);
  EXPECT_EQ(IKORVA(8, 10), 2);
  EXPECT_EQ(IKORVA(-9, 11), 2);
}

// The report header is the banner, then the file block, then the time-and-date block. It is
// compared line by line against the output, so any change in spacing fails the test.
TEST(Driver, ReportHeaderCharacterForCharacter) {
  ScratchDir dir;
  AnalysisRecord rec;
  RunResult r = RunInput(InputText(), rec);
  ASSERT_EQ(r.status, 0) << r.console;
  std::vector<std::string> lines = test::Lines(r.report);
  std::vector<std::string> expected(std::begin(kBanner), std::end(kBanner));
  // The names appear as the file block writes them, so pile.dat is shown as pile.datd. The path
  // line is empty because the names carry no drive or directory.
  expected.insert(expected.end(), {
      "     Path to file locations      : ",
      "     Name of input data file     : pile.datd",
      "     Name of output file         : pile.rpto",
      "     Name of plot output file    : pile.pltp",
      "",
      "     -------------------------------------------------------------------------",
      "                          Time and Date of Analysis",
      "     -------------------------------------------------------------------------",
      "",
      "               Date:  March 07, 2026     Time:  09:05:03",
  });
  // Requiring more lines than the header makes the slice on the next line valid, and it leaves
  // room for the input echo that follows.
  ASSERT_GT(lines.size(), expected.size());
  EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + expected.size()), expected);
  // The input echo follows, then the result banner.
  const std::vector<std::string> result = {"", "", "", "1", "          **********************",
                                           "          * COMPUTATION RESULT *",
                                           "          **********************"};
  // The input-echo marker must sit five lines after the header. That pins the gap between the date
  // block and the echo.
  const auto echo = std::find(lines.begin(), lines.end(), "          * INPUT INFORMATION *");
  // std::search finds the result banner as one unbroken run: three empty lines, a "1" line, then
  // the starred title.
  const auto banner = std::search(lines.begin(), lines.end(), result.begin(), result.end());
  EXPECT_EQ(echo - lines.begin(), static_cast<long>(expected.size()) + 5);
  // If the banner were missing, `banner` would equal end(). The second test rules that out, so the
  // first test is a real ordering check.
  EXPECT_TRUE(echo < banner && banner != lines.end());
  // The console shows the banner, then the progress line.
  std::vector<std::string> console = test::Lines(r.console);
  // The guard keeps std::equal over the eleven banner lines from reading past the end of a short
  // console capture.
  ASSERT_GE(console.size(), 14u);
  EXPECT_TRUE(std::equal(std::begin(kBanner), std::end(kBanner), console.begin()));
  EXPECT_EQ(console.back(), "         COMPUTATION IS PROCEEDING........");
  // The default InputText uses English units, so lengths are labelled "FT." and unit weights
  // "LB/FT^3". It gives 100 segments.
  EXPECT_EQ(rec.length_unit_label, "FT.");
  EXPECT_EQ(rec.unit_weight_label, "LB/FT^3");
  EXPECT_EQ(rec.segment_count, 100);
}

// SplitPath yields a drive only for a letter followed by a colon. The directory keeps its trailing
// separator, of either slash kind. The extension starts at the last dot, and trailing spaces are
// dropped. An extension is cut to the dot plus four characters, so ".abcdd" splits as ".abcd".
// "p.x.y" gives base "p.x" and extension ".y". An empty path gives four empty parts.
TEST(Driver, PathSplit) {
  struct Case { const char* path; const char* drive; const char* dir; const char* base; const char* ext; };
  const Case cases[] = {
      {"C:\\jobs\\pile1.abcdd", "C:", "\\jobs\\", "pile1", ".abcd"},
      {"/home/eng/jobs/pile1.dat  ", "", "/home/eng/jobs/", "pile1", ".dat"},
      {"d:relative.in", "d:", "", "relative", ".in"},
      {"C:/mixed\\dirs/p.x.y", "C:", "/mixed\\dirs/", "p.x", ".y"},
      {"noext", "", "", "noext", ""},
      {"", "", "", "", ""},
  };
  for (const Case& c : cases) {
    PathParts p = SplitPath(c.path);
    EXPECT_EQ(p.drive, c.drive) << c.path;
    EXPECT_EQ(p.directory, c.dir) << c.path;
    EXPECT_EQ(p.base, c.base) << c.path;
    EXPECT_EQ(p.extension, c.ext) << c.path;
  }
  // WriteFileBlock prints the drive and directory of the input path once, then the name of each of
  // the three files. The directories of the other files are not printed, so the plot file's
  // "/tmp/out/" does not appear.
  AnalysisRecord rec;
  rec.input_path = "C:\\jobs\\pile1.abcdd";
  rec.report_path = "C:\\jobs\\pile1.abcdo";
  rec.plot_path = "/tmp/out/pile1.plot";
  std::ostringstream out;
  WriteFileBlock(out, rec);
  EXPECT_EQ(out.str(),
            "     Path to file locations      : C:\\jobs\\\n"
            "     Name of input data file     : pile1.abcdd\n"
            "     Name of output file         : pile1.abcdo\n"
            "     Name of plot output file    : pile1.plotp\n"
            "\n");
}

// Month 11 is the twelfth month because tm_mon counts from zero. A minute of 0 must print as "00",
// which shows that each clock field is padded with zeros to two digits.
TEST(Driver, DateBlockPadsWithZeros) {
  std::tm t = FixedTime();
  t.tm_mon = 11;
  t.tm_mday = 31;
  t.tm_hour = 23;
  t.tm_min = 0;
  t.tm_sec = 59;
  std::ostringstream out;
  WriteDateBlock(out, t);
  EXPECT_EQ(test::Lines(out.str()).back(), "               Date:  December 31, 2026     Time:  23:00:59");
}

// With only four lines in names.dat, the fourth line is kept as control_item4. No report file is
// named, so the run fails. Paths are fixed-width fields of 255 characters padded with spaces. The
// input path holds "ucheck", and the other paths are blank.
TEST(Driver, NamesDatOfFourLines) {
  ScratchDir dir;
  test::WriteFile("names.dat", "v\nl2\nl3\nword\n");
  AnalysisRecord rec;
  RunResult r = RunHere(rec);
  EXPECT_EQ(r.status, kStatusFailed);
  EXPECT_EQ(rec.input_path, "ucheck" + std::string(249, ' '));
  EXPECT_EQ(rec.report_path, std::string(255, ' '));
  EXPECT_EQ(rec.plot_path, std::string(255, ' '));
  EXPECT_EQ(rec.cpt_path, std::string(255, ' '));
  EXPECT_EQ(rec.control_item4, "word");
  EXPECT_NE(r.console.find("NO REPORT FILE IS NAMED IN names.dat"), std::string::npos) << r.console;
  // The failed run must not create a file from the placeholder input name.
  EXPECT_FALSE(std::filesystem::exists("ucheck"));
}

// The required depth is the embedded length plus two diameters: 60 ft + 2 × 24 in / 12 = 64 ft. A
// deepest profile depth exactly equal to it is accepted, so the stop fires only when the
// requirement is strictly greater.
TEST(Driver, RequiredSoilDepthIsStrictlyGreater) {
  // 60 ft of 24 in. pipe: embedded length plus two diameters is 64 ft.
  ScratchDir dir;
  InputText input;
  input.lines[8] = "64 0";
  AnalysisRecord rec;
  RunResult r = RunInput(input, rec);
  EXPECT_EQ(r.status, 0);
  EXPECT_DOUBLE_EQ(rec.required_soil_depth, 64.0);
  EXPECT_EQ(r.report.find("COMPUTATION DOES NOT PROCEED"), std::string::npos);

  // Falling short by 0.01 ft stops the run with status 1. The console and the report give the stop
  // in different words, and the report states both depths.
  input.lines[8] = "63.99 0";
  input.lines[13] = "63 2 0 50 0 0";  // last profile point above the required depth too
  r = RunInput(input, rec);
  // This stop returns 1, not the failure code of input errors, and it prints no input-error
  // banner.
  EXPECT_EQ(r.status, 1);
  std::vector<std::string> console = test::Lines(r.console);
  const std::vector<std::string> console_tail = {
      "", "", "",
      "          COMPUTATION DOES NOT PROCEED BECAUSE NO SOIL INFORMATION",
      "          WAS PROVIDED AT THE DEPTH      64.00 FT.",
      "          PLEASE NOTE THAT SOIL SHOULD EXTEND AT LEAST THE ",
      "           PILE LENGTH PLUS TWO PILE DIAMETERS"};
  ASSERT_GE(console.size(), console_tail.size());
  EXPECT_EQ(std::vector<std::string>(console.end() - console_tail.size(), console.end()), console_tail);
  std::vector<std::string> report = test::Lines(r.report);
  const std::vector<std::string> report_tail = {
      "", "",
      "          COMPUTATION DOES NOT PROCEED BECAUSE THE DEEPEST SOIL PROFILE   63.99 FT.",
      "          IS LESS THAN PILE EMBEDDED LENGTH PLUS TWO TIMES THE PILE DIAMETER      64.00 FT."};
  EXPECT_EQ(std::vector<std::string>(report.end() - report_tail.size(), report.end()), report_tail);

  // Only the last profile point too shallow: console warning, the run goes on.
  input.lines[8] = "100 0";
  r = RunInput(input, rec);
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.console.find("NO SOIL INFORMATION"), std::string::npos);
  EXPECT_NE(r.console.find("COMPUTATION IS PROCEEDING"), std::string::npos);
}

// In SI units the diameter is in millimetres, so it is divided by 1000. The embedded length is 20
// − 2 = 18 m, and vertical depth is measured along a 10 degree batter. That gives 18 cos 10° + 2 ×
// 0.61 ≈ 17.73 + 1.22 = 18.95 m.
TEST(Driver, SiBatteredRequiredDepth) {
  ScratchDir dir;
  InputText input;
  input.lines[3] = "2 5 3 0";
  input.lines[4] = "0 0 610 590 200000000 20 2";
  input.lines[5] = "0 0 10";
  input.lines[8] = "30 0";
  AnalysisRecord rec;
  RunResult r = RunInput(input, rec);
  EXPECT_EQ(r.status, 0) << r.console;
  // The angle is built from the single-precision value of pi widened to double. This reproduces
  // the driver's conversion, so that EXPECT_DOUBLE_EQ can hold exactly.
  const double batter = 10.0 * static_cast<double>(3.1415927f) / 180.0;
  EXPECT_DOUBLE_EQ(rec.required_soil_depth, 18.0 * std::cos(batter) + 2.0 * 610.0 / 1000.0);
  // The SI labels are padded with trailing spaces to fixed widths, three characters or seven, and
  // the test compares the padding too.
  EXPECT_EQ(rec.length_unit_label, "M. ");
  EXPECT_EQ(rec.force_unit_label, "KN.");
  EXPECT_EQ(rec.unit_weight_label, "KN/M^3 ");
  EXPECT_EQ(rec.area_unit_label, "M2 ");
}

// The segment count is the depth divided by the increment. 100 / 0.2 = 500 is the largest count
// accepted, and 100.2 / 0.2 = 501 stops the run with status 1.
TEST(Driver, SegmentLimit) {
  ScratchDir dir;
  InputText input;
  input.lines[6] = "0 0.2 1 0 4 0 0";
  input.lines[8] = "100 0";  // 500 segments of 0.2 ft
  AnalysisRecord rec;
  RunResult r = RunInput(input, rec);
  EXPECT_EQ(r.status, 0) << r.console;
  EXPECT_EQ(rec.segment_count, 500);

  input.lines[8] = "100.2 0";  // 501
  r = RunInput(input, rec);
  EXPECT_EQ(r.status, 1);
  const std::vector<std::string> message = {
      "", "",
      " YOUR NUMBERS OF SEGMENT  501 IS LARGER THAN",
      " DEFAULT VALUE 500. YOU MIGHT WANT TO CHANGE THE LENGTH OF ",
      " SEGMENT OR CONSULT VARDEN, INC. FOR CHANGING THE DEFAULT VALUE"};
  std::vector<std::string> console = test::Lines(r.console);
  std::vector<std::string> report = test::Lines(r.report);
  // The same three-line message ends both the console and the report, so the stop is written to
  // both outputs.
  EXPECT_EQ(std::vector<std::string>(console.end() - message.size(), console.end()), message);
  EXPECT_EQ(std::vector<std::string>(report.end() - message.size(), report.end()), message);
}

// A steep battered pile whose nodes just fit the tables runs to its tip:
// 70 degrees, 100 ft along the axis in steps of 0.1 ft gives 1001 nodes
// over 400 segments, and the last row is the tip.
TEST(Driver, SteepBatteredPileReachesItsTip) {
  ScratchDir dir;
  InputText input;
  input.lines[3] = "1 100 3 0";
  input.lines[4] = "0 0 24 23 29000000 100 0";
  input.lines[5] = "0 0 70";
  input.lines[6] = "0 0.1 1 0 4 0 0";
  input.lines[8] = "40 0";
  input.lines[13] = "40 2 0 50 0 0";
  AnalysisRecord rec;
  RunResult r = RunInput(input, rec);
  ASSERT_EQ(r.status, 0) << r.console;
  EXPECT_EQ(rec.segment_count, 400);
  EXPECT_EQ(rec.node_count, 1001);
  const std::vector<std::string> report = test::Lines(r.report);
  // The API table is found by its centred title line. The tip row is located by a fixed offset
  // from the title, not by searching.
  const auto api = std::find(report.begin(), report.end(), std::string(28, ' ') + "*  API RP-2A (2010)  *");
  ASSERT_NE(api, report.end());
  // Rows at 0, 10, ..., 100 ft along the axis; the tip lies 100 cos(70) ft deep.
  // Title, stars, two empty lines and three heading lines come first.
  ASSERT_GT(report.end() - api, 18);
  // Counting from the title line, the stars line, two empty lines and three headings come first.
  // Then come eleven rows at 0, 10, …, 100 ft, so the tip row is the seventeenth line after the
  // title. Its depth is 100 cos 70° ≈ 34.20 ft.
  const std::string tip = *(api + 17);
  EXPECT_EQ(tip.substr(0, 31), std::string(12, ' ') + "100.00" + std::string(8, ' ') + "34.20") << tip;
  EXPECT_TRUE((api + 18)->empty());
}

// Load transfer from a CPT-based method that is not computed (no CPT profile
// in use): the section says so instead of solving curves of zeros, the
// console says so too, and the plot data file ends after the capacity rows.
TEST(Driver, LoadTransferFromAMethodWithoutValuesIsSkipped) {
  ScratchDir dir;
  // The CPT profile has a header of "1 2" followed by two depth and qc pairs. It is written again
  // before every run, because WritePileFiles leaves an empty profile.
  const std::string cpt_profile = "1 2\n0 40000\n100 120000\n";
  struct Case {
    const char* name;
    const char* record7;
    const char* record8;
    const char* method;
  } cases[] = {
      {"NGI without CPT data", "0 1 1 0 6 0 0", "0 0 0 1 0 1 0 0 0", "NGI"},
      {"UWA, CPT data, no CPT method selected", "0 1 1 0 9 1 0", "0 0 0 1 0 0 0 0 0", "UWA"},
  };
  // One AnalysisRecord is reused across all runs. Values left from the earlier run are therefore
  // still present, and the driver must choose to skip rather than use them.
  AnalysisRecord rec;
  for (const Case& c : cases) {
    // The same engine first runs the method with its CPT profile, so that
    // its values of that run are there to be (wrongly) reused.
    InputText input;
    // The first run of each case sets method code 9 in record 7 with CPT data flagged. Record 8
    // turns the CPT-based methods on, so load-settlement curves are produced.
    input.lines[6] = "0 1 1 0 9 1 0";
    input.lines[7] = "0 0 0 1 0 1 1 1 1";
    test::WritePileFiles(input);
    test::WriteFile("pile.cpt", cpt_profile);
    RunResult before = RunHere(rec);
    ASSERT_EQ(before.status, 0) << before.console;
    ASSERT_NE(before.report.find("LOAD VERSUS SETTLEMENT CURVE"), std::string::npos);

    input.lines[6] = c.record7;
    input.lines[7] = c.record8;
    test::WritePileFiles(input);
    test::WriteFile("pile.cpt", cpt_profile);
    RunResult r = RunHere(rec);
    ASSERT_EQ(r.status, 0) << c.name << r.console;
    EXPECT_EQ(rec.load_settlement_skipped, 1) << c.name;
    const std::vector<std::string> note = {
        "     THE LOAD-TRANSFER METHOD OF RECORD 7 (" + std::string(c.method) + ") HAS NO VALUES IN THIS RUN:",
        "     THE CPT-BASED METHODS ARE COMPUTED ONLY WITH A CPT PROFILE IN USE",
        "     (CPT DATA SUPPLIED IN RECORD 7 AND A CPT-BASED METHOD SELECTED IN RECORD 8).",
        "     THE LOAD-DISTRIBUTION AND LOAD-SETTLEMENT SECTION IS SKIPPED."};
    const std::vector<std::string> report = test::Lines(r.report);
    ASSERT_GE(report.size(), note.size());
    EXPECT_EQ(std::vector<std::string>(report.end() - note.size(), report.end()), note) << c.name;
    // The section title is still printed, followed by the note explaining the skip, and no curve.
    EXPECT_NE(r.report.find("* COMPUTE LOAD-DISTRIBUTION AND LOAD-SETTLEMENT *"), std::string::npos);
    EXPECT_EQ(r.report.find("LOAD VERSUS SETTLEMENT CURVE"), std::string::npos) << c.name;
    EXPECT_NE(r.console.find("THE LOAD-SETTLEMENT SECTION IS SKIPPED"), std::string::npos) << r.console;
    // Plot: the header (one API table of 13 rows) and the rows, nothing more.
    const std::vector<std::string> plot = test::Lines(test::ReadFile("pile.plt"));
    // The plot file holds one header line and the 13 capacity rows of the API table. The header's
    // last field is the method code of record 7, 6 for NGI and 9 for UWA.
    ASSERT_EQ(plot.size(), 1u + 13) << c.name;
    EXPECT_EQ(plot[0], std::string(" 1 13 1 ") + (c.method[0] == 'N' ? "6" : "9"));
  }
  // A run whose method has values writes the section again.
  InputText input;
  test::WritePileFiles(input);
  RunResult r = RunHere(rec);
  EXPECT_EQ(rec.load_settlement_skipped, 0);
  EXPECT_NE(r.report.find("LOAD VERSUS SETTLEMENT CURVE"), std::string::npos);
  EXPECT_EQ(r.console.find("SKIPPED"), std::string::npos);
}

// The record is reused, so a field that the input skips keeps what the earlier run stored in it.
TEST(Driver, SkippedFieldsKeepThePreviousRun) {
  ScratchDir dir;
  InputText input;
  input.lines[16] = "1 0.7";
  AnalysisRecord rec;
  ASSERT_EQ(RunInput(input, rec).status, 0);
  // An exact comparison works here because the parsed "0.7" and the literal 0.7 are the same
  // double.
  EXPECT_EQ(rec.tension_reduction, 0.7);
  EXPECT_EQ(rec.tension_loading, 1);
  // A slash leaves tension_loading; the run's own default resets the factor.
  input.lines[16] = "/";
  // An empty field between two commas skips the length increment. The increment stays at 1.0
  // rather than being read as zero.
  input.lines[6] = "0,,1 0 4 0 0";  // empty length increment keeps 1.0
  ASSERT_EQ(RunInput(input, rec).status, 0);
  EXPECT_EQ(rec.tension_loading, 1);
  EXPECT_EQ(rec.tension_reduction, 1.0);
  EXPECT_EQ(rec.length_increment, 1.0);
}

// Each case writes its own files into a fresh directory and expects the failure code and the
// input-error banner on the console. When a report is open, the case expects the same message in
// the report as well.
TEST(Driver, FailuresStopWithStatus3) {
  struct Case {
    const char* name;
    std::string names;     // names.dat ("" = none)
    bool write_input;
    bool write_cpt;
    std::string input_text;
    std::string cpt_text;
    const char* expected;  // in the console (and in the report when one is open)
    bool report_open;
  };
  // These are the standard names.dat contents, used by every case that is not testing names.dat
  // itself.
  const std::string names = test::NamesDat("pile.dat", "pile.rpt", "pile.plt", "pile.cpt");
  InputText letters;
  // A letter O stands where record 8 needs an integer.
  letters.lines[7] = "0 0 0 1 0 0 0 O 0";
  InputText short_file;
  // Cutting the input to 18 lines makes the file end before record 14 is read.
  short_file.lines.resize(18);
  InputText zero_step;
  // A length increment of zero would make the segment count a division by zero, so it must be
  // rejected.
  zero_step.lines[6] = "0 0 1 0 4 0 0";
  // Negative counts: each would index its table below the first entry (a
  // layer count of -100000000 used to crash the host process).
  auto with_line = [](int line, const char* text) {
    InputText input;
    input.lines[line] = text;
    return input.str();
  };
  // Sets a flag line to 1 and inserts a count line after it, so the parser reads that count as the
  // size of the table the flag enables.
  auto with_table = [](int flag_line, const char* count) {
    InputText input;
    input.lines[flag_line] = "1";
    input.lines.insert(input.lines.begin() + flag_line + 1, count);
    return input.str();
  };
  // Geometry that cannot be analysed: nothing below ground, a batter of 90
  // degrees or more, and a battered pile with more nodes than the tables
  // hold (70 degrees, 100 ft along the axis in steps of 0.09 ft: 1112 nodes
  // over 445 segments).
  InputText steep;
  // 100 / 0.09 ≈ 1111.1 steps, so 1112 nodes are needed, which is more than the limit of 1001.
  steep.lines[4] = "0 0 24 23 29000000 100 0";
  steep.lines[5] = "0 0 70";
  steep.lines[6] = "0 0.09 1 0 4 0 0";
  steep.lines[8] = "40 0";
  const Case cases[] = {
      {"no names.dat", "", true, true, InputText().str(), "0 0\n",
       "THE CONTROL FILE DOES NOT EXIST OR CANNOT BE OPENED", false},
      {"names.dat too short", "v\nl2\n", true, true, InputText().str(), "0 0\n",
       "RECORD  : LINE 3", false},
      {"report over input", test::NamesDat("pile.dat", "pile.dat", "pile.plt", "pile.cpt"), true, true,
       InputText().str(), "0 0\n", "THE SAME FILE IS NAMED FOR INPUT AND FOR OUTPUT IN names.dat", false},
      {"plot over cpt", test::NamesDat("pile.dat", "pile.rpt", "pile.cpt", "pile.cpt"), true, true,
       InputText().str(), "0 0\n", "THE SAME FILE IS NAMED FOR INPUT AND FOR OUTPUT IN names.dat", false},
      {"missing input", names, false, true, "", "0 0\n",
       "THE INPUT DATA FILE DOES NOT EXIST OR CANNOT BE OPENED", true},
      {"missing cpt", names, true, false, InputText().str(), "",
       "THE CPT DATA FILE DOES NOT EXIST OR CANNOT BE OPENED", true},
      {"letters", names, true, true, letters.str(), "0 0\n",
       "     FILE    : pile.dat\n     RECORD  : RECORD 8\n     LINE    : 8\n"
       "     PROBLEM : AN INTEGER WAS EXPECTED BUT \"O\" WAS FOUND", true},
      // Bytes that are not text reach neither the console nor the report raw.
      {"binary bytes", names, true, true, with_line(7, std::string("0 0 0 1 0 0 0 \x01\x1b[2J\xff 0", 20).c_str()),
       "0 0\n", "     PROBLEM : AN INTEGER WAS EXPECTED BUT \"\\x01\\x1B[2J\\xFF\" WAS FOUND", true},
      {"premature end", names, true, true, short_file.str(), "0 0\n",
       "     RECORD  : RECORD 14\n     PROBLEM : THE FILE ENDS AFTER LINE 18, BEFORE THIS RECORD", true},
      {"empty cpt", names, true, true, InputText().str(), "",
       "     FILE    : pile.cpt\n     RECORD  : RECORD 1\n", true},
      {"cpt overflow", names, true, true, InputText().str(), "0 1001\n",
       "THE NUMBER OF CPT POINTS IS 1001; AT MOST 1000 ARE ALLOWED", true},
      {"zero increment", names, true, true, zero_step.str(), "0 0\n",
       "THE LENGTH INCREMENT MUST BE GREATER THAN 0", true},
      {"layer count -1", names, true, true, with_line(3, "1 5 -1 0"), "0 0\n",
       "     RECORD  : RECORD 4\n     LINE    : 4\n"
       "     PROBLEM : THE NUMBER OF SOIL PROFILE POINTS IS -1; FROM 0 TO 80 ARE ALLOWED", true},
      {"layer count -100000000", names, true, true, with_line(3, "1 5 -100000000 0"), "0 0\n",
       "THE NUMBER OF SOIL PROFILE POINTS IS -100000000; FROM 0 TO 80 ARE ALLOWED", true},
      {"t-z depths -1", names, true, true, with_table(15, "-1"), "0 0\n",
       "THE NUMBER OF T-Z OUTPUT DEPTHS IS -1; FROM 0 TO 100 ARE ALLOWED", true},
      {"area points -1", names, true, true, with_line(18, "-1 2"), "0 0\n",
       "THE NUMBER OF AREA POINTS IS -1; FROM 0 TO 100 ARE ALLOWED", true},
      {"multiplier rows -2", names, true, true, with_table(20, "-2"), "0 0\n",
       "THE NUMBER OF MULTIPLIER ROWS IS -2; FROM 0 TO 100 ARE ALLOWED", true},
      {"tip movements -1", names, true, true, with_table(21, "-1"), "0 0\n",
       "THE NUMBER OF TIP MOVEMENTS IS -1; FROM 0 TO 100 ARE ALLOWED", true},
      {"cpt points -1", names, true, true, InputText().str(), "0 -1\n",
       "THE NUMBER OF CPT POINTS IS -1; FROM 0 TO 1000 ARE ALLOWED", true},
      {"stickup as long as the pile", names, true, true, with_line(4, "0 0 24 23 29000000 60 60"), "0 0\n",
       "     RECORD  : RECORD 5\n"
       "     PROBLEM : THE EMBEDDED LENGTH (TOTAL LENGTH LESS STICKUP LENGTH) MUST BE GREATER THAN 0", true},
      {"stickup longer than the pile", names, true, true, with_line(4, "0 0 24 23 29000000 60 3E9"), "0 0\n",
       "THE EMBEDDED LENGTH (TOTAL LENGTH LESS STICKUP LENGTH) MUST BE GREATER THAN 0", true},
      {"batter 90", names, true, true, with_line(5, "0 0 90"), "0 0\n",
       "     RECORD  : RECORD 6\n     PROBLEM : THE BATTER ANGLE MUST LIE BETWEEN -90 AND 90 DEGREES", true},
      {"batter -120", names, true, true, with_line(5, "0 0 -120"), "0 0\n",
       "THE BATTER ANGLE MUST LIE BETWEEN -90 AND 90 DEGREES", true},
      {"nodes beyond the tables", names, true, true, steep.str(), "0 0\n",
       "     RECORD  : RECORD 7\n     PROBLEM : THE PILE NEEDS 1112 CAPACITY NODES (EMBEDDED LENGTH / "
       "LENGTH INCREMENT + 1); AT MOST 1001 ARE ALLOWED", true},
  };
  // A fresh ScratchDir per case keeps files from one case out of the next.
  for (const Case& c : cases) {
    ScratchDir dir;
    // An empty names string means that names.dat is not written at all.
    if (!c.names.empty()) test::WriteFile("names.dat", c.names);
    if (c.write_input) test::WriteFile("pile.dat", c.input_text);
    if (c.write_cpt) test::WriteFile("pile.cpt", c.cpt_text);
    AnalysisRecord rec;
    RunResult r = RunHere(rec);
    EXPECT_EQ(r.status, kStatusFailed) << c.name;
    EXPECT_NE(r.console.find(" *** KORVA RUN STOPPED BY AN INPUT ERROR"), std::string::npos) << c.name;
    // Cases that test a bounds check also pin the allowed range in the message, so any change to a
    // table limit must update these strings.
    EXPECT_NE(r.console.find(c.expected), std::string::npos) << c.name << "\n" << r.console;
    if (c.report_open) {
      EXPECT_NE(r.report.find(c.expected), std::string::npos) << c.name << "\n" << r.report;
    }
    // Missing files are reported, never created; inputs are never overwritten.
    if (c.write_input) {
      EXPECT_EQ(test::ReadFile("pile.dat"), c.input_text) << c.name;
    }
    // Both existence checks run for every case, so a run that creates a missing input file fails
    // even when its message is right.
    EXPECT_EQ(std::filesystem::exists("pile.dat"), c.write_input) << c.name;
    EXPECT_EQ(std::filesystem::exists("pile.cpt"), c.write_cpt) << c.name;
  }
}

// Serves `text`, then fails like a device error.
class FailingBuffer : public std::streambuf {
 public:
  // setg exposes the whole string as already-buffered input. underflow is called only after all of
  // it has been read, so the text is served and the next read throws. An istream catches that
  // exception and sets badbit, unless its exception mask asks for a rethrow.
  explicit FailingBuffer(std::string text) : text_(std::move(text)) {
    setg(text_.data(), text_.data(), text_.data() + text_.size());
  }

 protected:
  int_type underflow() override { throw std::ios_base::failure("device error"); }

 private:
  // This string owns the characters that the get pointers refer to. It is initialised before the
  // constructor body calls setg, and it must live as long as the buffer.
  std::string text_;
};

// names.dat yields five lines and then a read error. The driver must then prompt for the input,
// output and plot names in that order, and read each from the console. The name read from the file
// before the error is replaced, and the CPT path keeps its earlier value.
TEST(Driver, ConsoleFallbackOnReadError) {
  FailingBuffer buffer("v\nl2\nl3\nw\nin.dat\n");
  std::istream names(&buffer);
  std::ostringstream out;
  std::istringstream in("typed.dat\ntyped.rpt\ntyped.plt\n");
  Console console{out, in, FixedTime};
  AnalysisRecord rec;
  rec.cpt_path = "kept.cpt";
  ReadControlFile(rec, names, console);
  // Paths are stored as fixed-width fields padded with spaces, so they are trimmed before
  // comparison.
  EXPECT_EQ(fmt::TrimRight(rec.input_path), "typed.dat");
  EXPECT_EQ(fmt::TrimRight(rec.report_path), "typed.rpt");
  EXPECT_EQ(fmt::TrimRight(rec.plot_path), "typed.plt");
  EXPECT_EQ(rec.cpt_path, "kept.cpt");
  // Each prompt is two empty lines, the request, then " ENTER >" on its own line. The exact text
  // of all three is checked.
  const std::string prompt = "\n\n       ENTER A FILE NAME FOR YOUR INPUT FILE.\n ENTER >\n"
                             "\n\n       ENTER A FILE NAME FOR YOUR OUTPUT FILE.\n ENTER >\n"
                             "\n\n       ENTER A FILE NAME FOR YOUR GRAPHIC DATA FILE.\n ENTER >\n";
  EXPECT_EQ(out.str(), prompt);
}

// Reaching the end of names.dat is not a read error. The driver does not prompt, and the paths
// preset in the record are used as they are.
TEST(Driver, ConsoleFallbackIsNotUsedAtEndOfFile) {
  // A names.dat of five lines: lines 6 to 8 keep what they held.
  ScratchDir dir;
  InputText input;
  test::WriteFile("pile.dat", input.str());
  test::WriteFile("pile.cpt", "0 0\n");
  AnalysisRecord rec;
  rec.report_path = "pile.rpt";
  rec.plot_path = "pile.plt";
  rec.cpt_path = "pile.cpt";
  test::WriteFile("names.dat", "v\nl2\nl3\nw\npile.dat\n");
  // The console input is offered but must stay unread. The absence of the prompt text confirms the
  // fallback did not run.
  RunResult r = RunHere(rec, "should-not-be-read\n");
  EXPECT_EQ(r.status, 0) << r.console;
  EXPECT_EQ(r.console.find("ENTER A FILE NAME"), std::string::npos);
}

}  // namespace
}  // namespace korva
