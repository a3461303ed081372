// The korva host's options: charts, exit codes, a display-less run.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include "host_support.h"
#include "plotfile.h"

#ifdef KORVA_HOST_CHARTS
#include <QFile>
#include <QImage>
#include <QXmlStreamReader>
#endif

namespace {

namespace fs = std::filesystem;
using korva::host_test::ReadText;
using korva::host_test::RunExample;
using korva::host_test::RunHost;
using korva::host_test::Scratch;

const char* const kCharts[] = {"-capacity", "-settlement", "-load-distribution", "-tz"};

#ifdef KORVA_HOST_CHARTS

struct Svg {
  bool well_formed = false;
  std::string error;
  std::vector<int> path_vertices;  // per <path>, the points of its outline
  int texts = 0;
  std::vector<std::string> strings;  // the texts themselves
  bool Has(const std::string& text) const {
    return std::find(strings.begin(), strings.end(), text) != strings.end();
  }
  bool AnyHolds(const std::string& part) const {
    return std::any_of(strings.begin(), strings.end(),
                       [&](const std::string& s) { return s.find(part) != std::string::npos; });
  }
};

Svg ReadSvg(const fs::path& path) {
  QFile file(QString::fromStdString(path.string()));
  Svg svg;
  if (!file.open(QIODevice::ReadOnly)) return svg;
  QXmlStreamReader xml(&file);
  while (!xml.atEnd()) {
    if (xml.readNext() != QXmlStreamReader::StartElement) continue;
    if (xml.name() == QLatin1String("path")) {
      const QString d = xml.attributes().value("d").toString();
      svg.path_vertices.push_back(d.count('M') + d.count('L'));
    } else if (xml.name() == QLatin1String("text")) {
      ++svg.texts;
      svg.strings.push_back(xml.readElementText(QXmlStreamReader::IncludeChildElements).trimmed().toStdString());
    }
  }
  svg.well_formed = !xml.hasError();
  svg.error = xml.errorString().toStdString();
  return svg;
}

int PathsWith(const Svg& svg, int vertices) {
  int count = 0;
  for (int v : svg.path_vertices) count += v == vertices ? 1 : 0;
  return count;
}

TEST(Plot, WritesSvgWithOnePathPerLineAndPngOfTheAskedSize) {
  const auto& run = RunExample("cpt_sand_clay_si", "--plot --size 900x640");
  ASSERT_EQ(run.status, 0) << run.console;
  const korva::plot::PlotData data = korva::plot::ReadPlotFile(run.Plot().string());
  for (const char* chart : kCharts) {
    const fs::path svg = run.File(std::string(chart) + ".svg");
    const fs::path png = run.File(std::string(chart) + ".png");
    ASSERT_TRUE(fs::exists(svg)) << svg;
    EXPECT_GT(fs::file_size(svg), 0u);
    const Svg parsed = ReadSvg(svg);
    EXPECT_TRUE(parsed.well_formed) << chart << ": " << parsed.error;
    EXPECT_GT(parsed.texts, 10) << chart;  // titles, tick labels, legend
    const QImage image(QString::fromStdString(png.string()));
    ASSERT_FALSE(image.isNull()) << png;
    EXPECT_EQ(image.width(), 900);
    EXPECT_EQ(image.height(), 640);
    int coloured = 0;
    for (int y = 0; y < image.height(); y += 4) {
      for (int x = 0; x < image.width(); x += 4) coloured += image.pixel(x, y) != qRgb(255, 255, 255) ? 1 : 0;
    }
    EXPECT_GT(coloured, 500) << chart;
  }
  // Five methods: an ultimate-capacity line, a skin-friction line and an
  // end-bearing line each, every one a single path through all 13 rows.
  EXPECT_EQ(PathsWith(ReadSvg(run.File("-capacity.svg")), 13), 15);
  // The head's and the tip's curves from the origin through the 13 steps.
  EXPECT_EQ(PathsWith(ReadSvg(run.File("-settlement.svg")), 14), 2);
  // One line per load step through its element lines and the tip.
  const int per_step = static_cast<int>(data.load_steps.front().size()) + 1;
  EXPECT_EQ(PathsWith(ReadSvg(run.File("-load-distribution.svg")), per_step), 13);
}

TEST(Plot, DrawsWithoutADisplayOrAPlatformNamed) {
  const fs::path out = Scratch() / "headless";
  const fs::path log = Scratch() / "headless.log";
  const std::string input = std::string(KORVA_EXAMPLES) + "/api_tension_concrete_english.dat";
  ASSERT_EQ(RunHost("'" + input + "' --plot --out '" + out.string() + "'", log,
                    "env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM"),
            0)
      << ReadText(log);
  for (const char* chart : kCharts) {
    EXPECT_TRUE(fs::exists(out / ("api_tension_concrete_english" + std::string(chart) + ".png"))) << chart;
  }
  EXPECT_NE(ReadText(log).find("korva: chart:     "), std::string::npos);
}

// What an engineer reads off the charts: movements and unit friction in
// the system's units, each t-z curve marked with its depth, a tension pile's
// movement upward and no tip curve, and no legend text cut or misspelt.
TEST(Plot, ChartsNameTheirUnitsMarkTheirCurvesAndKnowTension) {
  const auto& tension = RunExample("api_tension_concrete_english", "--plot");
  ASSERT_EQ(tension.status, 0) << tension.console;
  const Svg settlement = ReadSvg(tension.File("-settlement.svg"));
  EXPECT_TRUE(settlement.Has("Movement, upward (in.)"));
  EXPECT_FALSE(settlement.AnyHolds("downward"));
  EXPECT_FALSE(settlement.AnyHolds("pile tip"));
  const Svg tension_tz = ReadSvg(tension.File("-tz.svg"));
  EXPECT_TRUE(tension_tz.Has("Unit load transfer t (ksf)"));
  EXPECT_FALSE(tension_tz.AnyHolds("q-w"));
  EXPECT_FALSE(tension_tz.Has("Tip load (kips)"));

  const auto& layered = RunExample("open_pipe_layered_si", "--plot");
  ASSERT_EQ(layered.status, 0) << layered.console;
  const korva::plot::PlotData data = korva::plot::ReadPlotFile(layered.Plot().string());
  const Svg tz = ReadSvg(layered.File("-tz.svg"));
  EXPECT_TRUE(tz.Has("Unit load transfer t (kPa)"));
  EXPECT_TRUE(tz.Has("Pile movement (mm)"));
  EXPECT_TRUE(tz.Has("Tip q-w curve"));
  ASSERT_EQ(data.listed_curves.size(), 12u);
  for (const auto& curve : data.listed_curves) {
    char depth[32];
    std::snprintf(depth, sizeof depth, "%.2f m", curve.depth);
    EXPECT_TRUE(tz.Has(depth)) << depth;                          // beside the curve
    EXPECT_TRUE(tz.Has("depth " + std::string(depth))) << depth;  // in the legend
  }

  const auto& cpt = RunExample("cpt_sand_clay_si", "--plot");
  ASSERT_EQ(cpt.status, 0) << cpt.console;
  for (const char* chart : kCharts) {
    const Svg svg = ReadSvg(cpt.File(std::string(chart) + ".svg"));
    EXPECT_FALSE(svg.AnyHolds("NORWEIGIAN")) << chart;
    EXPECT_FALSE(svg.AnyHolds("\u2026")) << chart;  // an elided text
    EXPECT_FALSE(svg.AnyHolds("...")) << chart;
  }
  EXPECT_TRUE(ReadSvg(cpt.File("-capacity.svg")).Has("NORWEGIAN GEOTECHNICAL INSTITUTE (NGI) METHOD"));
  const Svg cpt_settlement = ReadSvg(cpt.File("-settlement.svg"));
  EXPECT_TRUE(cpt_settlement.Has("Movement, downward (mm)"));
  EXPECT_TRUE(cpt_settlement.AnyHolds("UNIV. OF WESTERN AUSTRALIA (UWA)"));
  EXPECT_TRUE(cpt_settlement.Has("METHOD:"));  // the end of the wrapped legend title
}

// Qt is the charts module's: the host loads it for --plot only, the Qt the
// module was built with and no other, and a --plot without the module stops
// before the run.
TEST(Plot, QtIsLoadedOnlyForTheCharts) {
  const std::string input = "'" + std::string(KORVA_EXAMPLES) + "/general_english.dat'";
  const fs::path log = Scratch() / "loaded.log";
  const auto loaded = [&](const std::string& arguments) {
    EXPECT_EQ(RunHost(input + " " + arguments + " --out '" + (Scratch() / "loaded").string() + "'", log,
                      "env LD_DEBUG=files"),
              0)
        << ReadText(log);
    return ReadText(log);
  };
  const std::string plain = loaded("--csv");
  EXPECT_EQ(plain.find("libQt"), std::string::npos);
  const std::string plot = loaded("--plot");
  EXPECT_NE(plot.find(KORVA_QT_LIBRARY), std::string::npos);
  EXPECT_EQ(plot.find(KORVA_OTHER_QT_LIBRARY), std::string::npos);

  const fs::path out = Scratch() / "nomodule";
  EXPECT_EQ(RunHost(input + " --plot --out '" + out.string() + "'", log, "env KORVA_CHARTS=/nonexistent/korva_charts.so"),
            4);
  EXPECT_NE(ReadText(log).find("--plot is not available"), std::string::npos) << ReadText(log);
  EXPECT_FALSE(fs::exists(out / "general_english.korvo"));
}

#else

TEST(Plot, SaysItIsNotAvailable) {
  const fs::path log = Scratch() / "noplot.log";
  const std::string input = std::string(KORVA_EXAMPLES) + "/pipe_sand_clay.dat";
  EXPECT_EQ(RunHost("'" + input + "' --plot --out '" + (Scratch() / "noplot").string() + "'", log), 4);
  EXPECT_NE(ReadText(log).find("--plot is not available"), std::string::npos);
}

#endif

TEST(HostOptions, WithoutPlotWritesNoChartsAndKeepsItsExitCodes) {
  const auto& run = RunExample("general_english");
  ASSERT_EQ(run.status, 0) << run.console;
  for (const char* chart : kCharts) EXPECT_FALSE(fs::exists(run.File(std::string(chart) + ".svg"))) << chart;
  EXPECT_FALSE(fs::exists(run.File("-capacity.csv")));
  EXPECT_NE(run.console.find("korva: capacity at the pile tip"), std::string::npos) << run.console;

  // A run stopped at the soil-depth check (soil to 51 ft under a 50 ft
  // pile of 18 in.): status 1, nothing drawn or tabled.
  const fs::path dir = Scratch() / "shallow";
  fs::create_directories(dir);
  std::vector<std::string> lines = korva::host_test::Lines(ReadText(fs::path(KORVA_EXAMPLES) / "general_english.dat"));
  ASSERT_EQ(lines.at(8), "70 0");
  lines[8] = "51 0";
  std::string input;
  for (const std::string& line : lines) input += line + "\n";
  const fs::path shallow = dir / "shallow.dat";
  korva::host_test::WriteText(shallow, input);
  const fs::path log = dir / "host.log";
  EXPECT_EQ(RunHost("'" + shallow.string() + "' --plot --csv --out '" + (dir / "o").string() + "'", log), 1)
      << ReadText(log);
  EXPECT_NE(ReadText(log).find("korva: no charts or tables: the run did not go through"), std::string::npos);
  EXPECT_FALSE(fs::exists(dir / "o" / "shallow-capacity.csv"));

  EXPECT_EQ(RunHost("'" + (dir / "missing.dat").string() + "' --csv", log), 4);
  EXPECT_NE(ReadText(log).find("korva: input file not found: "), std::string::npos) << ReadText(log);
  EXPECT_EQ(RunHost("'" + dir.string() + "'", log), 4);
  EXPECT_NE(ReadText(log).find("korva: the input file is a directory, not a file: " + dir.string()), std::string::npos)
      << ReadText(log);
  EXPECT_EQ(RunHost("'" + shallow.string() + "' --cpt '" + dir.string() + "'", log), 4);
  EXPECT_NE(ReadText(log).find("korva: the CPT data file is a directory, not a file: "), std::string::npos)
      << ReadText(log);
  EXPECT_EQ(RunHost("'" + shallow.string() + "' --size 10x10", log), 4);
  EXPECT_NE(ReadText(log).find("--size takes WIDTHxHEIGHT"), std::string::npos);
}

// A run whose load-settlement section was skipped (UWA named for the load
// transfer, the CPT methods off) has no settlement table: none is written,
// not even one left by an earlier run, and the console says why.
TEST(HostOptions, NoSettlementTableWithoutALoadSettlementCurve) {
  const fs::path out = Scratch() / "skipped";
  fs::create_directories(out);
  std::string text = ReadText(fs::path(KORVA_EXAMPLES) / "cpt_sand_clay_si.dat");
  const std::string record7 = "\n0 0.3 1 0 9 1 0\n";
  ASSERT_NE(text.find(record7), std::string::npos);
  text.replace(text.find(record7), record7.size(), "\n0 0.3 1 0 9 0 0\n");
  const fs::path input = out / "cpt_sand_clay_si.dat";
  korva::host_test::WriteText(input, text);
  korva::host_test::WriteText(out / "cpt_sand_clay_si-settlement.csv", "stale\n");
  const fs::path log = Scratch() / "skipped.log";
  ASSERT_EQ(RunHost("'" + input.string() + "' --csv --out '" + out.string() + "'", log), 0) << ReadText(log);
  const std::string console = ReadText(log);
  EXPECT_NE(console.find("THE LOAD-SETTLEMENT SECTION IS SKIPPED"), std::string::npos) << console;
  EXPECT_TRUE(fs::exists(out / "cpt_sand_clay_si-capacity.csv"));
  EXPECT_FALSE(fs::exists(out / "cpt_sand_clay_si-settlement.csv"));
  EXPECT_NE(console.find("korva: no table " + (out / "cpt_sand_clay_si-settlement.csv").string() +
                         ": the run has no load-settlement curve (the section was skipped, see the report)"),
            std::string::npos)
      << console;
  EXPECT_EQ(console.find("-settlement.csv\n"), std::string::npos) << console;
}

}  // namespace
