// The text reader: whole-line records, free-format records and the value
// conversions, with InputError for every failure.
#include "freeformat.h"

#include <cctype>
#include <charconv>
#include <limits>

namespace korva {
namespace {

// A carriage return counts as a blank, so a line handed to SplitFreeLine with a Windows line end
// still splits cleanly.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
// An unquoted value runs up to the first blank, comma or slash, so "1.5/" gives the value "1.5"
// and then a slash item.
bool EndsValue(char c) { return IsBlank(c) || c == ',' || c == '/'; }

// Largest repeat count expanded; no record of the engine needs more values.
constexpr long kMaxRepeat = 100000;

// Scans one item of a free-format line starting at `pos`. `need_separator`
// is true right after a value (a comma then only separates). Returns
// nullopt at the end of the line.
std::optional<FreeItem> ScanItem(const std::string& line, std::size_t& pos, bool& need_separator,
                                 long& repeat) {
  // Callers see a repeat of 1 unless an "r*" prefix is parsed below.
  repeat = 1;
  for (;;) {
    while (pos < line.size() && IsBlank(line[pos])) ++pos;
    if (pos >= line.size()) return std::nullopt;
    const char c = line[pos];
    // Right after a value a comma only separates; otherwise it is an empty value. For "1,,2" the
    // first comma is consumed as the separator and the second yields a null.
    if (c == ',') {
      ++pos;
      if (need_separator) {
        need_separator = false;
        continue;
      }
      return FreeItem{FreeItem::kNull, {}, false};
    }
    // A slash leaves need_separator as it was, since it ends the record rather than standing for a
    // value.
    if (c == '/') {
      ++pos;
      return FreeItem{FreeItem::kSlash, {}, false};
    }
    break;
  }
  need_separator = true;
  std::size_t start = pos;
  // An optional repeat count "r*".
  std::size_t digits_end = start;
  while (digits_end < line.size() && IsDigit(line[digits_end])) ++digits_end;
  // A digit run is a repeat count only when a '*' follows it at once, so "12" or "3.5" stay plain
  // values.
  if (digits_end > start && digits_end < line.size() && line[digits_end] == '*') {
    const std::string count = line.substr(start, digits_end - start);
    long r = 0;
    // The count holds digits only; a count too large for long fails here with an error code and is
    // reported like one out of range.
    auto res = std::from_chars(count.data(), count.data() + count.size(), r);
    if (res.ec != std::errc() || r < 1 || r > kMaxRepeat)
      throw std::invalid_argument("BAD REPEAT COUNT \"" + count + "*\"");
    repeat = r;
    pos = digits_end + 1;
    // For "3*," the item is a null with repeat 3; need_separator is already true, so the comma
    // that follows acts as a separator.
    if (pos >= line.size() || EndsValue(line[pos])) {
      // "r*" alone: r null values; its separator follows as after a value.
      return FreeItem{FreeItem::kNull, {}, false};
    }
    start = pos;
  }
  const char c = line[pos];
  // Quoted text: a doubled quote inside gives one quote, so 'it''s' yields it's. The other quote
  // character is kept as text.
  if (c == '\'' || c == '"') {
    std::string text;
    ++pos;
    for (;;) {
      if (pos >= line.size()) throw std::invalid_argument("QUOTED TEXT IS NOT CLOSED");
      if (line[pos] == c) {
        if (pos + 1 < line.size() && line[pos + 1] == c) {
          text += c;
          pos += 2;
          continue;
        }
        ++pos;
        break;
      }
      text += line[pos++];
    }
    // Marking the item quoted makes Assign reject it for integer and real targets.
    return FreeItem{FreeItem::kValue, text, true};
  }
  while (pos < line.size() && !EndsValue(line[pos])) ++pos;
  return FreeItem{FreeItem::kValue, line.substr(start, pos - start), false};
}

std::string Quote(const std::string& text) { return "\"" + text + "\""; }

}  // namespace

InputError::InputError(std::string file, std::string record, int line, std::string problem)
    : std::runtime_error(problem),
      file_(std::move(file)),
      record_(std::move(record)),
      line_(line),
      problem_(std::move(problem)) {}

// Only an optional sign followed by decimal digits is accepted; from_chars reads the digits
// without the sign, and the int32 range is checked after the sign is applied.
std::optional<std::int32_t> ParseInteger(const std::string& text) {
  std::size_t start = 0;
  bool negative = false;
  if (start < text.size() && (text[start] == '+' || text[start] == '-')) {
    negative = text[start] == '-';
    ++start;
  }
  if (start >= text.size()) return std::nullopt;
  for (std::size_t k = start; k < text.size(); ++k)
    if (!IsDigit(text[k])) return std::nullopt;
  long long value = 0;
  auto res = std::from_chars(text.data() + start, text.data() + text.size(), value);
  if (res.ec != std::errc()) return std::nullopt;
  if (negative) value = -value;
  if (value < std::numeric_limits<std::int32_t>::min() ||
      value > std::numeric_limits<std::int32_t>::max())
    return std::nullopt;
  return static_cast<std::int32_t>(value);
}

// Builds a spelling from_chars accepts: "1.5+3" becomes "1.5e+3", and "-.5D2" becomes "-.5e2" and
// then "-0.5e2" once the zero is inserted below.
std::optional<double> ParseReal(const std::string& text) {
  // [sign] digits [. digits] [exponent], at least one mantissa digit;
  // exponent: letter E/D/Q with optional sign, or a sign alone, then digits.
  std::string normal;
  std::size_t k = 0;
  if (k < text.size() && (text[k] == '+' || text[k] == '-')) {
    if (text[k] == '-') normal += '-';
    ++k;
  }
  int mantissa_digits = 0;
  while (k < text.size() && IsDigit(text[k])) { normal += text[k++]; ++mantissa_digits; }
  if (k < text.size() && text[k] == '.') {
    normal += text[k++];
    while (k < text.size() && IsDigit(text[k])) { normal += text[k++]; ++mantissa_digits; }
  }
  if (mantissa_digits == 0) return std::nullopt;
  // Any character after the mantissa must begin an exponent, either a letter or a bare sign;
  // "1.5x" is rejected.
  if (k < text.size()) {
    const char c = static_cast<char>(std::toupper(static_cast<unsigned char>(text[k])));
    if (c == 'E' || c == 'D' || c == 'Q') {
      ++k;
    } else if (c != '+' && c != '-') {
      return std::nullopt;
    }
    normal += 'e';
    if (k < text.size() && (text[k] == '+' || text[k] == '-')) normal += text[k++];
    int exponent_digits = 0;
    while (k < text.size() && IsDigit(text[k])) { normal += text[k++]; ++exponent_digits; }
    // An exponent needs at least one digit and must end the text, so "1E" and "1E2x" are rejected.
    if (exponent_digits == 0 || k != text.size()) return std::nullopt;
  }
  if (normal[0] == '.' || (normal[0] == '-' && normal[1] == '.'))
    normal.insert(normal[0] == '-' ? 1 : 0, "0");
  double value = 0.0;
  auto res = std::from_chars(normal.data(), normal.data() + normal.size(), value);
  // An out-of-range magnitude or any unread tail makes the whole text invalid.
  if (res.ec != std::errc() || res.ptr != normal.data() + normal.size()) return std::nullopt;
  return value;
}

std::vector<FreeItem> SplitFreeLine(const std::string& line, std::size_t max_items) {
  std::vector<FreeItem> items;
  std::size_t pos = 0;
  bool need_separator = false;
  long repeat = 1;
  // Scanning stops at the cap before a later bad repeat or an open quote can throw.
  while (items.size() < max_items) {
    std::optional<FreeItem> item = ScanItem(line, pos, need_separator, repeat);
    if (!item) break;
    if (item->kind == FreeItem::kSlash) {
      items.push_back(*item);
      break;
    }
    // A repeat gives only as many copies as the caller can still use.
    for (long r = 0; r < repeat && items.size() < max_items; ++r) items.push_back(*item);
  }
  return items;
}

TextReader::TextReader(std::istream& in, std::string file_name)
    : in_(in), file_name_(std::move(file_name)) {}

// The message carries the record name and line number current at the time of the throw.
void TextReader::Fail(const std::string& problem) const {
  throw InputError(file_name_, record_, line_number_, problem);
}

void TextReader::FailAtEnd(const char* what) const {
  std::string problem = "THE FILE ENDS ";
  if (line_number_ > 0) problem += "AFTER LINE " + std::to_string(line_number_) + ", ";
  throw InputError(file_name_, record_, 0, problem + what);
}

// getline fails at end of file and on a read error alike; bad() tells the two apart.
bool TextReader::NextLine() {
  std::string next;
  if (!std::getline(in_, next)) {
    if (in_.bad()) Fail("THE FILE CANNOT BE READ");
    return false;
  }
  // One trailing carriage return is dropped, so CRLF files read like LF files.
  if (!next.empty() && next.back() == '\r') next.pop_back();
  line_ = std::move(next);
  pos_ = 0;
  ++line_number_;
  return true;
}

bool TextReader::ReadFixed(std::string& field, int width) {
  if (!NextLine()) return false;
  // Longer lines are cut to width and shorter ones padded: width 10 and "ABC" give "ABC" followed
  // by seven blanks.
  field = line_.substr(0, static_cast<std::size_t>(width));
  field.resize(static_cast<std::size_t>(width), ' ');
  return true;
}

void TextReader::ReadFixedRequired(std::string& field, int width) {
  if (!ReadFixed(field, width)) FailAtEnd("BEFORE THIS RECORD");
}

std::string TextReader::ReadLine(std::size_t max_length) {
  if (!NextLine()) FailAtEnd("BEFORE THIS RECORD");
  return line_.substr(0, max_length);
}

// Continues onto further lines until an item appears. need_separator_ carries over, so a comma
// that opens a continuation line after a value only separates.
FreeItem TextReader::NextItem() {
  for (;;) {
    long repeat = 1;
    std::optional<FreeItem> item;
    try {
      // A bad repeat count or an unclosed quote becomes an InputError that carries the record and
      // line.
      item = ScanItem(line_, pos_, need_separator_, repeat);
    } catch (const std::invalid_argument& e) {
      Fail(e.what());
    }
    if (item) {
      // The first copy is returned now, and Read hands out the remaining copies before it scans
      // again.
      if (repeat > 1) {
        repeat_left_ = static_cast<int>(repeat - 1);
        repeat_item_ = *item;
      }
      return *item;
    }
    if (!NextLine()) FailAtEnd("BEFORE THIS RECORD IS COMPLETE");
  }
}

// A null leaves the target as it was. Text is cut to the target's width, with no padding.
void TextReader::Assign(const FreeTarget& target, const FreeItem& item) {
  if (item.kind == FreeItem::kNull) return;
  if (auto* integer = std::get_if<std::int32_t*>(&target)) {
    auto value = item.quoted ? std::nullopt : ParseInteger(item.text);
    if (!value) Fail("AN INTEGER WAS EXPECTED BUT " + Quote(item.text) + " WAS FOUND");
    **integer = *value;
  } else if (auto* real = std::get_if<double*>(&target)) {
    auto value = item.quoted ? std::nullopt : ParseReal(item.text);
    if (!value) Fail("A NUMBER WAS EXPECTED BUT " + Quote(item.text) + " WAS FOUND");
    **real = *value;
  } else {
    const TextItem& text = std::get<TextItem>(target);
    *text.text = item.text.substr(0, static_cast<std::size_t>(text.width));
  }
}

void TextReader::Read(std::initializer_list<FreeTarget> targets) {
  Read(std::vector<FreeTarget>(targets));
}

void TextReader::Read(const std::vector<FreeTarget>& targets) {
  // A record starts on a new line and leaves the rest of its last line.
  if (!NextLine()) FailAtEnd("BEFORE THIS RECORD");
  // Separator and repeat state begin fresh with each record, so nothing carries over from the
  // previous one.
  need_separator_ = false;
  repeat_left_ = 0;
  for (const FreeTarget& target : targets) {
    FreeItem item;
    if (repeat_left_ > 0) {
      --repeat_left_;
      item = repeat_item_;
    } else {
      item = NextItem();
    }
    // A slash ends the record, and every remaining target keeps its value.
    if (item.kind == FreeItem::kSlash) break;
    Assign(target, item);
  }
  // Copies left over from an "r*value" item are discarded rather than passed to the next record.
  repeat_left_ = 0;
  // The rest of the line is ignored; the next record reads a new line.
  pos_ = line_.size();
}

}  // namespace korva
