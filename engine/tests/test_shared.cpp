// IKORVA through the KORVA shared library, and the korva host.
#include "korva_api.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <sstream>

#include <sys/wait.h>

#include <cstdlib>

namespace {

using korva::test::InputText;
using korva::test::ScratchDir;

// The relative hops stay in the string and are resolved only when a file is opened. The tests
// first switch into a scratch directory, so this works only when KORVA_TEST_DATA is an absolute
// path.
const std::string kExamples = std::string(KORVA_TEST_DATA) + "/../../../examples/piles";

// Only the pair (9, 11) starts a run, as RunsAndFails shows. A wrong first code returns 2 even
// when the second is also wrong, and a wrong second code alone returns 1.
TEST(SharedLibrary, EntryCodes) {
  EXPECT_EQ(IKORVA(8, 11), 2);
  EXPECT_EQ(IKORVA(9, 10), 1);
  EXPECT_EQ(IKORVA(8, 10), 2);
}

TEST(SharedLibrary, RunsAndFails) {
  ScratchDir dir;
  korva::test::WritePileFiles(InputText());
  EXPECT_EQ(IKORVA(9, 11), 0);
  EXPECT_NE(korva::test::ReadFile("pile.rpt").find("* COMPUTATION RESULT *"), std::string::npos);

  // A malformed record ends the run with status 3; the process lives on.
  InputText bad;
  // Record 4's third number becomes a word. Only pile.dat is rewritten, so names.dat and pile.cpt
  // from the first run are reused.
  bad.lines[3] = "1 5 three 0";
  korva::test::WriteFile("pile.dat", bad.str());
  EXPECT_EQ(IKORVA(9, 11), 3);
  const std::string report = korva::test::ReadFile("pile.rpt");
  EXPECT_NE(report.find("PROBLEM : AN INTEGER WAS EXPECTED BUT \"three\" WAS FOUND"), std::string::npos) << report;

  std::filesystem::remove("names.dat");
  EXPECT_EQ(IKORVA(9, 11), 3);
}

// Runs the host through the shell, with its standard output and error going to host.log in the
// working directory. Returns the exit code, or -1 when the process did not exit normally, such as
// on a signal.
int RunHost(const std::string& arguments) {
  const std::string command = std::string(KORVA_HOST) + " " + arguments + " > host.log 2>&1";
  const int raw = std::system(command.c_str());
  return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

TEST(Host, RunsAnExamplePile) {
  ScratchDir dir;
  ASSERT_EQ(RunHost(kExamples + "/pipe_sand_clay.dat --out out"), 0) << korva::test::ReadFile("host.log");
  const std::string report = korva::test::ReadFile("out/pipe_sand_clay.korvo");
  EXPECT_NE(report.find("     Name of output file         : pipe_sand_clay.korvo"), std::string::npos) << report;
  EXPECT_TRUE(std::filesystem::exists("out/pipe_sand_clay.korvp"));
  EXPECT_FALSE(std::filesystem::exists("names.dat"));  // the control file lives in its own directory
  const std::string log = korva::test::ReadFile("host.log");
  EXPECT_NE(log.find("korva: status 0: the run went through"), std::string::npos) << log;
}

TEST(Host, PrintsTheLoadSettlementSummary) {
  ScratchDir dir;
  ASSERT_EQ(RunHost(kExamples + "/pipe_sand_clay.dat --out out"), 0);
  const std::string log = korva::test::ReadFile("host.log");
  const std::string report = korva::test::ReadFile("out/pipe_sand_clay.korvo");
  const auto title = log.find("korva: load versus settlement, top load (KIP) and top movement (IN.):\n");
  ASSERT_NE(title, std::string::npos) << log;
  // One summary line per row of the report's table, with its first two columns.
  std::istringstream table(report.substr(report.find("LOAD VERSUS SETTLEMENT CURVE")));
  std::string line;
  // The first getline reads the rest of the title line, and the next four pass the lines above the
  // first data row.
  for (int k = 0; k < 5; ++k) std::getline(table, line);
  int rows = 0;
  // Data rows are exactly 65 characters long; the first line of any other length ends the table.
  while (std::getline(table, line) && line.size() == 65) {
    std::istringstream fields(line);
    std::string load, movement;
    fields >> load >> movement;
    // Searching from the summary title keeps an earlier match in the log from counting. The pair
    // must be six blanks apart and end its line.
    EXPECT_NE(log.find(load + "      " + movement + "\n", title), std::string::npos) << line;
    ++rows;
  }
  EXPECT_EQ(rows, 13);
}

TEST(Host, ReportsFailures) {
  ScratchDir dir;
  EXPECT_NE(RunHost("missing.dat"), 0);
  EXPECT_NE(korva::test::ReadFile("host.log").find("input file not found"), std::string::npos);

  InputText bad;
  bad.lines[4] = "0 0 24";
  korva::test::WriteFile("bad.dat", bad.str());
  EXPECT_EQ(RunHost("bad.dat"), 3);
  const std::string log = korva::test::ReadFile("host.log");
  EXPECT_NE(log.find("AT LEAST 7 NUMBERS ARE NEEDED BUT 3 WERE FOUND"), std::string::npos) << log;
  EXPECT_NE(log.find("korva: status 3"), std::string::npos) << log;

  InputText shallow;
  shallow.lines[8] = "50 0";
  korva::test::WriteFile("shallow.dat", shallow.str());
  // Record 9's first number drops from 100 to 50. The host still writes a report but exits with 1
  // rather than 0 or 3.
  EXPECT_EQ(RunHost("shallow.dat --out o"), 1);
  EXPECT_NE(korva::test::ReadFile("o/shallow.korvo").find("COMPUTATION DOES NOT PROCEED"), std::string::npos);
}

}  // namespace
