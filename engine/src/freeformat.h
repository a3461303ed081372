// Reading the engine's text files: whole-line (fixed-width) records and
// free-format records.
//
// Free-format records: values are separated by blanks (or tabs) or by a
// comma with optional blanks around it. Each record starts on a new line,
// takes as many values as it asks for, continues on the following lines
// when a line holds too few, and ignores what is left on the last line it
// used. A slash ends the record early; an empty value between two commas (or
// a leading comma) is a null value. Fields left by a slash or a null value
// keep whatever they held. "r*value" stands for r copies of the value and
// "r*" for r null values. Integers are written without a decimal point;
// reals in any decimal or exponent form (E, D or Q exponent letters, or a
// signed exponent without a letter as in "1.5+3"). A character item is a
// word ended by a blank, comma or slash, or a quoted string ('..' or "..",
// a doubled quote standing for one).
//
// Every failure throws InputError with the file, the record and the line.
#pragma once

#include <cstdint>
#include <istream>
#include <optional>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

namespace korva {

// A failure of the input: which file, which record, which line, what.
class InputError : public std::runtime_error {
 public:
  InputError(std::string file, std::string record, int line, std::string problem);
  const std::string& file() const { return file_; }
  const std::string& record() const { return record_; }
  int line() const { return line_; }
  const std::string& problem() const { return problem_; }

 private:
  std::string file_;
  std::string record_;
  int line_;
  std::string problem_;
};

// A character target of a free-format record: at most `width` characters.
struct TextItem {
  std::string* text;
  int width;
};

using FreeTarget = std::variant<std::int32_t*, double*, TextItem>;

// One item of a free-format line.
struct FreeItem {
  enum Kind { kValue, kNull, kSlash } kind = kNull;
  std::string text;  // the value's characters (quotes removed for strings)
  bool quoted = false;
};

// Value conversions (nullopt when the text is not of the form).
std::optional<std::int32_t> ParseInteger(const std::string& text);
std::optional<double> ParseReal(const std::string& text);

class TextReader {
 public:
  // `file_name` names the file in messages.
  TextReader(std::istream& in, std::string file_name);

  // Names the record being read, for messages ("RECORD 10B (POINT 3)").
  void SetRecord(std::string record) { record_ = std::move(record); }
  const std::string& record() const { return record_; }
  // Number of the last line read (1-based; 0 before the first).
  int line() const { return line_number_; }
  const std::string& file_name() const { return file_name_; }

  // Whole-line record: the first `width` characters of the next line,
  // padded with blanks. Returns false at end of file (field unchanged).
  bool ReadFixed(std::string& field, int width);
  // Same, but end of file is an error.
  void ReadFixedRequired(std::string& field, int width);
  // The next line, at most `max_length` characters; end of file is an error.
  std::string ReadLine(std::size_t max_length);

  // One free-format record into the targets, in order.
  void Read(std::initializer_list<FreeTarget> targets);
  void Read(const std::vector<FreeTarget>& targets);

  // Throws InputError for the current record and line.
  [[noreturn]] void Fail(const std::string& problem) const;
  // Throws InputError for an end of file met while reading the record.
  [[noreturn]] void FailAtEnd(const char* what) const;

 private:
  bool NextLine();
  // Next item of the current record, reading further lines as needed.
  FreeItem NextItem();
  void Assign(const FreeTarget& target, const FreeItem& item);

  std::istream& in_;
  std::string file_name_;
  std::string record_;
  std::string line_;
  std::size_t pos_ = 0;
  int line_number_ = 0;
  // Repeat count still to hand out from an "r*value" item.
  int repeat_left_ = 0;
  bool need_separator_ = false;
  FreeItem repeat_item_{FreeItem::kNull, {}, false};
};

// Splits one line into free-format items (values, nulls, a final slash).
// Stops after a slash, or once `max_items` items are taken: an "r*value"
// item gives no more copies than that, so the result never outgrows what
// the caller reads. Throws std::invalid_argument on a bad repeat count or
// an unclosed quote met before the stop.
std::vector<FreeItem> SplitFreeLine(const std::string& line,
                                    std::size_t max_items = static_cast<std::size_t>(-1));

}  // namespace korva
