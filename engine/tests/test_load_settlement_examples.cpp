// Every example input through the whole driver: the load-settlement section
// is written, the solver converges well within its bound, and the curve
// behaves as the load-transfer curves say it must.
#include <gtest/gtest.h>

#include <cstdlib>

#include <filesystem>
#include <fstream>
#include <string>

#include "record.h"
#include "settlement.h"
#include "test_support.h"

namespace korva {
namespace {

namespace fs = std::filesystem;

using test::ExampleRun;
using test::ExamplesDir;

bool Monotone(const double* values, int first, int last) {
  for (int i = first + 1; i <= last; ++i) {
    if (values[i] < values[i - 1]) return false;
  }
  return true;
}

TEST(LoadSettlementExamples, EveryInputConvergesWithAMonotoneCurve) {
  int inputs = 0;
  for (const auto& entry : fs::directory_iterator(ExamplesDir())) {
    if (entry.path().extension() != ".dat") continue;
    ++inputs;
    const std::string name = entry.path().stem().string();
    ExampleRun run = test::RunExampleFile(entry.path());
    const AnalysisRecord& r = *run.rec;
    ASSERT_EQ(run.status, 0) << name;
    EXPECT_NE(run.report.find("          LOAD VERSUS SETTLEMENT CURVE\n"), std::string::npos) << name;
    const int rows = r.settlement_row_count;
    EXPECT_EQ(rows, r.tip_movement_flag == 1 ? r.tip_movement_count : 13) << name;

    // Convergence well within the bound.
    EXPECT_EQ(r.solver_unconverged_elements, 0) << name;
    EXPECT_LE(r.solver_max_iterations, kMaxElementIterations / 10) << name;

    // The head moves more as the tip moves more, and by no less than the tip.
    for (int k = 1; k <= rows; ++k) {
      EXPECT_GE(r.settlement_top_movement[k], r.settlement_tip_movement[k] - 1e-12) << name << k;
      if (k > 1) {
        EXPECT_GT(r.settlement_top_movement[k], r.settlement_top_movement[k - 1]) << name << k;
      }
    }
    // Where every curve is monotone, so is the load-settlement curve.
    bool curves_monotone = Monotone(r.tip_curve.load.data(), 1, kTzPoints);
    for (int c = 1; c <= r.tz_curve_count; ++c) {
      curves_monotone = curves_monotone && Monotone(r.tz_curves[c].transfer.data(), 1, kTzPoints);
    }
    if (curves_monotone) {
      EXPECT_TRUE(Monotone(r.settlement_top_load.data(), 1, rows)) << name;
    }
    if (const char* dump = std::getenv("KORVA_DUMP_DIR")) {
      std::ofstream(fs::path(dump) / (name + ".out")) << run.report;
      std::ofstream(fs::path(dump) / (name + ".plt")) << run.plot;
    }
  }
  EXPECT_GE(inputs, 7);
}

// Stickup, user tip movements, multipliers and printed t-z curves together.
TEST(LoadSettlementExamples, StickupPileWithTheLoadTransferOptions) {
  ExampleRun run = test::RunExample("pipe_stickup_load_transfer");
  ASSERT_EQ(run.status, 0);
  const AnalysisRecord& r = *run.rec;
  EXPECT_EQ(r.settlement_row_count, 8);
  EXPECT_DOUBLE_EQ(r.settlement_tip_movement[8], 3.0);
  // Tip curve: 0.2 D = 3.6 in. times 1.2; Q times 0.9.
  EXPECT_NEAR(r.tip_curve.movement[10], 0.2f * 18 * 1.2, 1e-6);
  EXPECT_NEAR(r.tip_curve.load[10], 0.9 * r.lt_tip_force * 1000, 1e-6);
  // 61 nodes, so 61 elements over the 65 ft and 62 solution curves, the
  // first at the head and above ground with no transfer.
  ASSERT_EQ(r.tz_curve_count, 62);
  EXPECT_EQ(r.tz_curves[1].transfer[10], 0);
  // The plot data file lists the 9 curves below ground of the 12 in the report.
  EXPECT_NE(run.report.find("     NUMBER OF LOAD-TRANSFER (t-z) CURVES =   12\n"), std::string::npos);
  EXPECT_NE(run.plot.find("\n 9\n"), std::string::npos);
  EXPECT_NE(run.report.find("     CURVE NOT PRINTED SINCE DEPTH OUTSIDE SOIL RANGE\n"), std::string::npos);
  EXPECT_NE(run.plot.find("\n 2\n"), std::string::npos);
}

}  // namespace
}  // namespace korva
