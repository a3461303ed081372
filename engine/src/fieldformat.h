// Report and plot line formatting shared by every writer.
//
// A line is built left to right from blanks, texts and number fields:
//
//   out << fmt::Line().x(10).a("OUTSIDE DIAMETER =").f(d, 10, 2).x(1).a(label) << '\n';
//
// Number fields follow the classic fixed-layout notation:
//   f(v, w, d)  F w.d  fixed point, right-aligned in w characters, d decimals;
//               "0." before the point when it fits (".50" when it does not),
//               "-0.00" is never printed: a value that rounds to zero is
//               unsigned.
//   e(v, w, d)  E w.d  exponent form "0.ddddE+xx" right-aligned in w: d
//               mantissa digits, exponent letter, sign and two digits (an
//               exponent beyond 99 drops the letter: "0.123+100"). The
//               leading "0" is dropped when the field is one too narrow.
//   i(v, w)     I w    integer, right-aligned.
//   a(t)        the text as is; a(t, w): A w, the first w characters of t,
//               right-aligned in w when shorter.
//   x(n)        n blanks.
//   list(v)     a blank and the integer (free-format output of a list).
// A number too wide for its field, and NaN or infinity that do not fit,
// are printed as w asterisks. Rounding is to nearest, ties away from zero,
// on the exact binary value.
#pragma once

#include <ostream>
#include <string>
#include <string_view>

namespace korva::fmt {

std::string F(double value, int width, int decimals);
std::string E(double value, int width, int decimals, char letter = 'E');
std::string I(long long value, int width);
std::string A(std::string_view text, int width);
std::string X(int count);

class Line {
 public:
  Line& x(int count) { text_.append(count > 0 ? count : 0, ' '); return *this; }
  Line& a(std::string_view text) { text_.append(text); return *this; }
  Line& a(std::string_view text, int width) { text_ += A(text, width); return *this; }
  Line& f(double value, int width, int decimals) { text_ += F(value, width, decimals); return *this; }
  Line& e(double value, int width, int decimals) { text_ += E(value, width, decimals); return *this; }
  Line& i(long long value, int width) { text_ += I(value, width); return *this; }
  Line& list(long long value) { text_ += ' '; text_ += std::to_string(value); return *this; }
  // n copies of one character (rules of "=", "-", "*").
  Line& rep(char c, int count) { text_.append(count > 0 ? count : 0, c); return *this; }

  const std::string& str() const { return text_; }

 private:
  std::string text_;
};

inline std::ostream& operator<<(std::ostream& out, const Line& line) { return out << line.str(); }

// Writes one whole line (with its line end).
inline void Put(std::ostream& out, const Line& line) { out << line.str() << '\n'; }
inline void Put(std::ostream& out, std::string_view text) { out << text << '\n'; }

// Removes trailing blanks (fixed-width text fields are blank padded).
std::string TrimRight(std::string_view text);

// Text from a file as it may be shown on the console or in the report:
// printable ASCII, tabs and whole UTF-8 characters stay as they are; every
// other byte (control characters, stray or cut UTF-8 bytes) is written
// \xNN, so that whatever a damaged file holds reaches no terminal raw.
std::string Printable(std::string_view text);

}  // namespace korva::fmt
