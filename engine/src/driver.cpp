// The run driver: names.dat, the files of the run, the report's banner,
// file block and date, the input checks that stop a run, and the status.
#include "driver.h"

#include "capacity.h"
#include "echo.h"
#include "fieldformat.h"
#include "freeformat.h"
#include "inputfile.h"
#include "korva_api.h"
#include "passes.h"
#include "soilprofile.h"

#include <cmath>
#include <fstream>
#include <iomanip>
#include <iostream>
#include <sstream>

namespace korva {
namespace {

using fmt::Line;
using fmt::Put;

// Month names indexed by tm_mon, where 0 is January; WriteDateBlock clamps the index before using
// it.
const char* const kMonths[12] = {"January", "February", "March",     "April",   "May",      "June",
                                 "July",    "August",   "September", "October", "November", "December"};

// Reads the local time with each platform's per-call conversion (localtime_s on Windows,
// localtime_r elsewhere), not std::localtime's shared buffer. Run uses it only when Console::now
// is empty.
std::tm LocalNow() {
  std::time_t t = std::time(nullptr);
  std::tm result{};
#if defined(_WIN32)
  localtime_s(&result, &t);
#else
  localtime_r(&t, &result);
#endif
  return result;
}

// The run's open files. Closing happens here whichever way the run ends.
struct RunFiles {
  // The report is opened in step 6 of Run and the plot file in step 9, so either may still be
  // closed when a run throws.
  std::ofstream report;
  std::ofstream plot;

  // Closes only the streams that were opened, so every exit path can call it. Closing flushes
  // buffered text, which is why Run checks the stream states only after this call.
  void CloseOutputs() {
    if (report.is_open()) report.close();
    if (plot.is_open()) plot.close();
  }
};

// Opens a file for reading; a missing file is an error (it is not created).
void OpenForReading(std::ifstream& file, const std::string& path, const char* role) {
  // An empty path means names.dat left the field blank (or all spaces, since callers trim). The
  // error carries no file name because there is none to show.
  if (path.empty()) throw InputError("", "", 0, std::string("NO ") + role + " FILE IS NAMED IN names.dat");
  // An ifstream opens for input only, so a missing file fails here instead of being created.
  file.open(path);
  if (!file.is_open())
    throw InputError(path, "", 0, std::string("THE ") + role + " FILE DOES NOT EXIST OR CANNOT BE OPENED");
}

void OpenForWriting(std::ofstream& file, const std::string& path, const char* role) {
  if (path.empty()) throw InputError("", "", 0, std::string("NO ") + role + " FILE IS NAMED IN names.dat");
  // trunc empties an existing file. Run therefore refuses a report or plot path equal to the input
  // or CPT path before calling this.
  file.open(path, std::ios::out | std::ios::trunc);
  if (!file.is_open())
    throw InputError(path, "", 0, std::string("THE ") + role + " FILE CANNOT BE CREATED");
}

// The stop message of a failed run, for the console and the report.
void WriteFailure(std::ostream& out, const InputError& error) {
  Put(out, "");
  Put(out, " *** KORVA RUN STOPPED BY AN INPUT ERROR");
  // The file's name and the problem may quote whatever the file holds.
  if (!error.file().empty()) Put(out, Line().x(5).a("FILE    : ").a(fmt::Printable(error.file())));
  if (!error.record().empty()) Put(out, Line().x(5).a("RECORD  : ").a(error.record()));
  if (error.line() > 0) Put(out, Line().x(5).a("LINE    : ").a(std::to_string(error.line())));
  Put(out, Line().x(5).a("PROBLEM : ").a(fmt::Printable(error.problem())));
  // Flushes so the stop message is out before RunAnalysis closes the report and returns.
  out.flush();
}

// Console fallback for the file names: prompt and read one line.
void PromptForPath(Console& console, const char* what, std::string& path) {
  Put(console.out, "");
  Put(console.out, "");
  Put(console.out, Line().x(7).a("ENTER A FILE NAME FOR YOUR ").a(what).a(" FILE."));
  Put(console.out, " ENTER >");
  console.out.flush();
  std::string answer;
  // End of input on the console is an error, not an empty name. A run with no console answer stops
  // with a message instead of going on with a blank path.
  if (!std::getline(console.in, answer))
    throw InputError("", "", 0, std::string("NO FILE NAME FOR THE ") + what + " FILE WAS ENTERED ON THE CONSOLE");
  // Drops a carriage return left by CR-LF line endings, so it does not become part of the file
  // name.
  if (!answer.empty() && answer.back() == '\r') answer.pop_back();
  // Pads with blanks, or cuts, to kPathWidth, giving the same fixed-width form as the fields read
  // from names.dat; callers trim before use.
  answer.resize(kPathWidth, ' ');
  path = answer;
}

}  // namespace

void ReadControlFile(AnalysisRecord& rec, std::istream& file, Console& console) {
  TextReader reader(file, "names.dat");
  reader.SetRecord("LINE 1 (VERSION)");
  reader.ReadFixedRequired(rec.version_text, kVersionWidth);
  reader.SetRecord("LINE 2");
  reader.ReadFixedRequired(rec.control_line2, kControlTextWidth);
  reader.SetRecord("LINE 3");
  reader.ReadFixedRequired(rec.control_line3, kControlTextWidth);
  // Line 4: one word or quoted string, read from that line only.
  reader.SetRecord("LINE 4");
  std::string line4 = reader.ReadLine(std::string::npos);
  try {
    // Only the first item is looked at: break leaves after it whatever its kind. A first item that
    // is not a value leaves control_item4 unchanged, and longer text is cut to kControlItemWidth.
    for (const FreeItem& item : SplitFreeLine(line4, 1)) {
      if (item.kind == FreeItem::kValue) rec.control_item4 = item.text.substr(0, kControlItemWidth);
      break;
    }
  } catch (const std::invalid_argument& e) {
    reader.Fail(e.what());
  }
  std::string* paths[4] = {&rec.input_path, &rec.report_path, &rec.plot_path, &rec.cpt_path};
  for (int k = 0; k < 4; ++k) {
    reader.SetRecord("LINE " + std::to_string(k + 5));
    bool read_error = false;
    try {
      reader.ReadFixed(*paths[k], kPathWidth);  // at end of file the field is kept
    } catch (const InputError&) {
      read_error = true;
    }
    // On the first read error the remaining lines are abandoned, and the three names are asked for
    // in turn. cpt_path keeps whatever it held, blank padding included.
    if (read_error) {
      PromptForPath(console, "INPUT", rec.input_path);
      PromptForPath(console, "OUTPUT", rec.report_path);
      PromptForPath(console, "GRAPHIC DATA", rec.plot_path);
      return;
    }
  }
}

namespace {

void WriteSegmentMessage(std::ostream& out, double count) {
  // The count comes from floor() as a double. Clamping to 99999 keeps the conversion to an integer
  // in range.
  const long long shown = count > 99999.0 ? 99999 : static_cast<long long>(count);
  Put(out, "");
  Put(out, "");
  Put(out, Line().x(1).a("YOUR NUMBERS OF SEGMENT ").i(shown, 4).a(" IS LARGER THAN"));
  Put(out, Line().x(1).a("DEFAULT VALUE 500. YOU MIGHT WANT TO CHANGE THE LENGTH OF "));
  Put(out, Line().x(1).a("SEGMENT OR CONSULT VARDEN, INC. FOR CHANGING THE DEFAULT VALUE"));
  out.flush();
}

// The run proper; throws InputError on file and input failures.
std::int32_t Run(AnalysisRecord& rec, Console& console, RunFiles& files) {
  // 1. Defaults.
  rec.input_path = std::string("ucheck").append(kPathWidth - 6, ' ');
  // Defaults that the input file may overwrite when it is read in step 10.
  rec.water_table_depth = 99999.0f;
  rec.tension_reduction = 1.0f;

  // 2-4. Control file.
  {
    // names.dat is looked up in the current working directory. The enclosing block closes it as
    // soon as it has been read.
    std::ifstream names("names.dat");
    if (!names.is_open())
      throw InputError("names.dat", "", 0, "THE CONTROL FILE DOES NOT EXIST OR CANNOT BE OPENED");
    ReadControlFile(rec, names, console);
  }

  // 5-6. Banner on the console, then on the report.
  WriteBanner(console.out, rec.version_text);
  console.out.flush();
  // The report and plot files are rewritten from their start: never let
  // them be the input or CPT data file, which would be lost.
  for (const std::string* output : {&rec.report_path, &rec.plot_path}) {
    // Paths are compared after trailing blanks are trimmed. An empty output name is skipped here
    // and reported by OpenForWriting.
    const std::string path = fmt::TrimRight(*output);
    for (const std::string* source : {&rec.input_path, &rec.cpt_path}) {
      if (!path.empty() && path == fmt::TrimRight(*source))
        throw InputError(path, "", 0, "THE SAME FILE IS NAMED FOR INPUT AND FOR OUTPUT IN names.dat");
    }
  }
  // The report is created before the input files are read, so RunAnalysis can write any later
  // input error into it.
  OpenForWriting(files.report, fmt::TrimRight(rec.report_path), "REPORT");
  WriteBanner(files.report, rec.version_text);

  // 7-8. File names and date.
  WriteFileBlock(files.report, rec);
  // A Console::now set by the caller fixes the printed time; otherwise the local clock is read.
  WriteDateBlock(files.report, console.now ? console.now() : LocalNow());

  // 9. Input, plot and CPT files.
  const std::string input_path = fmt::TrimRight(rec.input_path);
  const std::string cpt_path = fmt::TrimRight(rec.cpt_path);
  std::ifstream input;
  // Each open throws an InputError naming its role. RunAnalysis then closes whatever outputs were
  // already open.
  OpenForReading(input, input_path, "INPUT DATA");
  OpenForWriting(files.plot, fmt::TrimRight(rec.plot_path), "PLOT DATA");
  std::ifstream cpt;
  OpenForReading(cpt, cpt_path, "CPT DATA");

  // 10. Input data file, unit labels, CPT data file.
  {
    TextReader reader(input, input_path);
    ReadInputFile(rec, reader);
    input.close();
  }
  // unit_system is known only once the input file has been read, so the labels are set here,
  // before the CPT file and every report line that prints a unit.
  SetUnitLabels(rec);
  {
    TextReader reader(cpt, cpt_path);
    ReadCptFile(rec, reader);
    cpt.close();
  }

  // 11. Required soil depth: embedded length plus two diameters.
  rec.embedded_length = rec.total_length - rec.stickup_length;
  // A pile with nothing below ground, or battered so far that it does not
  // point into the ground, cannot be analysed.
  if (!(rec.embedded_length > 0.0))
    throw InputError(input_path, "RECORD 5", 0,
                     "THE EMBEDDED LENGTH (TOTAL LENGTH LESS STICKUP LENGTH) MUST BE GREATER THAN 0");
  // |angle| < 90 keeps cos(batter) positive, so the required depth grows with the embedded length.
  // Writing the test as a negation also rejects NaN, as the embedded-length test above does.
  if (!(std::fabs(rec.batter_angle) < 90.0))
    throw InputError(input_path, "RECORD 6", 0, "THE BATTER ANGLE MUST LIE BETWEEN -90 AND 90 DEGREES");
  // Degrees to radians; batter_angle itself stays in degrees until WritePileProperties converts
  // it.
  const double batter = rec.batter_angle * 3.1415927f / 180.0;
  // Example in English units: 80 ft embedded, no batter, 24 in outside diameter gives 80 + 2*24/12
  // = 84 ft. Any other unit_system leaves 0, which passes both depth checks below.
  if (rec.unit_system == 1)
    rec.required_soil_depth = rec.embedded_length * std::cos(batter) + 2.0 * rec.outside_diameter / 12.0;
  else if (rec.unit_system == 2)
    rec.required_soil_depth = rec.embedded_length * std::cos(batter) + 2.0 * rec.outside_diameter / 1000.0;
  else
    rec.required_soil_depth = 0.0;

  // layer_depth is 1-based, so index layer_count is the deepest profile point. Without points the
  // depth counts as 0.
  const double last_point_depth = rec.layer_count >= 1 ? rec.layer_depth[rec.layer_count] : 0.0;
  // This check only warns on the console. The run goes on unless the check against
  // soil_bottom_depth below also fails.
  if (rec.required_soil_depth > last_point_depth) {
    std::ostream& out = console.out;
    Put(out, "");
    Put(out, "");
    Put(out, "");
    Put(out, Line().x(10).a("COMPUTATION DOES NOT PROCEED BECAUSE NO SOIL").a(" INFORMATION"));
    Put(out, Line().x(10).a("WAS PROVIDED AT THE DEPTH ").f(rec.required_soil_depth, 10, 2).x(1).a(rec.length_unit_label));
    Put(out, Line().x(10).a("PLEASE NOTE THAT SOIL SHOULD EXTEND AT LEAST THE "));
    Put(out, Line().x(10).a(" PILE LENGTH PLUS TWO PILE DIAMETERS"));
    out.flush();
  }
  // A stop by a check returns normally with kStatusStopped; it does not throw, so RunAnalysis
  // passes that status back.
  if (rec.required_soil_depth > rec.soil_bottom_depth) {
    std::ostream& out = files.report;
    Put(out, "");
    Put(out, "");
    Put(out, Line().x(10).a("COMPUTATION DOES NOT PROCEED BECAUSE THE ").a("DEEPEST SOIL PROFILE ")
                 .f(rec.soil_bottom_depth, 7, 2).x(1).a(rec.length_unit_label));
    Put(out, Line().x(10).a("IS LESS THAN PILE ").a("EMBEDDED LENGTH PLUS TWO TIMES THE PILE DIAMETER ")
                 .f(rec.required_soil_depth, 10, 2).x(1).a(rec.length_unit_label));
    files.CloseOutputs();
    rec.run_status = kStatusStopped;
    return rec.run_status;
  }

  // 12.
  Put(console.out, "");
  Put(console.out, "");
  Put(console.out, Line().x(9).a("COMPUTATION IS PROCEEDING........"));
  console.out.flush();

  // 13.
  WriteInputEcho(files.report, rec);

  // 14. Result banner.
  {
    std::ostream& out = files.report;
    Put(out, "");
    Put(out, "");
    Put(out, "");
    Put(out, "1");
    Put(out, Line().x(10).rep('*', 22));
    Put(out, Line().x(10).a("* COMPUTATION RESULT *"));
    Put(out, Line().x(10).rep('*', 22));
  }

  // 15. Segment count; at most kMaxSegments segments are computed.
  if (!(rec.length_increment > 0.0)) {
    // This guard comes before the division below, so a zero or negative increment cannot give an
    // infinite or negative count.
    throw InputError(input_path, "RECORD 7", 0, "THE LENGTH INCREMENT MUST BE GREATER THAN 0");
  }
  // The small tolerance absorbs rounding: 0.3 / 0.1 is 2.9999999999999996 in doubles, which floors
  // to 2 without it and to 3 with it.
  const double segments = std::floor(rec.soil_bottom_depth / rec.length_increment + 0.000001f);
  // More than kMaxSegments segments stops the run with the same message on the console and in the
  // report.
  if (segments >= kMaxSegments + 1) {
    WriteSegmentMessage(console.out, segments);
    WriteSegmentMessage(files.report, segments);
    files.CloseOutputs();
    rec.run_status = kStatusStopped;
    return rec.run_status;
  }
  // A soil bottom at depth 0 gives 0 segments; the clamp keeps the count from going negative.
  rec.segment_count = segments > 0.0 ? static_cast<std::int32_t>(segments) : 0;
  // A battered pile has more nodes along its axis than the vertical grid has
  // segments; every node must fit the node tables.
  const double nodes = NodesAlongPile(rec);
  // Written as a negation so a NaN node count is rejected too.
  if (!(nodes <= kMaxCapacityNodes)) {
    std::ostringstream problem;
    problem << "THE PILE NEEDS " << std::fixed << std::setprecision(0) << nodes
            << " CAPACITY NODES (EMBEDDED LENGTH / LENGTH INCREMENT + 1); AT MOST "
            << kMaxCapacityNodes << " ARE ALLOWED";
    throw InputError(input_path, "RECORD 7", 0, problem.str());
  }
  // Runs once segment_count is set and before the segment properties are built from the layers.
  AdjustThinLayers(rec);

  // 16.
  BuildSegmentProperties(rec);

  // 17. The capacity passes (each pass starts with BuildSegmentProperties).
  CapacityPasses(rec, files.report, files.plot);
  // CapacityPasses sets this flag; the console note points the user to the report's explanation.
  if (rec.load_settlement_skipped == 1) {
    Put(console.out, "");
    Put(console.out, Line().x(9).a("THE LOAD-SETTLEMENT SECTION IS SKIPPED: THE LOAD-TRANSFER METHOD"));
    Put(console.out, Line().x(9).a("HAS NO VALUES IN THIS RUN (A CPT-BASED METHOD WITHOUT A CPT PROFILE"));
    Put(console.out, Line().x(9).a("IN USE). SEE THE REPORT."));
    console.out.flush();
  }

  // 18.
  files.CloseOutputs();
  // close() sets failbit when flushing fails, so write errors that stayed in the buffer show up
  // here as an InputError.
  if (!files.report || !files.plot)
    throw InputError(fmt::TrimRight(rec.report_path), "", 0, "THE REPORT OR PLOT DATA FILE COULD NOT BE WRITTEN");
  return rec.run_status;
}

}  // namespace

// Example: "C:\runs\pile1.dat" gives drive "C:", directory "\runs\", base "pile1" and extension
// ".dat". Both slash kinds count as separators. The dot is looked for only in the name part, so
// dots in directories are ignored. A name without a dot has an empty extension, and an extension
// longer than five characters with its dot is cut.
PathParts SplitPath(const std::string& raw_path) {
  std::string path = fmt::TrimRight(raw_path);
  PathParts parts;
  std::size_t start = 0;
  if (path.size() >= 2 && path[1] == ':' &&
      ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'))) {
    parts.drive = path.substr(0, 2);
    start = 2;
  }
  // The last separator found at or after the drive ends the directory; a bare name has an empty
  // directory.
  const std::size_t slash = path.find_last_of("/\\");
  std::size_t name_start = start;
  if (slash != std::string::npos && slash >= start) {
    parts.directory = path.substr(start, slash + 1 - start);
    name_start = slash + 1;
  }
  const std::string name = path.substr(name_start);
  const std::size_t dot = name.find_last_of('.');
  if (dot != std::string::npos) {
    parts.base = name.substr(0, dot);
    parts.extension = name.substr(dot, 5);
  } else {
    parts.base = name;
  }
  parts.drive = fmt::TrimRight(parts.drive.substr(0, 3));
  parts.directory = fmt::TrimRight(parts.directory);
  parts.base = fmt::TrimRight(parts.base);
  parts.extension = fmt::TrimRight(parts.extension);
  return parts;
}

void WriteBanner(std::ostream& out, const std::string& version_text) {
  // Cut or padded to kVersionWidth, so the banner line has the same length whatever the control
  // file held.
  std::string version = version_text.substr(0, kVersionWidth);
  version.resize(kVersionWidth, ' ');
  Put(out, Line().x(5).rep('=', 73));
  Put(out, "");
  Put(out, Line().x(20).a("  KORVA for Windows, Version ").a(version));
  Put(out, "");
  Put(out, Line().x(20).a("   A Program for Analyzing the Axial Capacity "));
  Put(out, Line().x(20).a("   and Short-term Settlement of Driven Piles "));
  Put(out, Line().x(20).a("             under Axial Loading. "));
  Put(out, "");
  Put(out, Line().x(5).rep('=', 73));
  Put(out, "");
  Put(out, "");
}

void WriteFileBlock(std::ostream& out, const AnalysisRecord& rec) {
  // Only the input path's drive and directory are printed; for the report and plot files only the
  // name parts are shown.
  const PathParts input = SplitPath(rec.input_path);
  const PathParts report = SplitPath(rec.report_path);
  const PathParts plot = SplitPath(rec.plot_path);
  Put(out, Line().x(5).a("Path to file locations      : ").a(input.drive).a(input.directory));
  Put(out, Line().x(5).a("Name of input data file     : ").a(input.base).a(input.extension).a("d"));
  Put(out, Line().x(5).a("Name of output file         : ").a(report.base).a(report.extension).a("o"));
  Put(out, Line().x(5).a("Name of plot output file    : ").a(plot.base).a(plot.extension).a("p"));
  Put(out, "");
}

void WriteDateBlock(std::ostream& out, const std::tm& when) {
  Put(out, Line().x(5).rep('-', 73));
  Put(out, Line().x(26).a("Time and Date of Analysis"));
  Put(out, Line().x(5).rep('-', 73));
  Put(out, "");
  // Pads single digits with a leading zero, so 7 becomes "07" in the date and time.
  auto two = [](int v) {
    std::string s = std::to_string(v);
    return s.size() < 2 ? "0" + s : s;
  };
  // A tm_mon outside 0 to 11 prints January instead of indexing past kMonths.
  const int month = when.tm_mon >= 0 && when.tm_mon < 12 ? when.tm_mon : 0;
  // tm_year counts years from 1900, hence the addition.
  Put(out, Line().x(15).a("Date:  ").a(kMonths[month]).x(1).a(two(when.tm_mday)).a(", ")
               .i(when.tm_year + 1900, 4).x(5).a("Time:  ").a(two(when.tm_hour)).a(":")
               .a(two(when.tm_min)).a(":").a(two(when.tm_sec)));
}

// Every unit_system other than 1 gets the SI labels. Those are padded to the width of their
// English counterparts ("M. " against "FT.", "KN/M^3 " against "LB/FT^3"), so report columns line
// up in both systems.
void SetUnitLabels(AnalysisRecord& rec) {
  if (rec.unit_system == 1) {
    rec.length_unit_label = "FT.";
    rec.diameter_unit_label = "IN.";
    rec.force_unit_label = "KIP";
    rec.stress_unit_label = "KSF";
    rec.unit_weight_label = "LB/FT^3";
    rec.area_unit_label = "IN2";
  } else {
    rec.length_unit_label = "M. ";
    rec.diameter_unit_label = "MM.";
    rec.force_unit_label = "KN.";
    rec.stress_unit_label = "KPA";
    rec.unit_weight_label = "KN/M^3 ";
    rec.area_unit_label = "M2 ";
  }
}

std::int32_t RunAnalysis(AnalysisRecord& rec, Console& console) {
  // Completed unless Run overwrites the status with a stop. The two failure paths below return
  // kStatusFailed directly.
  rec.run_status = kStatusCompleted;
  RunFiles files;
  try {
    return Run(rec, console, files);
  } catch (const InputError& error) {
    WriteFailure(console.out, error);
    if (files.report.is_open()) WriteFailure(files.report, error);
    files.CloseOutputs();
    return kStatusFailed;
  } catch (const std::exception& error) {
    // Any other standard exception gets the same stop message, marked as internal and with no
    // file, record or line.
    InputError wrapped("", "", 0, std::string("INTERNAL ERROR: ") + error.what());
    WriteFailure(console.out, wrapped);
    if (files.report.is_open()) WriteFailure(files.report, wrapped);
    files.CloseOutputs();
    return kStatusFailed;
  }
}

}  // namespace korva
