// The report field formatter.
#include "fieldformat.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace korva::fmt {
namespace {

// Holds one input value, the field width and decimals passed as given to F or E, and the exact
// expected field text including its left padding.
struct FixedCase { double value; int width; int decimals; const char* text; };

// A value too wide for the field fills the whole width with '*'. For example, 99.996 at two
// decimals rounds to 100.00, which is six characters, so a width of 5 gives "*****". The zero
// before the point is dropped only when the field lacks room for it.
TEST(FieldFormat, FixedPoint) {
  const FixedCase cases[] = {
      {3.14159, 10, 2, "      3.14"},
      {-3.14159, 10, 2, "     -3.14"},
      {0.0, 7, 2, "   0.00"},
      {0.5, 4, 2, "0.50"},
      {0.5, 3, 2, ".50"},           // optional leading zero dropped
      {-0.5, 4, 2, "-.50"},
      {-0.001, 6, 2, "  0.00"},     // rounds to zero: no minus sign
      {0.125, 6, 2, "  0.13"},      // exact tie rounds away from zero
      {-0.125, 6, 2, " -0.13"},
      {2.675, 6, 2, "  2.67"},      // 2.675 is 2.67499999... in binary
      {9.995, 6, 2, "  9.99"},      // 9.99499999...
      {9.9951, 6, 2, " 10.00"},     // carry into a new digit
      {99.996, 5, 2, "*****"},      // 100.00 does not fit
      {1234.5, 7, 1, " 1234.5"},
      {12345678.0, 7, 1, "*******"},
      {-123.45, 7, 2, "-123.45"},
      {-1234.5, 7, 2, "*******"},
      {7.0, 5, 0, "   7."},
      {0.4, 3, 0, " 0."},
      {9999999.0, 12, 2, "  9999999.00"},
      {1e20, 30, 1, "       100000000000000000000.0"},
      {0.0001234, 10, 5, "   0.00012"},
      {500.0, 7, 2, " 500.00"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(F(c.value, c.width, c.decimals), c.text) << c.value << " F" << c.width << "." << c.decimals;
}

// The mantissa is written as 0.ddd with `decimals` digits, followed by the exponent letter and a
// signed two-digit exponent. For example, 9999999 at two decimals rounds 0.99999 up to 1.00, so it
// is renormalised to 0.10 with exponent +08.
TEST(FieldFormat, ExponentForm) {
  const FixedCase cases[] = {
      {29000000.0, 10, 3, " 0.290E+08"},
      {9999999.0, 9, 2, " 0.10E+08"},   // rounds up into the next power of ten
      {-29000000.0, 10, 3, "-0.290E+08"},
      {0.0, 10, 3, " 0.000E+00"},
      {1.0, 10, 3, " 0.100E+01"},
      {0.000123456, 12, 4, "  0.1235E-03"},
      {0.1, 9, 3, "0.100E+00"},
      {0.1, 8, 3, ".100E+00"},           // optional leading zero dropped
      {0.1, 7, 3, "*******"},
      {1.5e-200, 10, 3, " 0.150-199"},   // three-digit exponent loses its letter
      {0.125, 10, 2, "  0.13E+00"},      // tie away from zero
      {-4.0e5, 12, 4, " -0.4000E+06"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(E(c.value, c.width, c.decimals), c.text) << c.value << " E" << c.width << "." << c.decimals;
  // The optional fourth argument replaces the exponent letter 'E'.
  EXPECT_EQ(E(29000000.0, 10, 3, 'D'), " 0.290D+08");
}

TEST(FieldFormat, IntegersTextsAndLines) {
  EXPECT_EQ(I(4, 4), "   4");
  EXPECT_EQ(I(-12, 4), " -12");
  EXPECT_EQ(I(0, 1), "0");
  EXPECT_EQ(I(501, 4), " 501");
  // Integers that do not fit are filled with stars, in the same way as F.
  EXPECT_EQ(I(12345, 4), "****");
  EXPECT_EQ(I(-1000, 4), "****");
  EXPECT_EQ(A("SAND", 6), "  SAND");
  // Text longer than the field keeps its leftmost characters; shorter text is right-aligned.
  EXPECT_EQ(A("PROJECT", 3), "PRO");
  EXPECT_EQ(X(3), "   ");
  EXPECT_EQ(TrimRight("abc   "), "abc");
  EXPECT_EQ(TrimRight("    "), "");

  // Each call appends its piece in order. `rep` repeats one character, and `list` writes a single
  // space followed by the value with no further padding, which is why " 21 3" ends the line.
  Line line;
  line.x(10).a("DEPTH =").f(12.5, 8, 2).x(1).a("FT.").i(7, 3).rep('*', 2).list(21).list(3);
  EXPECT_EQ(line.str(), "          DEPTH =   12.50 FT.  7** 21 3");
}

// NaN and infinities are right-aligned. "Infinity" is used when the width allows and "Inf"
// otherwise; a field narrower than the word is filled with stars.
TEST(FieldFormat, NonFiniteValues) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  EXPECT_EQ(F(nan, 7, 2), "    NaN");
  EXPECT_EQ(F(nan, 2, 0), "**");
  EXPECT_EQ(E(-inf, 8, 2), "    -Inf");
  EXPECT_EQ(E(-inf, 9, 2), "-Infinity");
  EXPECT_EQ(F(inf, 10, 2), "  Infinity");
}

// Valid UTF-8 sequences up to four bytes, and tabs, pass through unchanged. Each C0 control, DEL,
// two-byte C1 control, stray continuation byte, truncated sequence or invalid byte becomes a
// `\xHH` escape with upper-case hex, one escape per byte.
TEST(FieldFormat, PrintableEscapesWhatIsNotText) {
  const struct {
    std::string in, out;
  } cases[] = {
      {"PILE 1, \"A\"\t~", "PILE 1, \"A\"\t~"},
      {"M\xC3\xBCller 20\xC2\xB0 \xE2\x82\xAC \xF0\x9F\x98\x80", "M\xC3\xBCller 20\xC2\xB0 \xE2\x82\xAC \xF0\x9F\x98\x80"},
      {std::string("\x00\x01\x1B[2J\x7F", 7), "\\x00\\x01\\x1B[2J\\x7F"},
      {"\xFF\xFE", "\\xFF\\xFE"},
      {"\xC2\x85", "\\xC2\\x85"},            // a C1 control
      {"cut \xE2\x82", "cut \\xE2\\x82"},    // a character cut short
      {"\x80 alone", "\\x80 alone"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(Printable(c.in), c.out) << c.out;
}

}  // namespace
}  // namespace korva::fmt
