// Reads the numbers of text model files (OBJ lines, ascii PLY values). Each function reads exactly what
// Parser::parseFloat or Parser::parseDouble would read at the same position, with the same value and the same end
// position, but takes a short exact path for the plain decimals that make up nearly all model files
// ("-12.345678") and leaves everything else (exponents, long digit runs, odd forms) to Parser.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

namespace ModelNumberParser {

// The run of decimal digits at text (at most 8, and only when 8 bytes can be read there): returns their
// value and sets count to their number (0 when text does not start with a digit). Eight bytes are looked at
// together, which is what makes the index and number runs of big model files quick to read.
inline uint64_t leadingDigits8(const char* text, uint32_t& count) {
  uint64_t chunk;
  std::memcpy(&chunk, text, 8);
  const uint64_t digits = chunk - 0x3030303030303030ull;
  // High bit set in every byte that is not '0'..'9' (below '0' wraps; above '9' is lifted past 0x7F by 0x76).
  const uint64_t non_digits = (digits | (digits + 0x7676767676767676ull)) & 0x8080808080808080ull;
  count = static_cast<uint32_t>(std::countr_zero(non_digits) / 8);
  if (count == 0) return 0;
  // Left-align the digits so that the bytes before them read as leading zeros, then combine pairs, quads, octets.
  uint64_t value = count == 8 ? digits : digits << (8 * (8 - count));
  value = (value * 10 + (value >> 8)) & 0x00FF00FF00FF00FFull;
  value = (value * 100 + (value >> 16)) & 0x0000FFFF0000FFFFull;
  return (value * 10000 + (value >> 32)) & 0xFFFFFFFFull;
}

// Every form Parser reads, one digit at a time where needed.
bool parseFloatGeneral(const char* text, uint32_t size, uint32_t& pos, float& out);
bool parseDoubleGeneral(const char* text, uint32_t size, uint32_t& pos, double& out);

namespace detail {

inline constexpr double exactPowersOfTen[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8};
inline constexpr uint64_t powersOfTen[] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000};
inline constexpr double reciprocalPowersOfTen[] = {1e0, 1e-1, 1e-2, 1e-3, 1e-4, 1e-5, 1e-6, 1e-7, 1e-8};

// The common short form, read in two 8-byte steps: an optional '-', 1 to 7 digits, and optionally '.' and 1 to
// 7 digits, with 18 bytes readable from pos. The mantissa (below 10^14) and the power of ten are exact doubles,
// so one division gives the correctly rounded double. False, with nothing changed, for anything else.
template <class Real>
inline bool parseShortDecimal(const char* text, uint32_t size, uint32_t pos, uint32_t& end, Real& out) {
  if (size - pos < 18) return false;
  uint32_t i = pos;
  const bool negative = text[i] == '-';
  i += negative;
  uint32_t integer_digits = 0;
  const uint64_t integer = leadingDigits8(text + i, integer_digits);
  if (integer_digits == 0 || integer_digits == 8) return false;
  i += integer_digits;
  double value = static_cast<double>(integer);
  if (text[i] == '.') {
    uint32_t fraction_digits = 0;
    const uint64_t fraction = leadingDigits8(text + i + 1, fraction_digits);
    if (fraction_digits == 0 || fraction_digits == 8) return false;
    i += 1 + fraction_digits;
    const double mantissa = static_cast<double>(integer * powersOfTen[fraction_digits] + fraction);
    if constexpr (sizeof(Real) == 4) {
      // A float needs no correctly rounded double: the product with the power's rounded reciprocal lies within
      // two units in the last place of the exact quotient, so away from the values halfway between two floats
      // (whose low 29 bits are 0x10000000) it rounds to the same float as the quotient, and no division waits.
      value = mantissa * reciprocalPowersOfTen[fraction_digits];
      if (((std::bit_cast<uint64_t>(value) + 2 - 0x10000000u) & 0x1FFFFFFFu) <= 4) {
        // Near such a value: the correctly rounded quotient, which rounds to the correct float unless it lies
        // exactly halfway; that rare case goes the long way.
        value = mantissa / exactPowersOfTen[fraction_digits];
        if ((std::bit_cast<uint64_t>(value) & 0x1FFFFFFFu) == 0x10000000u) return false;
      }
    } else {
      value = mantissa / exactPowersOfTen[fraction_digits];
    }
  }
  if (text[i] == '.' || text[i] == 'e' || text[i] == 'E') return false;
  if (negative) value = -value;
  out = static_cast<Real>(value);
  if (text[i] == 'f' || text[i] == 'F') ++i;
  end = i;
  return true;
}

}  // namespace detail

// On success out is the value and pos is past the number (and past one 'f' or 'F' right after it); on failure
// both are left as they were.
// The long way gets a copy of the position, so that the caller's can stay in a register.
inline bool parseFloat(const char* text, uint32_t size, uint32_t& pos, float& out) {
  if (detail::parseShortDecimal(text, size, pos, pos, out)) return true;
  uint32_t end = pos;
  if (!parseFloatGeneral(text, size, end, out)) return false;
  pos = end;
  return true;
}

inline bool parseDouble(const char* text, uint32_t size, uint32_t& pos, double& out) {
  if (detail::parseShortDecimal(text, size, pos, pos, out)) return true;
  uint32_t end = pos;
  if (!parseDoubleGeneral(text, size, end, out)) return false;
  pos = end;
  return true;
}

}  // namespace ModelNumberParser
