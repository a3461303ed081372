// The run as the host shows it: summary, spreadsheet tables, and the join
// of the plot data file with the report.
#include <gtest/gtest.h>

#include <sstream>

#include "host_support.h"
#include "run.h"

namespace {

using korva::host_test::Fields;
using korva::host_test::Lines;
using korva::host_test::ReadText;
using korva::host_test::RunExample;
using korva::plot::SettlementRow;

// Splits one CSV record (no line breaks inside fields here).
std::vector<std::string> CsvFields(const std::string& line) {
  // The split starts with one empty field, so an empty line gives one field and "a,,b" gives
  // three. Inside quotes a doubled quote becomes one quote. A lone quote switches quoting on or
  // off and is dropped, and a comma is kept in the field while quoting is on.
  std::vector<std::string> fields(1);
  bool quoted = false;
  for (std::size_t k = 0; k < line.size(); ++k) {
    const char c = line[k];
    if (quoted && c == '"' && k + 1 < line.size() && line[k + 1] == '"') {
      fields.back() += '"';
      ++k;
    } else if (c == '"') {
      quoted = !quoted;
    } else if (c == ',' && !quoted) {
      fields.emplace_back();
    } else {
      fields.back() += c;
    }
  }
  return fields;
}

// The rows of every capacity table in the report, as printed: the lines
// after each table's unit line up to the blank line.
std::vector<std::vector<std::string>> ReportRows(const std::string& report) {
  std::vector<std::vector<std::string>> rows;
  const std::vector<std::string> lines = Lines(report);
  for (std::size_t k = 0; k < lines.size(); ++k) {
    // A line holding "BELOW GND." is a table's column heading, and k += 2 skips it and the line
    // after it. The outer ++k then steps past the blank line that ends the inner loop.
    if (lines[k].find("BELOW GND.") == std::string::npos) continue;
    for (k += 2; k < lines.size() && !Fields(lines[k]).empty(); ++k) rows.push_back(Fields(lines[k]));
  }
  return rows;
}

TEST(CapacityCsv, HoldsTheReportsRowsForABatteredPileWithElevationsAndPlugState) {
  const auto& run = RunExample("api_battered_pipe_elevation", "--csv");
  ASSERT_EQ(run.status, 0) << run.console;
  const std::string csv = ReadText(run.File("-capacity.csv"));
  // Lines in the CSV end in CR LF.
  ASSERT_NE(csv.find("\r\n"), std::string::npos);
  const std::vector<std::string> lines = Lines(csv);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines[0],
            "method,pile length below ground (ft),elevation (ft),skin friction (kips),end bearing (kips),"
            "ultimate capacity (kips),tip state,plug length (ft),unit side friction (ksf)");
  // Report: pile length, elevation, skin friction, end bearing with its
  // "*", ultimate, plug length.
  const auto report = ReportRows(ReadText(run.Report()));
  ASSERT_EQ(report.size(), 11u);
  // One header line, then one line for each printed report row.
  ASSERT_EQ(lines.size(), report.size() + 1);
  for (std::size_t j = 0; j < report.size(); ++j) {
    const std::vector<std::string> row = CsvFields(lines[j + 1]);
    const std::vector<std::string>& printed = report[j];
    ASSERT_EQ(row.size(), 9u) << lines[j + 1];
    ASSERT_EQ(printed.size(), 6u);
    // A trailing "*" on the printed end bearing marks an unplugged tip. It is removed before the
    // value is compared, and it decides the tip-state column.
    std::string bearing = printed[3];
    const bool star = !bearing.empty() && bearing.back() == '*';
    if (star) bearing.pop_back();
    EXPECT_EQ(row[0], "API RP-2A (2010)");
    EXPECT_EQ(row[1], printed[0]);
    EXPECT_EQ(row[2], printed[1]);
    EXPECT_EQ(row[3], printed[2]);
    EXPECT_EQ(row[4], bearing);
    EXPECT_EQ(row[5], printed[4]);
    EXPECT_EQ(row[6], star ? "unplugged" : "plugged");
    EXPECT_EQ(row[7], printed[5]);
  }
  const std::string settlement = ReadText(run.File("-settlement.csv"));
  EXPECT_EQ(Lines(settlement)[0], "top load (kips),top movement (in.),tip load (kips),tip movement (in.)");
  // The header and one row for each of the 13 load steps.
  EXPECT_EQ(Lines(settlement).size(), 14u);
}

TEST(CapacityCsv, ShortRowsLeaveTheTipStateEmptyAndSiUnitsAreNamed) {
  const auto& run = RunExample("precast_clay_sand_si", "--csv");
  ASSERT_EQ(run.status, 0) << run.console;
  const std::vector<std::string> lines = Lines(ReadText(run.File("-capacity.csv")));
  ASSERT_GT(lines.size(), 1u);
  // This SI run has no pile-length column, so a row holds eight fields rather than nine.
  EXPECT_EQ(lines[0],
            "method,elevation (m),skin friction (kN),end bearing (kN),ultimate capacity (kN),tip state,"
            "plug length (m),unit side friction (kPa)");
  const std::vector<std::string> first = CsvFields(lines[1]);
  ASSERT_EQ(first.size(), 8u);
  EXPECT_EQ(first[0], "FED. HWY. METHOD");
  // The tip state and the plug length stay empty when the report's rows are the short kind.
  EXPECT_EQ(first[5], "");
  EXPECT_EQ(first[6], "");
}

// A field is quoted only when it holds a comma, a quote or a line break, and a quote inside it is
// doubled.
TEST(CsvField, QuotesWhereAFieldNeedsIt) {
  EXPECT_EQ(korva::plot::CsvField("API RP-2A (2010)"), "API RP-2A (2010)");
  EXPECT_EQ(korva::plot::CsvField("a,b"), "\"a,b\"");
  EXPECT_EQ(korva::plot::CsvField("say \"x\""), "\"say \"\"x\"\"\"");
  EXPECT_EQ(korva::plot::CsvField("two\nlines"), "\"two\nlines\"");
  EXPECT_EQ(korva::plot::CsvField(""), "");
}

// Interpolates linearly in top movement, with the origin as the point before the first row. For
// 0.55, which lies halfway from 0.3 to 0.8, the load is 300 + 0.5 × 50 = 325. A movement past the
// last row's 0.8, or an empty curve, gives no value.
TEST(LoadAtMovement, InterpolatesInTheCurveAndSaysWhenItStopsShort) {
  const std::vector<SettlementRow> rows = {{100, 0.1, 0, 0}, {300, 0.3, 0, 0}, {350, 0.8, 0, 0}};
  EXPECT_DOUBLE_EQ(*korva::plot::LoadAtMovement(rows, 0.05), 50);  // from the origin
  EXPECT_DOUBLE_EQ(*korva::plot::LoadAtMovement(rows, 0.2), 200);
  EXPECT_DOUBLE_EQ(*korva::plot::LoadAtMovement(rows, 0.3), 300);
  EXPECT_DOUBLE_EQ(*korva::plot::LoadAtMovement(rows, 0.55), 325);
  EXPECT_DOUBLE_EQ(*korva::plot::LoadAtMovement(rows, 0.8), 350);
  EXPECT_FALSE(korva::plot::LoadAtMovement(rows, 0.81));
  EXPECT_FALSE(korva::plot::LoadAtMovement({}, 0.1));
}

// 1 % of the diameter is 0.24 in., so the diameter is 24 in. The 10 % movement of 2.40 in. lies
// past the curve's last movement of 2.197 in., so it is not reached.
TEST(Summary, GivesTheTipValuesAndTheLoadsAtOneAndTenPercentOfTheDiameter) {
  const auto& run = RunExample("pipe_sand_clay");
  ASSERT_EQ(run.status, 0) << run.console;
  // The lines the earlier host printed stay, and the summary follows them.
  const std::string& log = run.console;
  const auto old = log.find("korva: load versus settlement, top load (KIP) and top movement (IN.):\n");
  const auto summary = log.find("korva: capacity at the pile tip (tip 80.00 ft below ground), in kips:\n");
  ASSERT_NE(old, std::string::npos) << log;
  ASSERT_NE(summary, std::string::npos) << log;
  EXPECT_LT(old, summary);
  // The summary's values add up: 543.4 + 61.3 = 604.7.
  EXPECT_NE(log.find("korva:   FED. HWY. METHOD        604.7                543.4         61.3\n"), std::string::npos)
      << log;
  EXPECT_NE(log.find("korva: load transfer from API RP-2A (2010), top load at a head movement of\n"
                     "korva:   1 % of the diameter (0.24 in.): 354.6 kips\n"
                     "korva:   10 % of the diameter (2.40 in.): not reached (the curve ends at a head movement "
                     "of 2.197 in.)\n"),
            std::string::npos)
      << log;
}

TEST(Summary, SaysSoWhenTheRunHasNoLoadSettlementCurve) {
  // The header gives 1 table of 2 rows, unit system 2 and method 4, with no load-transfer stage
  // after it. Joined with an empty report, the method takes the title "table 1", and the tip depth
  // comes from the last row.
  std::istringstream plot(" 1 2 2 4\n  0.00  0.0  1.0  1.0  0.000\n  1.00  2.0  3.0  5.0  0.100\n");
  korva::plot::Run run = korva::plot::JoinRun(korva::plot::ReadPlotData(plot), {});
  EXPECT_FALSE(run.report_matched);
  const std::vector<std::string> lines = korva::plot::SummaryLines(run);
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0], "capacity at the pile tip (tip 1.00 m below ground), in kN:");
  EXPECT_NE(lines[2].find("table 1"), std::string::npos);
  EXPECT_EQ(lines[3],
            "no load-settlement curve in this run: the load-transfer stage for API RP-2A (2010) wrote no rows "
            "(see the report)");
  std::ostringstream csv;
  korva::plot::WriteSettlementCsv(run, csv);
  // With no rows, the settlement CSV still gets its header line.
  EXPECT_EQ(csv.str(), "top load (kN),top movement (mm),tip load (kN),tip movement (mm)\r\n");
}

// One set of units per system: English kips, in. and ksf; SI kN, mm and
// kPa, whatever the plot data file holds (SI movements in m, English t-z
// transfers in psi).
TEST(SettlementCsv, MovementsInMillimetresForSiAndTheSelfWeightNamedUnderTension) {
  const std::string tables = "  0.00  0.0  1.0  1.0  0.000\n  1.00  2.0  3.0  5.0  0.100\n";
  // A stage with no listed curves, a ten-point tip curve and two settlement rows.
  const std::string stage = " 0\n" + [] {
    std::string tip;
    for (int k = 0; k < 10; ++k) tip += "  0.1000E+01  0.2000E-02\n";
    return tip;
  }() + "  0.2167E+00  0.1426E-04  0.9100E-01  0.1000E-03\n  0.1011E+03  0.7413E-01  0.4401E+02  0.5000E-01\n";
  // Unit system 2: the file's movements in m are written in mm, so 0.7413E-01 m becomes 74.13 and
  // 0.1E-03 m becomes 0.1, while the loads are unchanged.
  std::istringstream si(" 1 2 2 4\n" + tables + stage);
  korva::plot::Run run = korva::plot::JoinRun(korva::plot::ReadPlotData(si), {});
  std::ostringstream csv;
  korva::plot::WriteSettlementCsv(run, csv);
  EXPECT_EQ(csv.str(),
            "top load (kN),top movement (mm),tip load (kN),tip movement (mm)\r\n"
            "0.2167,0.01426,0.091,0.1\r\n"
            "101.1,74.13,44.01,50\r\n");
  EXPECT_DOUBLE_EQ(run.Movement(0.0254), 25.4);
  EXPECT_EQ(run.Transfer(12.5), 12.5);
  EXPECT_EQ(run.units().transfer, "kPa");

  // Unit system 1 keeps the file's movements. With tension set, the tip-load column is headed as
  // the self weight.
  std::istringstream english(" 1 2 1 4\n" + tables + stage);
  run = korva::plot::JoinRun(korva::plot::ReadPlotData(english), {});
  run.tension = true;
  csv.str("");
  korva::plot::WriteSettlementCsv(run, csv);
  EXPECT_EQ(csv.str(),
            "top load (kips),top movement (in.),self weight at the tip (kips),tip movement (in.)\r\n"
            "0.2167,1.426e-05,0.091,1e-04\r\n"
            "101.1,0.07413,44.01,0.05\r\n");
  // The 900 psf is then divided by 1000 to give ksf.
  EXPECT_DOUBLE_EQ(run.Transfer(6.25), 0.9);  // 6.25 psi * 144 in.^2/ft^2 = 900 psf
  EXPECT_EQ(run.units().transfer, "ksf");
}

TEST(JoinRun, LeavesTheReportAsideWhenItsTablesDoNotMatch) {
  const auto& run = RunExample("api_open_pipe_si");
  ASSERT_EQ(run.status, 0) << run.console;
  const korva::plot::PlotData plot = korva::plot::ReadPlotFile(run.Plot().string());
  korva::plot::ReportData report = korva::plot::ReadReportFile(run.Report().string());
  const korva::plot::Run joined = korva::plot::JoinRun(plot, report);
  ASSERT_TRUE(joined.report_matched);
  ASSERT_EQ(joined.methods.size(), 1u);
  // The joined method carries the report's data: input number 4, long rows, row 4 marked
  // unplugged, and a diameter of 914 mm.
  EXPECT_EQ(joined.methods[0].input_number, 4);
  EXPECT_TRUE(joined.methods[0].long_rows);
  EXPECT_TRUE(joined.methods[0].report_rows[3].unplugged);
  EXPECT_DOUBLE_EQ(joined.diameter, 914);
  ASSERT_NE(joined.LoadTransferTable(), nullptr);

  // Raising a single ultimate value by 1 is enough for JoinRun to set the whole report aside. The
  // methods fall back to "table N" titles with no report rows, and no load-transfer table is
  // found.
  report.tables[0].rows[2].ultimate += 1;  // a report of another run
  const korva::plot::Run unmatched = korva::plot::JoinRun(plot, report);
  EXPECT_FALSE(unmatched.report_matched);
  EXPECT_EQ(unmatched.methods[0].title, "table 1");
  EXPECT_TRUE(unmatched.methods[0].report_rows.empty());
  EXPECT_EQ(unmatched.LoadTransferTable(), nullptr);
}

}  // namespace
