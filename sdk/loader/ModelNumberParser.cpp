#include "sdk/loader/ModelNumberParser.h"

#include <bit>
#include <type_traits>

#include "utils/text/Parser.h"

namespace ModelNumberParser {

namespace {

constexpr double allExactPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                          1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

bool isDigit(char c) { return c >= '0' && c <= '9'; }

template <class Real>
bool parseWithParser(const char* text, uint32_t size, uint32_t& pos, Real& out) {
  Parser parser(text, size);
  parser.currentPos = pos;
  bool ok;
  if constexpr (std::is_same_v<Real, float>)
    ok = parser.parseFloat(out);
  else
    ok = parser.parseDouble(out);
  if (ok) pos = parser.currentPos;
  return ok;
}

using detail::powersOfTen;

// Appends the digit run at i to mantissa, counting its digits; false when the digits would be more than 19 in
// all (the mantissa stays below 2^64 that way). Leaves i after the run.
bool appendDigits(const char* text, uint32_t size, uint32_t& i, uint64_t& mantissa, int& digits) {
  while (size - i >= 8) {
    uint32_t count = 0;
    const uint64_t value = leadingDigits8(text + i, count);
    if (digits + static_cast<int>(count) > 19) return false;
    mantissa = mantissa * powersOfTen[count] + value;
    digits += static_cast<int>(count);
    i += count;
    if (count < 8) return true;
  }
  while (i < size && isDigit(text[i])) {
    if (digits == 19) return false;
    mantissa = mantissa * 10 + static_cast<uint64_t>(text[i] - '0');
    ++digits;
    ++i;
  }
  return true;
}

// The quick path covers an optional '-', digits, and optionally '.' and more digits, with at most 19 digits in
// all, a mantissa up to 2^53 and at most 22 fraction digits. Mantissa and power of ten are then exact doubles, so
// one division gives the correctly rounded double (the float result is checked below).
template <class Real>
bool parseReal(const char* text, uint32_t size, uint32_t& pos, Real& out) {
  uint32_t i = pos;
  const bool negative = i < size && text[i] == '-';
  if (negative) ++i;

  uint64_t mantissa = 0;
  int digits = 0;
  const uint32_t integer_start = i;
  if (!appendDigits(text, size, i, mantissa, digits) || i == integer_start)
    return parseWithParser(text, size, pos, out);
  int fraction_digits = 0;
  if (i < size && text[i] == '.') {
    ++i;
    const int integer_digits = digits;
    if (!appendDigits(text, size, i, mantissa, digits)) return parseWithParser(text, size, pos, out);
    fraction_digits = digits - integer_digits;
    if (fraction_digits == 0) return parseWithParser(text, size, pos, out);
  }
  // A second '.' or an exponent: not the plain form.
  if (i < size && (text[i] == '.' || text[i] == 'e' || text[i] == 'E')) return parseWithParser(text, size, pos, out);
  if (mantissa > (uint64_t{1} << 53) || fraction_digits > 22) return parseWithParser(text, size, pos, out);

  double value = static_cast<double>(mantissa);
  if (fraction_digits > 0) value /= allExactPowersOfTen[fraction_digits];
  if (negative) value = -value;
  if constexpr (std::is_same_v<Real, float>) {
    // Rounding the rounded double to float is the correctly rounded float unless the double lies exactly
    // halfway between two floats; that rare case goes the long way.
    if (fraction_digits > 0 && (std::bit_cast<uint64_t>(value) & 0x1FFFFFFFu) == 0x10000000u)
      return parseWithParser(text, size, pos, out);
    out = static_cast<float>(value);
  } else {
    out = value;
  }
  if (i < size && (text[i] == 'f' || text[i] == 'F')) ++i;
  pos = i;
  return true;
}

}  // namespace

bool parseFloatGeneral(const char* text, uint32_t size, uint32_t& pos, float& out) {
  return parseReal(text, size, pos, out);
}

bool parseDoubleGeneral(const char* text, uint32_t size, uint32_t& pos, double& out) {
  return parseReal(text, size, pos, out);
}

}  // namespace ModelNumberParser
