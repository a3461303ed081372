// The plot data file reader on files the engine wrote, and on damaged ones.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <random>
#include <sstream>

#include "host_support.h"
#include "plotfile.h"
#include "report.h"
#include "run.h"

namespace {

using korva::host_test::Fields;
using korva::host_test::Lines;
using korva::host_test::ReadText;
using korva::host_test::RunExample;
using korva::plot::PlotData;
using korva::plot::PlotFileError;
using korva::plot::ReadPlotData;

// Wraps the text in a stream so the tests can feed ReadPlotData a file held in memory; any
// PlotFileError it throws goes on to the caller.
PlotData Read(const std::string& text) {
  std::istringstream in(text);
  return ReadPlotData(in);
}

// Puts `end` after every line, the last one too, so the text always ends in a line end; with
// "\r\n" it builds a file with the other system's line ends, and an empty vector gives an empty
// string.
std::string Join(const std::vector<std::string>& lines, const char* end = "\n") {
  std::string text;
  for (const std::string& line : lines) text += line + end;
  return text;
}

// The rows of the report's LOAD VERSUS SETTLEMENT table, as numbers.
std::vector<std::vector<double>> ReportSettlementRows(const std::string& report) {
  std::vector<std::vector<double>> rows;
  const std::vector<std::string> lines = Lines(report);
  std::size_t k = 0;
  while (k < lines.size() && lines[k].find("LOAD VERSUS SETTLEMENT CURVE") == std::string::npos) ++k;
  // Skips the title line and the four lines after it, then takes each line of exactly four fields
  // as a row until the first line with another count. If no title is found, k is already at the
  // end, so no rows come back; std::stod throws on a field that is not a number.
  for (k += 5; k < lines.size(); ++k) {
    const std::vector<std::string> fields = Fields(lines[k]);
    if (fields.size() != 4) break;
    std::vector<double> row;
    for (const std::string& f : fields) row.push_back(std::stod(f));
    rows.push_back(row);
  }
  return rows;
}

// The expected shape of one example's plot file: the header's table and row counts, unit system
// and load-transfer method, the counts of listed curves, load steps and requested curves, and
// whether the depths are elevations that fall down each table.
struct EngineCase {
  const char* example;
  int tables, rows, unit_system, load_transfer_method;
  std::size_t listed_curves, steps, requested_curves;
  bool elevation;
};

// A fixture with no state of its own; each instance runs the example named in its case.
class EngineFiles : public ::testing::TestWithParam<EngineCase> {};

TEST_P(EngineFiles, EveryRecordKindMatchesTheHeaderAndTheReport) {
  const EngineCase& c = GetParam();
  const auto& run = RunExample(c.example);
  ASSERT_EQ(run.status, 0) << run.console;
  const PlotData data = korva::plot::ReadPlotFile(run.Plot().string());

  EXPECT_EQ(data.table_count, c.tables);
  EXPECT_EQ(data.rows_per_table, c.rows);
  EXPECT_EQ(data.unit_system, c.unit_system);
  EXPECT_EQ(data.load_transfer_method, c.load_transfer_method);
  ASSERT_EQ(data.tables.size(), static_cast<std::size_t>(c.tables));
  const korva::plot::ReportData report = korva::plot::ReadReportFile(run.Report().string());
  // The two files must hold the same number of capacity tables, so that the tables can be compared
  // pairwise by index below.
  ASSERT_EQ(report.tables.size(), data.tables.size());
  for (std::size_t t = 0; t < data.tables.size(); ++t) {
    const auto& rows = data.tables[t];
    ASSERT_EQ(rows.size(), static_cast<std::size_t>(c.rows));
    ASSERT_EQ(report.tables[t].rows.size(), rows.size());
    for (std::size_t j = 0; j < rows.size(); ++j) {
      EXPECT_DOUBLE_EQ(rows[j].depth, report.tables[t].rows[j].depth);
      EXPECT_DOUBLE_EQ(rows[j].ultimate, report.tables[t].rows[j].ultimate);
      // The tolerance covers the rounding of the three printed values, each kept to one decimal in
      // the file.
      EXPECT_NEAR(rows[j].ultimate, rows[j].skin_friction + rows[j].end_bearing, 0.11);
      if (j > 0) {
        // Comparing the bool with c.elevation tests both ways. With elevations every row must lie
        // below the one before it. Without them no row may, so equal depths are allowed.
        EXPECT_EQ(rows[j].depth < rows[j - 1].depth, c.elevation) << "table " << t << " row " << j;
      }
    }
  }

  EXPECT_TRUE(data.has_load_transfer);
  ASSERT_EQ(data.listed_curves.size(), c.listed_curves);
  for (const auto& curve : data.listed_curves) {
    EXPECT_EQ(curve.transfer.size(), 10u);
    EXPECT_EQ(curve.movement.size(), 10u);
    // Every listed curve starts at zero movement.
    EXPECT_EQ(curve.movement.front(), 0.0);
  }
  ASSERT_EQ(data.tip_curve.size(), 10u);
  EXPECT_EQ(data.tip_curve.front().load, 0.0);
  ASSERT_EQ(data.load_steps.size(), c.steps);
  ASSERT_EQ(data.settlement.size(), c.steps);
  for (const auto& step : data.load_steps) {
    ASSERT_EQ(step.size(), data.load_steps.front().size());
    // The element lines run from the deepest element up to the head's, so the first depth is the
    // largest.
    EXPECT_EQ(step.back().depth, 0.0);  // the last line is the pile head's element
    EXPECT_GT(step.front().depth, step.back().depth);
  }
  // The head's element carries the step's top load (three digits in the
  // element lines, four in the settlement rows).
  for (std::size_t k = 0; k < c.steps; ++k) {
    // The tolerance is relative so that it scales with the load. Rounding to three significant
    // digits changes a value by at most 0.5 %, and 0.6 % covers that; for example, 354.6 printed
    // as 355 is off by about 0.11 %.
    EXPECT_NEAR(data.load_steps[k].back().load, data.settlement[k].top_load,
                0.006 * std::fabs(data.settlement[k].top_load));
  }
  // The near-exact comparison requires the plot file's settlement rows to hold the same values
  // that the report prints in its table.
  const auto report_rows = ReportSettlementRows(ReadText(run.Report()));
  ASSERT_EQ(report_rows.size(), data.settlement.size());
  for (std::size_t k = 0; k < report_rows.size(); ++k) {
    EXPECT_DOUBLE_EQ(data.settlement[k].top_load, report_rows[k][0]);
    EXPECT_DOUBLE_EQ(data.settlement[k].top_movement, report_rows[k][1]);
    EXPECT_DOUBLE_EQ(data.settlement[k].tip_load, report_rows[k][2]);
    EXPECT_DOUBLE_EQ(data.settlement[k].tip_movement, report_rows[k][3]);
  }
  EXPECT_EQ(data.requested_curves.size(), c.requested_curves);
  for (const auto& curve : data.requested_curves) EXPECT_EQ(curve.movement.size(), 10u);
}

// The name generator turns each example's name into the test's name.
INSTANTIATE_TEST_SUITE_P(
    Examples, EngineFiles,
    ::testing::Values(EngineCase{"pipe_sand_clay", 3, 17, 1, 4, 9, 13, 0, false},
                      EngineCase{"cpt_sand_clay_si", 5, 13, 2, 9, 6, 13, 0, false},
                      // Three curves above ground are left out of the file;
                      // eight tip movements of the user's; curves at 10 and
                      // 45 ft asked for (120 ft lies outside the soil).
                      EngineCase{"pipe_stickup_load_transfer", 1, 13, 1, 4, 9, 8, 2, false},
                      EngineCase{"api_battered_pipe_elevation", 1, 11, 1, 4, 6, 13, 0, true}),
    [](const auto& info) { return std::string(info.param.example); });

// The lines of an English run's file: header (line 1), 3 tables of 17 rows
// (2-52), the curve count (53), 9 curves of a header and 10 points
// (54-152), the tip curve (153-162), 13 steps of 17 element lines
// (163-383) and 13 settlement rows (384-396).
const std::vector<std::string>& EnglishLines() {
  // Static, so the example runs once and every test in this file shares its lines. Callers copy
  // the vector before they damage it.
  static const std::vector<std::string> lines = Lines(ReadText(RunExample("pipe_sand_clay").Plot()));
  return lines;
}

// A named edit to the good file's lines. It also gives the 1-based line the reader must blame and
// a fragment that its message must contain.
struct Damage {
  const char* name;
  std::function<void(std::vector<std::string>&)> damage;
  int line;
  const char* message;
};

// Set and Erase take 1-based numbers, as in the line map above. Set uses at(), so a number past
// the end throws out_of_range.
void Set(std::vector<std::string>& lines, int line, const std::string& text) { lines.at(line - 1) = text; }
// Erasing shifts every later line up by one, so later errors are reported one line earlier than
// the map says.
void Erase(std::vector<std::string>& lines, int line) { lines.erase(lines.begin() + (line - 1)); }

TEST(PlotFileReader, NamesTheLineAndWhatWasExpectedInADamagedFile) {
  // The line numbers in the cases rely on the map above EnglishLines, so its total must hold.
  ASSERT_EQ(EnglishLines().size(), 396u);
  const Damage cases[] = {
      {"empty file", [](auto& l) { l.clear(); }, 1, "expected the header of four integers"},
      {"header of three", [](auto& l) { Set(l, 1, " 3 17 1"); }, 1, "expected the header of four integers"},
      {"word in the header", [](auto& l) { Set(l, 1, " 3 17 one 4"); }, 1, "found \" 3 17 one 4\""},
      {"negative count", [](auto& l) { Set(l, 1, " 3 -17 1 4"); }, 1, "counts of 0 or more"},
      // Tables of no rows would take no lines: 10^8 of them fit in 18 bytes.
      {"tables without rows", [](auto& l) { l = {"100000000 0 1 4"}; }, 1,
       "with at least one row in each of the 100000000 tables"},
      {"one table without rows", [](auto& l) { Set(l, 1, " 1 0 1 4"); }, 1, "at least one row"},
      {"cut in a table", [](auto& l) { l.resize(10); }, 11,
       "expected row 10 of 17 of capacity table 1 of 3 (depth, skin friction, end bearing, ultimate capacity, "
       "unit side friction), found the end of the file"},
      {"letters in a row", [](auto& l) { Set(l, 20, "     5.00       4.4       9.5      abc      0.266"); }, 20,
       "row 2 of 17 of capacity table 2 of 3"},
      {"row of four", [](auto& l) { Set(l, 30, "    60.00     312.2      51.9      364.0"); }, 30,
       "row 12 of 17 of capacity table 2"},
      {"more tables than the file has", [](auto& l) { Set(l, 1, " 999999999 999999999 1 4"); }, 53,
       "expected row 52 of 999999999 of capacity table 1"},
      {"curve count not a whole number", [](auto& l) { Set(l, 53, " 9.5"); }, 53,
       "expected the number of t-z curves after the capacity tables"},
      {"curve header", [](auto& l) { Set(l, 54, "            1        ten      0.4167E-01"); }, 54,
       "expected the header of listed t-z curve 1 of 9 (curve number, number of points, depth)"},
      {"a curve point missing", [](auto& l) { Erase(l, 60); }, 64, "expected point 10 of 10 of t-z curve 1"},
      {"more points than the file has",
       [](auto& l) { Set(l, 54, "            1 2000000000      0.4167E-01"); }, 65,
       "expected point 11 of 2000000000 of t-z curve 1"},
      {"tip curve short", [](auto& l) { Erase(l, 162); }, 162, "expected tip curve point 10 of 10"},
      {"element line missing", [](auto& l) { Erase(l, 200); }, 383,
       "220 element lines before this line do not divide into 13 load steps"},
      {"exponent out of range", [](auto& l) { Set(l, 384, "       0.5433E+999      0.2929E-03      0.1E+00      0.1E+00"); },
       384, "expected a load-settlement row"},
      {"text after the last record", [](auto& l) { l.push_back("END OF RUN"); }, 397,
       "found \"END OF RUN\""},
      {"binary bytes", [](auto& l) { Set(l, 100, std::string("\x01\xff\x7f junk", 8)); }, 100,
       "found \"??? junk\""},
  };
  // Each case damages a fresh copy of the cached lines.
  for (const Damage& c : cases) {
    std::vector<std::string> lines = EnglishLines();
    c.damage(lines);
    try {
      Read(Join(lines));
      // Reaching this line means the reader accepted the damaged file.
      ADD_FAILURE() << c.name << ": no error";
    } catch (const PlotFileError& e) {
      EXPECT_EQ(e.line(), c.line) << c.name << ": " << e.what();
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << c.name << ": " << e.what();
      // rfind with position 0 checks that the message begins with "line N: ".
      EXPECT_EQ(std::string(e.what()).rfind("line " + std::to_string(c.line) + ": ", 0), 0u) << e.what();
    }
  }
}

TEST(PlotFileReader, TakesEveryShapeARunCanLeave) {
  const std::vector<std::string>& all = EnglishLines();
  // The undamaged file, kept as the reference for the variants below.
  const PlotData whole = Read(Join(all));

  // Line ends of another system and a blank line at the end.
  const PlotData crlf = Read(Join(all, "\r\n") + "\r\n");
  EXPECT_EQ(crlf.settlement.size(), whole.settlement.size());
  EXPECT_EQ(crlf.listed_curves.size(), whole.listed_curves.size());

  // A load-transfer stage that wrote nothing: the capacity tables alone.
  const std::vector<std::string> tables(all.begin(), all.begin() + 52);
  const PlotData bare = Read(Join(tables));
  EXPECT_EQ(bare.tables.size(), 3u);
  EXPECT_FALSE(bare.has_load_transfer);
  EXPECT_TRUE(bare.settlement.empty());

  // Without the load-settlement section, the curves asked for by depth
  // follow the tables directly.
  std::vector<std::string> requested = tables;
  requested.insert(requested.end(), all.begin() + 52, all.begin() + 64);
  requested[52] = " 1";
  const PlotData only_requested = Read(Join(requested));
  EXPECT_FALSE(only_requested.has_load_transfer);
  ASSERT_EQ(only_requested.requested_curves.size(), 1u);
  EXPECT_EQ(only_requested.requested_curves[0].movement.size(), 10u);

  // A stage that lists no curves and solves no step.
  std::vector<std::string> no_rows = tables;
  no_rows.push_back(" 0");
  no_rows.insert(no_rows.end(), all.begin() + 152, all.begin() + 162);
  const PlotData empty_stage = Read(Join(no_rows));
  EXPECT_TRUE(empty_stage.has_load_transfer);
  EXPECT_TRUE(empty_stage.listed_curves.empty());
  EXPECT_EQ(empty_stage.tip_curve.size(), 10u);
  EXPECT_TRUE(empty_stage.settlement.empty());

  // A value too wide for its field reads as NaN; the rest of the row stays.
  std::vector<std::string> wide = all;
  wide[5] = "  *******       3.0       6.9        9.9      0.177";
  const PlotData starred = Read(Join(wide));
  EXPECT_TRUE(std::isnan(starred.tables[0][4].depth));
  EXPECT_EQ(starred.tables[0][4].ultimate, 9.9);
}

// Covers the exponent written without E, where 0.123+100 means 0.123 × 10^100 = 1.23e99. It also
// covers the fields that must be refused, among them an exponent outside the double range, the
// words nan and inf, and 1+2.
TEST(PlotFileReader, ReadsTheEnginesNumberFields) {
  const struct {
    const char* text;
    double value;  // NaN: asterisks
    bool ok;
  } cases[] = {
      {"543.4", 543.4, true},      {"-0.50", -0.5, true},       {".50", 0.5, true},
      {"-.5", -0.5, true},         {"0.2929E-03", 2.929e-4, true}, {".1234E+02", 12.34, true},
      {"0.123+100", 1.23e99, true}, {"-0.123-100", -1.23e-101, true}, {"*******", NAN, true},
      {"", 0, false},              {"1.2.3", 0, false},          {"12abc", 0, false},
      {"0.1E+999", 0, false},      {"nan", 0, false},            {"inf", 0, false},
      {"1+2", 0, false},
  };
  for (const auto& c : cases) {
    double value = 0;
    EXPECT_EQ(korva::plot::ParseNumberField(c.text, value), c.ok) << c.text;
    if (!c.ok) continue;
    if (std::isnan(c.value)) {
      EXPECT_TRUE(std::isnan(value)) << c.text;
    } else {
      // A relative tolerance, because an absolute one would pass any value near -1.23e-101.
      EXPECT_NEAR(value, c.value, 1e-12 * std::fabs(c.value)) << c.text;
    }
  }
}

// Damage at random (bytes changed, lines dropped or doubled, the file cut
// short): the reader either reads the file or names a line of it, and what
// it read can be summed up and tabled.
TEST(PlotFileReader, NeverFallsOverOnRandomDamage) {
  const std::string whole = Join(EnglishLines());
  const std::string report = ReadText(RunExample("pipe_sand_clay").Report());
  // A fixed seed, so every run applies the same damage and a failure can be repeated.
  std::mt19937 random(20261213);
  int read = 0, refused = 0;
  for (int round = 0; round < 400; ++round) {
    std::string text = whole, damaged_report = report;
    std::vector<std::string> lines = Lines(text);
    // round % 4 picks one of four kinds of damage, 100 rounds each.
    switch (round % 4) {
      case 0:
        // Three random bytes are changed in the plot text and twenty in the report. The report
        // keeps its length, so its size can bound the positions.
        for (int k = 0; k < 3; ++k) text[random() % text.size()] = static_cast<char>(random() % 256);
        for (int k = 0; k < 20; ++k) damaged_report[random() % report.size()] = static_cast<char>(random() % 256);
        break;
      case 1:
        // The cast to a signed type is for iterator arithmetic.
        lines.erase(lines.begin() + static_cast<long>(random() % lines.size()));
        text = Join(lines);
        break;
      case 2: {
        const std::size_t at = random() % lines.size();
        lines.insert(lines.begin() + static_cast<long>(at), lines[at]);
        text = Join(lines);
        break;
      }
      default:
        text.resize(random() % text.size());
        break;
    }
    try {
      const PlotData data = Read(text);
      std::istringstream in(damaged_report);
      // Only PlotFileError is caught, so any other exception from the reading, the join, the
      // summary or either CSV writer fails the test.
      const korva::plot::Run run = korva::plot::JoinRun(data, korva::plot::ReadReport(in));
      std::ostringstream out;
      for (const std::string& line : korva::plot::SummaryLines(run)) out << line << "\n";
      korva::plot::WriteCapacityCsv(run, out);
      korva::plot::WriteSettlementCsv(run, out);
      ++read;
    } catch (const PlotFileError& e) {
      EXPECT_GT(e.line(), 0) << e.what();
      ++refused;
    }
  }
  // At least 301 of the 400 damaged files must be refused.
  EXPECT_GT(refused, 300);
  EXPECT_GE(read, 1);  // a cut after a whole record
}

}  // namespace
