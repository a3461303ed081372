// Every example pile under examples/piles runs through the driver.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "driver.h"
#include "record.h"
#include "test_support.h"

namespace korva {
namespace {

namespace fs = std::filesystem;

std::vector<fs::path> ExampleInputs() {
  // KORVA_TEST_DATA is engine/tests/data in the source tree.
  const fs::path root = fs::path(KORVA_TEST_DATA).parent_path().parent_path().parent_path();
  const fs::path dir = root / "examples" / "piles";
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
    test::ScratchDir dir;
    fs::path cpt = input;
    cpt.replace_extension(".cpt");
    if (!fs::exists(cpt)) {
      cpt = dir.path() / "empty.cpt";
      test::WriteFile(cpt, "0 0\n");
    }
    test::WriteFile("names.dat", test::NamesDat(input.string(), "run.rpt", "run.plt", cpt.string()));
    auto rec = std::make_unique<AnalysisRecord>();
    std::ostringstream out;
    std::istringstream in;
    Console console{out, in};
    ASSERT_EQ(RunAnalysis(*rec, console), 0) << out.str();

    const std::string report = test::ReadFile("run.rpt");
    const std::size_t echo = report.find("          * INPUT INFORMATION *\n");
    const std::size_t soil = report.find("          SOIL INFORMATIONS :\n");
    const std::size_t result = report.find("          * COMPUTATION RESULT *\n");
    EXPECT_NE(echo, std::string::npos);
    EXPECT_TRUE(echo < soil && soil < result && result != std::string::npos);

    // The soil profile was divided and its stresses grow with depth.
    ASSERT_GT(rec->segment_count, 0);
    for (int i = 1; i <= rec->segment_count; ++i) {
      EXPECT_GE(rec->vertical_stress[i][1], rec->vertical_stress[i][0]) << "segment " << i;
      EXPECT_LE(rec->limited_stress[i][1], rec->vertical_stress[i][1] + 1e-9) << "segment " << i;
    }
  }
}

}  // namespace
}  // namespace korva
