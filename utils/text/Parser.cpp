/*
 * Reads numbers, words and literals from a text buffer, moving currentPos past what was taken. The
 * buffer is borrowed, not copied, so it must outlive its use by the parser. Callers skip blanks
 * themselves with parseWhiteSpace, since the other methods expect their item exactly at
 * currentPos. A failed parse returns false and leaves the position where it was, so another form
 * can be tried there.
 */
#include "utils/text/Parser.h"

#include <double-conversion/double-conversion.h>

#include <climits>
#include <cmath>
#include <limits>
#include <type_traits>

namespace {

using double_conversion::StringToDoubleConverter;

bool isWhitespace(char c) { return c == '\t' || c == '\n' || c == '\r' || c == ' '; }

bool isDigit(char c) { return c >= '0' && c <= '9'; }

bool isAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

bool isIdentifierStart(char c) { return isAlpha(c) || c == '_'; }

// The number may be followed by anything; a leading blank, hexadecimal and the infinity and NaN texts are not
// numbers, so a NaN result always means "no number here".
StringToDoubleConverter numberConverter() {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  return StringToDoubleConverter(StringToDoubleConverter::ALLOW_TRAILING_JUNK, nan, nan, nullptr, nullptr);
}

}  // namespace

Parser::Parser() : text(nullptr), currentPos(0), textSize(0), decimalSeparator('.') {}

Parser::Parser(const char* buffer, uint32_t buffer_size)
    : text(buffer), currentPos(0), textSize(buffer_size), decimalSeparator('.') {}

void Parser::reset(const char* buffer, uint32_t buffer_size) {
  text = buffer;
  currentPos = 0;
  textSize = buffer_size;
}

void Parser::parseWhiteSpace() {
  while (currentPos < textSize && isWhitespace(text[currentPos])) ++currentPos;
}

// On failure out is 0, unlike parseFloat and parseDouble, which leave it unchanged.
bool Parser::parseInt(int& out) {
  const uint32_t start = currentPos;
  out = 0;
  if (currentPos >= textSize) return false;

  bool negative = false;
  if (text[currentPos] == '+' || text[currentPos] == '-') {
    negative = text[currentPos] == '-';
    ++currentPos;
  }
  if (currentPos >= textSize || !isDigit(text[currentPos])) {
    // Gives back a sign that no digit follows, so "-x" can still be read as something else.
    currentPos = start;
    return false;
  }
  // 32-bit arithmetic that wraps: readers of existing files rely on the result for out-of-range values.
  uint32_t value = 0;
  while (currentPos < textSize && isDigit(text[currentPos])) {
    // "4294967297" wraps to 1.
    value = value * 10u + static_cast<uint32_t>(text[currentPos] - '0');
    ++currentPos;
  }
  // Negating while unsigned avoids signed overflow: for "-5", 0 - 5 wraps to 4294967291, which
  // becomes -5 as an int.
  out = static_cast<int>(negative ? 0u - value : value);
  return true;
}

// Measures the longest stretch shaped like a number without moving the position: for "12.5e3f" it
// is 6, the suffix left out. This is an upper limit, as a lone sign or dot is counted too; the
// converter decides what is really a number.
uint32_t Parser::numberCandidateLength() const {
  uint32_t end = currentPos;
  const auto skipDigits = [&] {
    while (end < textSize && isDigit(text[end])) ++end;
  };
  if (end < textSize && (text[end] == '+' || text[end] == '-')) ++end;
  skipDigits();
  if (end < textSize && text[end] == '.') {
    ++end;
    skipDigits();
  }
  if (end < textSize && (text[end] == 'e' || text[end] == 'E')) {
    ++end;
    if (end < textSize && (text[end] == '+' || text[end] == '-')) ++end;
    skipDigits();
  }
  return end - currentPos;
}

namespace {

// Reads the number at the parser's position, passing the converter only the bytes that can belong to it.
template <typename Real>
bool parseReal(Parser& parser, uint32_t candidate_length, Real& out) {
  // The converter takes its length as an int, so a longer candidate is refused before the cast.
  if (candidate_length == 0 || candidate_length > static_cast<uint32_t>(INT_MAX)) return false;
  const StringToDoubleConverter converter = numberConverter();
  const char* start = parser.text + parser.currentPos;
  const int length = static_cast<int>(candidate_length);
  int processed = 0;
  Real value;
  if constexpr (std::is_same_v<Real, float>)
    value = converter.StringToFloat(start, length, &processed);
  else
    value = converter.StringToDouble(start, length, &processed);
  // Returns before out or the position is touched.
  if (std::isnan(value)) return false;

  out = value;
  parser.currentPos += static_cast<uint32_t>(processed);
  // Accepts one C-style suffix, so "1.5f" advances by 3 for the number and 1 for the letter. The
  // letter is taken for doubles as well.
  if (parser.currentPos < parser.textSize &&
      (parser.text[parser.currentPos] == 'f' || parser.text[parser.currentPos] == 'F'))
    ++parser.currentPos;
  return true;
}

}  // namespace

bool Parser::parseFloat(float& out) {
  if (currentPos >= textSize) return false;
  return parseReal(*this, numberCandidateLength(), out);
}

bool Parser::parseDouble(double& out) {
  if (currentPos >= textSize) return false;
  return parseReal(*this, numberCandidateLength(), out);
}

bool Parser::parseString(const std::string& literal) {
  // An empty literal matches everywhere, even at the end of the text.
  if (literal.empty()) return true;
  // Guards the subtraction from wrapping; the size test that follows keeps the comparison inside
  // the buffer.
  const uint32_t remaining = currentPos < textSize ? textSize - currentPos : 0;
  if (literal.size() > remaining || literal.compare(0, literal.size(), text + currentPos, literal.size()) != 0)
    return false;
  currentPos += static_cast<uint32_t>(literal.size());
  return true;
}

// Looks ahead without moving, so a caller can choose between parseInt and a real number. "12.5"
// and "-3e2" give true; "12" gives false, and so does ".5", because a digit must come before the
// dot.
bool Parser::fractionalNumberNext() const {
  uint32_t i = currentPos;
  if (i < textSize && (text[i] == '+' || text[i] == '-')) ++i;
  const uint32_t digits_start = i;
  while (i < textSize && isDigit(text[i])) ++i;
  if (i == digits_start || i >= textSize) return false;
  return text[i] == '.' || text[i] == 'e' || text[i] == 'E';
}

// Takes everything up to the next blank or the end, punctuation included. out is cleared first, so
// it is empty after a failure.
bool Parser::parseNonWSToken(std::string& out) {
  out.clear();
  if (currentPos >= textSize || isWhitespace(text[currentPos])) return false;
  const uint32_t start = currentPos;
  while (currentPos < textSize && !isWhitespace(text[currentPos])) ++currentPos;
  out.append(text + start, currentPos - start);
  return true;
}

// Stops at the first character that is no ASCII letter: "abc1" gives "abc" and leaves "1" to be
// read next.
bool Parser::parseAlphaToken(std::string& out) {
  out.clear();
  if (currentPos >= textSize || !isAlpha(text[currentPos])) return false;
  const uint32_t start = currentPos;
  while (currentPos < textSize && isAlpha(text[currentPos])) ++currentPos;
  out.append(text + start, currentPos - start);
  return true;
}

// Digits count after the first character only: "_a1-b" gives "_a1", while "1a" fails and stays
// unread.
bool Parser::parseIdentifier(std::string& out) {
  out.clear();
  if (currentPos >= textSize || !isIdentifierStart(text[currentPos])) return false;
  const uint32_t start = currentPos;
  while (currentPos < textSize && (isIdentifierStart(text[currentPos]) || isDigit(text[currentPos]))) ++currentPos;
  out.append(text + start, currentPos - start);
  return true;
}
