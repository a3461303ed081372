// libFuzzer target: one whole KORVA run, IKORVA(9, 11) in this process.
//
// The fuzz bytes are the input data file. The CPT data file is the part of
// them after a line "*CPT*" (the input reader never reads past record 18,
// so the input file may carry it), or an empty profile when there is none.
// Every run happens in a private working directory made at start-up (the
// target changes into it for the run and back), with a fixed names.dat;
// standard input is /dev/null, so the console prompts for
// missing file names can never wait for an answer, and standard output is
// discarded (KORVA_FUZZ_VERBOSE=1 keeps it).
//
// Checked on every run: the status is 0, 1 or 3, and the run leaves no file
// handle open. Every kReferenceEvery runs a fixed reference input is run again and
// must give the same report and plot data file as the first time: whatever
// an earlier run left in the engine's static record must not change the
// result of a complete input.
#include <dirent.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <string_view>

#include "korva_api.h"

namespace {

constexpr std::string_view kCptMarker = "\n*CPT*\n";
constexpr long kReferenceEvery = 500;

// A complete input: every record present, no slash, no empty value.
const char* const kReferenceInput =
    "REFERENCE PILE\nFUZZ\nREF-1\n"
    "1 5 3 0\n"
    "0 0 24 23 29000000 60 0 0 0 1\n"
    "0 0 0\n"
    "0 1 1 0 4 1 0\n"
    "1 1 1 1 0 1 1 1 1\n"
    "100 0\n"
    "0 1 0.8 110 32 0\n0 0 0 25 0 0 0 0 0 1 1 0 0 0\n"
    "30 1 0.8 60 34 0\n0 0 0 30 0 0 0 0 0 1 1 0 0 0\n"
    "100 2 0 50 0 0\n1500 90000 2000 1000 2 20 0 0 0 1 1 0 0 0\n"
    "0\n0 1.0\n0 0 0\n0 0\n0 0\n0\n0\n0\n";
const char* const kReferenceCpt = "1 3\n0 40000\n30 200000\n100 60000\n";

std::filesystem::path g_dir;
long g_runs = 0;
std::string g_reference;

int OpenFileCount() {
  int count = 0;
  if (DIR* dir = opendir("/proc/self/fd")) {
    while (readdir(dir) != nullptr) ++count;
    closedir(dir);
  }
  return count;
}

void Write(const char* path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string Read(const char* path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Runs IKORVA(9, 11) on the two files in the private directory, which is
// the working directory while the call lasts.
int RunOnce(std::string_view input, std::string_view cpt) {
  const std::filesystem::path home = std::filesystem::current_path();
  std::filesystem::current_path(g_dir);
  Write("pile.dat", input);
  Write("pile.cpt", cpt);
  const int open = OpenFileCount();
  const int status = IKORVA(9, 11);
  const int after = OpenFileCount();
  std::cout.clear();
  if (status != 0 && status != 1 && status != 3) {
    std::fprintf(stderr, "IKORVA(9, 11) returned %d\n", status);
    std::abort();
  }
  if (after != open) {
    std::fprintf(stderr, "the run left %d file handles open\n", after - open);
    std::abort();
  }
  std::filesystem::current_path(home);
  return status;
}

// The report without its date line, and the plot data file.
std::string Outputs() {
  std::string report = Read((g_dir / "pile.rpt").c_str());
  const std::size_t date = report.find("Date:  ");
  if (date != std::string::npos) {
    const std::size_t end = report.find('\n', date);
    report.erase(date, end == std::string::npos ? std::string::npos : end - date);
  }
  return report + "\n--- plot ---\n" + Read((g_dir / "pile.plt").c_str());
}

void CheckReference() {
  if (RunOnce(kReferenceInput, kReferenceCpt) != 0) {
    std::fprintf(stderr, "the reference input did not run through\n");
    std::abort();
  }
  const std::string outputs = Outputs();
  if (g_reference.empty()) {
    g_reference = outputs;
  } else if (outputs != g_reference) {
    std::fprintf(stderr, "the reference input gave another result after %ld runs\n", g_runs);
    std::abort();
  }
}

void RemoveDir() {
  std::error_code ec;
  if (!g_dir.empty()) std::filesystem::remove_all(g_dir, ec);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  std::string pattern = (std::filesystem::temp_directory_path() / "korva-fuzz-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) std::abort();
  g_dir = pattern;
  std::atexit(RemoveDir);
  if (std::freopen("/dev/null", "r", stdin) == nullptr) std::abort();
  const char* verbose = std::getenv("KORVA_FUZZ_VERBOSE");
  if (!(verbose && *verbose == '1') && std::freopen("/dev/null", "w", stdout) == nullptr) std::abort();
  Write((g_dir / "names.dat").c_str(),
        "fuzz\nline two\nline three\nfuzz\npile.dat\npile.rpt\npile.plt\npile.cpt\n");
  CheckReference();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const std::size_t marker = bytes.find(kCptMarker);
  const std::string_view cpt =
      marker == std::string_view::npos ? std::string_view("0 0\n") : bytes.substr(marker + kCptMarker.size());
  RunOnce(bytes, cpt);
  if (++g_runs % kReferenceEvery == 0) CheckReference();
  return 0;
}
