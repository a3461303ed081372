// Helpers of the host tests: runs of the korva host on the example piles,
// made once per test program in a directory of their own.
#pragma once

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace korva::host_test {

namespace fs = std::filesystem;

inline std::string ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

inline void WriteText(const fs::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
}

// A directory removed at the end of the test program.
inline const fs::path& Scratch() {
  struct Dir {
    fs::path path;
    Dir() {
      std::string pattern = (fs::temp_directory_path() / "korva-host-test-XXXXXX").string();
      std::vector<char> buffer(pattern.begin(), pattern.end());
      buffer.push_back('\0');
      if (!mkdtemp(buffer.data())) std::abort();
      path = buffer.data();
    }
    ~Dir() {
      std::error_code ec;
      fs::remove_all(path, ec);
    }
  };
  static Dir dir;
  return dir.path;
}

// Runs the host with the arguments (and an optional environment prefix such
// as "env -u DISPLAY"); its console goes to `log`. The exit status.
inline int RunHost(const std::string& arguments, const fs::path& log, const std::string& environment = "") {
  const std::string command = environment + (environment.empty() ? "" : " ") + KORVA_HOST + " " + arguments +
                              " > '" + log.string() + "' 2>&1";
  const int raw = std::system(command.c_str());
  return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

struct ExampleRun {
  fs::path dir;  // report, plot data file and whatever was asked for
  std::string console;
  int status = -1;
  fs::path Report() const { return dir / (dir.filename().string() + ".korvo"); }
  fs::path Plot() const { return dir / (dir.filename().string() + ".korvp"); }
  fs::path File(const std::string& suffix) const { return dir / (dir.filename().string() + suffix); }
};

// The example pile NAME (with its CPT file when it has one) run once with
// the extra arguments.
inline const ExampleRun& RunExample(const std::string& name, const std::string& extra = "") {
  static std::map<std::string, ExampleRun> runs;
  const std::string key = name + "|" + extra;
  auto found = runs.find(key);
  if (found != runs.end()) return found->second;
  ExampleRun run;
  run.dir = Scratch() / ("run" + std::to_string(runs.size())) / name;
  const fs::path input = fs::path(KORVA_EXAMPLES) / (name + ".dat");
  const fs::path cpt = fs::path(KORVA_EXAMPLES) / (name + ".cpt");
  std::string arguments = "'" + input.string() + "' --out '" + run.dir.string() + "'";
  if (fs::exists(cpt)) arguments += " --cpt '" + cpt.string() + "'";
  if (!extra.empty()) arguments += " " + extra;
  fs::create_directories(run.dir);
  const fs::path log = run.dir.parent_path() / "console.log";
  run.status = RunHost(arguments, log);
  run.console = ReadText(log);
  return runs.emplace(key, run).first->second;
}

inline std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

inline std::vector<std::string> Fields(const std::string& line) {
  std::vector<std::string> fields;
  std::istringstream in(line);
  std::string field;
  while (in >> field) fields.push_back(field);
  return fields;
}

}  // namespace korva::host_test
