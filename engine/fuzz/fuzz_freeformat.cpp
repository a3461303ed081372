// libFuzzer target: the engine's text reader on raw bytes.
//
// The bytes are read as a text file by a sequence of records whose shapes
// the first byte chooses (integers, reals, character items, whole lines), the
// way the input data file, the CPT data file and names.dat are read, until
// the file ends or a record fails. Every line is also split into items with
// and without a limit, and every item converted. A failure must be an
// InputError (or, from SplitFreeLine, std::invalid_argument); anything else,
// a crash or a sanitizer report is a finding.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "freeformat.h"

namespace {

using korva::FreeItem;
using korva::FreeTarget;
using korva::InputError;
using korva::TextItem;
using korva::TextReader;

void Require(bool condition, const char* what) {
  if (!condition) {
    std::fprintf(stderr, "broken: %s\n", what);
    std::abort();
  }
}

void CheckItems(const std::vector<FreeItem>& items, std::size_t limit) {
  Require(items.size() <= limit, "more items than the limit");
  for (std::size_t k = 0; k < items.size(); ++k) {
    const FreeItem& item = items[k];
    Require(item.kind != FreeItem::kSlash || k + 1 == items.size(), "items after a slash");
    if (item.kind != FreeItem::kValue || item.quoted) continue;
    if (auto value = korva::ParseReal(item.text)) Require(std::isfinite(*value), "a real that is not finite");
    if (auto value = korva::ParseInteger(item.text)) {
      auto again = korva::ParseInteger(std::to_string(*value));
      Require(again && *again == *value, "an integer that does not read back");
    }
  }
}

void SplitEveryLine(const std::string& text) {
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    // The engine splits with limits of 1 (names.dat line 4) and 50 (record 5).
    for (std::size_t limit : {std::size_t{1}, std::size_t{50}, std::size_t{1000}}) {
      try {
        CheckItems(korva::SplitFreeLine(line, limit), limit);
      } catch (const std::invalid_argument&) {
      }
    }
  }
}

void ReadRecords(const std::string& text, unsigned shape) {
  std::istringstream in(text);
  TextReader reader(in, "fuzz.dat");
  std::int32_t integers[4] = {};
  double reals[14] = {};
  std::string word;
  std::string fixed;
  try {
    for (unsigned record = 0; record < 64; ++record) {
      reader.SetRecord("RECORD " + std::to_string(record + 1));
      switch ((shape >> (record % 4 * 2)) % 6) {
        case 0:
          reader.Read({&integers[0], &integers[1], &integers[2], &integers[3]});
          break;
        case 1: {
          std::vector<FreeTarget> targets;
          for (double& r : reals) targets.emplace_back(&r);
          reader.Read(targets);
          break;
        }
        case 2:
          reader.Read({TextItem{&word, 64}, &integers[0], &reals[0]});
          Require(word.size() <= 64, "a character item beyond its width");
          break;
        case 3:
          if (!reader.ReadFixed(fixed, 72)) return;
          Require(fixed.size() == 72, "a fixed record of the wrong width");
          break;
        case 4:
          Require(reader.ReadLine(1000).size() <= 1000, "a line beyond its length");
          break;
        default:
          reader.Read({&reals[0], &integers[0]});
          break;
      }
    }
  } catch (const InputError& error) {
    Require(!error.problem().empty(), "an input error without a problem");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
  ReadRecords(text, data[0]);
  SplitEveryLine(text);
  return 0;
}
