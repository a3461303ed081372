// Every example pile under examples/piles runs through the driver.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "record.h"
#include "test_support.h"

namespace korva {
namespace {

namespace fs = std::filesystem;

// Collects every `.dat` file directly under the examples directory as a canonical path. Passing an
// error_code means a missing or unreadable directory gives no entries instead of throwing, so the
// `EXPECT_FALSE` at the caller reports it. `directory_iterator` gives no set order, so runs may
// visit files in any order.
std::vector<fs::path> ExampleInputs() {
  const fs::path dir = test::ExamplesDir();
  std::vector<fs::path> inputs;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(dir, ec)) {
    if (entry.path().extension() == ".dat") inputs.push_back(fs::canonical(entry.path()));
  }
  return inputs;
}

TEST(Examples, EveryExampleRunsAndEchoesItsInput) {
  const std::vector<fs::path> inputs = ExampleInputs();
  EXPECT_FALSE(inputs.empty());
  for (const fs::path& input : inputs) {
    SCOPED_TRACE(input.filename().string());
    const test::ExampleRun run = test::RunExampleFile(input);
    ASSERT_EQ(run.status, 0) << run.console;
    const AnalysisRecord* rec = run.rec.get();

    const std::string& report = run.report;
    // The three headings must occur in this order. Since npos is the largest size_t, a missing
    // soil or result heading makes `soil < result` or `result != npos` false, so the one check
    // catches both absence and wrong order.
    const std::size_t echo = report.find("          * INPUT INFORMATION *\n");
    const std::size_t soil = report.find("          SOIL INFORMATIONS :\n");
    const std::size_t result = report.find("          * COMPUTATION RESULT *\n");
    EXPECT_NE(echo, std::string::npos);
    EXPECT_TRUE(echo < soil && soil < result && result != std::string::npos);

    // The soil profile was divided and its stresses grow with depth.
    ASSERT_GT(rec->segment_count, 0);
    // Segments are numbered from 1, and each stress pair holds the segment's top value [0] and
    // bottom value [1]. The limited bottom stress may exceed the vertical one only by the 1e-9
    // tolerance.
    for (int i = 1; i <= rec->segment_count; ++i) {
      EXPECT_GE(rec->vertical_stress[i][1], rec->vertical_stress[i][0]) << "segment " << i;
      EXPECT_LE(rec->limited_stress[i][1], rec->vertical_stress[i][1] + 1e-9) << "segment " << i;
    }
  }
}

}  // namespace
}  // namespace korva
