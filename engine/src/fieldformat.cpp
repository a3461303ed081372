// The report field formatter: fixed-point, exponent, integer and text
// fields, rounded on the exact binary value.
#include "fieldformat.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace korva::fmt {
namespace {

std::string Stars(int width) { return std::string(width > 0 ? width : 0, '*'); }

std::string RightAlign(const std::string& body, int width) {
  if (static_cast<int>(body.size()) > width) return Stars(width);
  return std::string(width - body.size(), ' ') + body;
}

std::string NonFinite(double value, int width) {
  std::string body;
  if (std::isnan(value)) body = "NaN";
  else if (width >= 9) body = value < 0 ? "-Infinity" : "Infinity";
  else body = value < 0 ? "-Inf" : "Inf";
  return RightAlign(body, width);
}

// Increments a string of decimal digits by one unit in the last place.
// Returns true when the carry ran out of the front ("999" -> "000").
bool IncrementDigits(std::string& digits) {
  for (std::size_t k = digits.size(); k-- > 0;) {
    if (digits[k] == '9') {
      digits[k] = '0';
    } else {
      ++digits[k];
      return false;
    }
  }
  return true;
}

// Largest number of decimals printed; wider requests are clamped.
constexpr int kMaxDecimals = 60;
// Guard digits: a double that is not exactly a tie at decimal d + 1 differs
// from one by far more than 10^-(d + 25) of its magnitude, so rounding the
// guarded digits by hand rounds the exact binary value.
constexpr int kGuard = 25;

// Digits of |value| in fixed notation with `decimals` decimals (at most
// 309 + 1 + kMaxDecimals + kGuard characters).
std::string FixedDigits(double magnitude, int decimals) {
  char buffer[512];
  const int n = std::snprintf(buffer, sizeof buffer, "%.*f", decimals, magnitude);
  return std::string(buffer, static_cast<std::size_t>(n));
}

// Digits of |value| in scientific notation d.ddd...e+xx.
std::string ScientificDigits(double magnitude, int decimals) {
  char buffer[128];
  const int n = std::snprintf(buffer, sizeof buffer, "%.*e", decimals, magnitude);
  return std::string(buffer, static_cast<std::size_t>(n));
}

}  // namespace

std::string X(int count) { return std::string(count > 0 ? count : 0, ' '); }

std::string A(std::string_view text, int width) {
  if (width <= 0) return std::string();
  if (static_cast<int>(text.size()) >= width) return std::string(text.substr(0, width));
  return std::string(width - text.size(), ' ') + std::string(text);
}

std::string TrimRight(std::string_view text) {
  std::size_t end = text.find_last_not_of(' ');
  return end == std::string_view::npos ? std::string() : std::string(text.substr(0, end + 1));
}

std::string I(long long value, int width) {
  return RightAlign(std::to_string(value), width);
}

std::string F(double value, int width, int decimals) {
  if (decimals < 0) decimals = 0;
  if (decimals > kMaxDecimals) decimals = kMaxDecimals;
  if (!std::isfinite(value)) return NonFinite(value, width);
  const bool negative = std::signbit(value);
  std::string text = FixedDigits(std::fabs(value), decimals + kGuard);
  const std::size_t point = text.find('.');
  std::string whole = text.substr(0, point);
  std::string fraction = text.substr(point + 1);
  const bool round_up = fraction[decimals] >= '5';
  fraction.resize(decimals);
  if (round_up) {
    std::string digits = whole + fraction;
    if (IncrementDigits(digits)) digits.insert(digits.begin(), '1');
    whole = digits.substr(0, digits.size() - decimals);
    fraction = digits.substr(digits.size() - decimals);
  }
  const bool zero = whole.find_first_not_of('0') == std::string::npos &&
                    fraction.find_first_not_of('0') == std::string::npos;
  std::string sign = (negative && !zero) ? "-" : "";
  std::string body = sign + whole + "." + fraction;
  if (static_cast<int>(body.size()) > width && whole == "0") {
    body = sign + "." + fraction;  // the leading zero is optional
    if (body == ".") body = "0.";
  }
  return RightAlign(body, width);
}

std::string E(double value, int width, int decimals, char letter) {
  if (decimals < 1) decimals = 1;
  if (decimals > kMaxDecimals) decimals = kMaxDecimals;
  if (!std::isfinite(value)) return NonFinite(value, width);
  const bool negative = std::signbit(value) && value != 0.0;
  const double magnitude = std::fabs(value);
  std::string digits;
  int exponent = 0;  // value = 0.digits * 10^exponent
  if (magnitude == 0.0) {
    digits.assign(decimals, '0');
  } else {
    // Scientific digits with guard digits, then round by hand.
    std::string text = ScientificDigits(magnitude, decimals + kGuard);
    const std::size_t e = text.find('e');
    std::string all = text.substr(0, 1) + text.substr(2, e - 2);
    exponent = std::atoi(text.c_str() + e + 1) + 1;
    const bool round_up = all[decimals] >= '5';
    digits = all.substr(0, decimals);
    if (round_up && IncrementDigits(digits)) {
      digits.insert(digits.begin(), '1');
      digits.pop_back();
      ++exponent;
    }
  }
  std::string exponent_text;
  const int abs_exponent = std::abs(exponent);
  if (abs_exponent <= 99) {
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, "%c%c%02d", letter, exponent < 0 ? '-' : '+', abs_exponent);
    exponent_text = buffer;
  } else if (abs_exponent <= 999) {
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, "%c%03d", exponent < 0 ? '-' : '+', abs_exponent);
    exponent_text = buffer;
  } else {
    return Stars(width);
  }
  const std::string sign = negative ? "-" : "";
  std::string body = sign + "0." + digits + exponent_text;
  if (static_cast<int>(body.size()) > width) body = sign + "." + digits + exponent_text;
  return RightAlign(body, width);
}

std::string Printable(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  const auto continuation = [&](std::size_t k) { return k < text.size() && (byte(k) & 0xC0) == 0x80; };
  for (std::size_t k = 0; k < text.size();) {
    const unsigned char c = byte(k);
    if ((c >= 0x20 && c < 0x7F) || c == '\t') {
      out += static_cast<char>(c);
      ++k;
      continue;
    }
    // A whole UTF-8 character of two to four bytes, C1 controls (U+0080 to
    // U+009F) excepted.
    std::size_t length = 0;
    if (c >= 0xC2 && c <= 0xDF) length = 2;
    else if (c >= 0xE0 && c <= 0xEF) length = 3;
    else if (c >= 0xF0 && c <= 0xF4) length = 4;
    bool whole = length > 0 && !(c == 0xC2 && k + 1 < text.size() && byte(k + 1) < 0xA0);
    for (std::size_t m = 1; whole && m < length; ++m) whole = continuation(k + m);
    if (whole) {
      out.append(text.substr(k, length));
      k += length;
      continue;
    }
    static const char kHex[] = "0123456789ABCDEF";
    out += "\\x";
    out += kHex[c >> 4];
    out += kHex[c & 0xF];
    ++k;
  }
  return out;
}

}  // namespace korva::fmt
