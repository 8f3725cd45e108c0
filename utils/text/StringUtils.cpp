#include "utils/text/StringUtils.h"

#include <double-conversion/double-conversion.h>

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <climits>
#include <cmath>
#include <limits>
#include <system_error>
#include <type_traits>

namespace StringUtils {

namespace {

using double_conversion::DoubleToStringConverter;
using double_conversion::StringBuilder;
using double_conversion::StringToDoubleConverter;

bool isWhitespace(char c) { return c == '\t' || c == '\n' || c == '\r' || c == ' '; }

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The shortest-form writer: decimal notation for 1e-6 <= |x| < 1e21, "Inf"/"NaN", no '+' in exponents,
// and a negative zero keeps its sign.
DoubleToStringConverter shortestConverter() {
  return DoubleToStringConverter(DoubleToStringConverter::NO_FLAGS, "Inf", "NaN", 'e', -6, 21, 0, 0);
}

// std::to_chars in the fixed form without a precision gives the same shortest digits in the same decimal layout
// as the converter above while every digit of the number is significant, that is up to 1e16; above that it
// writes the exact integer value of the double where the converter pads its shortest digits with zeros. Zero
// ("0", "-0") is the same in both. It is several times faster, so the numbers of this range take it.
bool toCharsGivesTheShortestText(double x) {
  const double magnitude = std::fabs(x);
  return (magnitude >= 1e-6 && magnitude < 1e16) || magnitude == 0.0;
}

// A number that is a whole number of halves, quarters, eighths or sixteenths (but not of wholes), below 1e11 in
// magnitude: positions on a grid, scales and angles of round values. Such a number is exactly a decimal of as many
// fraction digits (one to four), the last of them not zero, and no other decimal of that few fraction digits lies
// within half a unit in the last place of it (below 2^53 / 10^4 a unit in the last place is smaller than
// 10^-4), so its exact digits are its shortest text, in the converter's decimal layout. Writes that text at out
// and returns its end; null, with nothing written, for every other number.
char* formatSixteenths(char* out, double x) {
  const uint64_t bits = std::bit_cast<uint64_t>(x);
  const int biasedExponent = static_cast<int>((bits >> 52) & 0x7FF);
  // Zeros, subnormals, infinities and NaNs are none of them.
  if (biasedExponent == 0 || biasedExponent == 0x7FF) return nullptr;
  const uint64_t significand = (bits & ((uint64_t(1) << 52) - 1)) | (uint64_t(1) << 52);
  // x is an odd number times 2 to the power of exponent.
  const int exponent = biasedExponent - 1075 + std::countr_zero(significand);
  if (exponent >= 0 || exponent < -4) return nullptr;
  const double magnitude = std::fabs(x);
  if (!(magnitude < 1e11)) return nullptr;
  static constexpr uint64_t powersOfTen[] = {1, 10, 100, 1000, 10000};
  const int digits = -exponent;
  const uint64_t power = powersOfTen[digits];
  // Below 2^53: the product is exact.
  const uint64_t scaled = static_cast<uint64_t>(magnitude * static_cast<double>(power));
  if (std::signbit(x)) *out++ = '-';
  out = std::to_chars(out, out + 20, scaled / power).ptr;
  *out++ = '.';
  uint64_t fraction = scaled % power;
  for (int i = digits - 1; i >= 0; --i) {
    out[i] = static_cast<char>('0' + fraction % 10);
    fraction /= 10;
  }
  return out + digits;
}

// No symbols for infinity or NaN: a NaN result always means "no number here".
StringToDoubleConverter exactStringConverter() {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  return StringToDoubleConverter(StringToDoubleConverter::NO_FLAGS, nan, nan, nullptr, nullptr);
}

template <typename Int>
std::string integerToString(Int x, int base = 10) {
  std::array<char, 24> buffer;  // 64 bits in decimal, with a sign, fit in 20 characters
  const std::to_chars_result r = std::to_chars(buffer.data(), buffer.data() + buffer.size(), x, base);
  return std::string(buffer.data(), r.ptr);
}

// printf's "%.<precision>f" / "%.<precision>e" without the locale. std::to_chars in these forms is specified to
// give printf's text in the classic locale, and it does not stop at any length.
std::string fixedOrScientific(double x, std::chars_format format, int precision) {
  if (precision < 0) precision = 6;
  std::string out(static_cast<size_t>(precision) + 32, '\0');
  while (true) {
    const std::to_chars_result r = std::to_chars(out.data(), out.data() + out.size(), x, format, precision);
    if (r.ec == std::errc()) {
      out.resize(static_cast<size_t>(r.ptr - out.data()));
      return out;
    }
    out.resize(out.size() * 2);  // the integer digits of a large double in the fixed form
  }
}

// Reads exactly the whole text with the given converter, or throws with the given message.
template <typename Real>
Real convertWholeText(const std::string& s, const char* type_name) {
  Real value = std::numeric_limits<Real>::quiet_NaN();
  if (s.size() <= static_cast<size_t>(INT_MAX)) {
    int processed = 0;
    const StringToDoubleConverter converter = exactStringConverter();
    if constexpr (std::is_same_v<Real, float>)
      value = converter.StringToFloat(s.data(), static_cast<int>(s.size()), &processed);
    else
      value = converter.StringToDouble(s.data(), static_cast<int>(s.size()), &processed);
  }
  if (std::isnan(value)) throw StringUtilsExcep("Failed to convert '" + s + "' to " + type_name + ".");
  return value;
}

template <typename UInt>
UInt hexStringToUInt(const std::string& s) {
  constexpr size_t max_digits = sizeof(UInt) * 2;
  if (s.size() < 3 || s.size() > 2 + max_digits || s[0] != '0' || s[1] != 'x') return 0;
  UInt value = 0;
  for (size_t i = 2; i < s.size(); ++i) {
    const char c = s[i];
    const bool is_hex = isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
    if (!is_hex) return 0;
    value = static_cast<UInt>((value << 4) | hexCharToUInt(c));
  }
  return value;
}

}  // namespace

std::string int32ToString(int32_t x) { return integerToString(x); }

std::string uInt32ToString(uint32_t x) { return integerToString(x); }

std::string uIntToString(uint32_t x) { return uInt32ToString(x); }

std::string int64ToString(int64_t x) { return integerToString(x); }

std::string uInt64ToString(uint64_t x) { return integerToString(x); }

std::string uLongToString(uint64_t x) { return uInt64ToString(x); }

std::string boolToString(bool b) { return b ? "true" : "false"; }

char* formatAnyDouble(char* out, double x) {
  // Whole numbers below 1e15 are their own shortest text; a negative zero keeps its sign on the general path.
  if (std::fabs(x) < 1e15) {
    const int64_t whole = static_cast<int64_t>(x);
    if (static_cast<double>(whole) == x && !(whole == 0 && std::signbit(x)))
      return std::to_chars(out, out + kMaxDoubleTextLength, whole).ptr;
  }
  if (char* end = formatSixteenths(out, x)) return end;
  if (toCharsGivesTheShortestText(x))
    return std::to_chars(out, out + kMaxDoubleTextLength, x, std::chars_format::fixed).ptr;
  static const DoubleToStringConverter converter = shortestConverter();
  StringBuilder builder(out, static_cast<int>(kMaxDoubleTextLength));
  converter.ToShortest(x, &builder);
  return out + builder.position();
}

std::string doubleToString(double x) {
  char buffer[kMaxDoubleTextLength];
  return std::string(buffer, formatDouble(buffer, x));
}

std::string floatToString(float x) {
  char buffer[64];
  StringBuilder builder(buffer, sizeof(buffer));
  shortestConverter().ToShortestSingle(x, &builder);
  const int length = builder.position();
  return std::string(buffer, static_cast<size_t>(length));
}

std::string doubleToStringNDecimalPlaces(int num_decimal_places, double x) {
  return fixedOrScientific(x, std::chars_format::fixed, num_decimal_places);
}

std::string floatToStringNDecimalPlaces(int num_decimal_places, float x) {
  return fixedOrScientific(static_cast<double>(x), std::chars_format::fixed, std::min(num_decimal_places, 9));
}

std::string doubleToStringScientific(int num_decimal_places, double x) {
  // printf's "E" form is the "e" form in capitals, "INF" and "NAN" included.
  return toUpperCase(fixedOrScientific(x, std::chars_format::scientific, num_decimal_places));
}

std::string uInt64ToHexString(uint64_t x) { return toUpperCase(integerToString(x, 16)); }

std::string getNiceByteSize(uint64_t num_bytes) {
  if (num_bytes < 1024) return uInt32ToString(static_cast<uint32_t>(num_bytes)) + " B";
  if (num_bytes < 1048576) return floatToStringNDecimalPlaces(3, static_cast<float>(num_bytes) / 1024.0f) + " KB";
  if (num_bytes < 1073741824) return floatToStringNDecimalPlaces(3, static_cast<float>(num_bytes) / 1048576.0f) + " MB";
  return floatToStringNDecimalPlaces(3, static_cast<float>(num_bytes) / 1073741824.0f) + " GB";
}

int stringToInt(const std::string& s) {
  // strtol's base-10 grammar, without its locale: blanks, an optional sign, digits, anything after.
  size_t i = 0;
  while (i < s.size() && (isWhitespace(s[i]) || s[i] == '\v' || s[i] == '\f')) ++i;
  bool negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
    negative = s[i] == '-';
    ++i;
  }
  if (i == s.size() || !isDigit(s[i])) throw StringUtilsExcep("Failed to convert '" + s + "' to an int.");

  // Accumulate the magnitude, saturating at the int range.
  const int64_t limit = negative ? -static_cast<int64_t>(INT_MIN) : static_cast<int64_t>(INT_MAX);
  int64_t magnitude = 0;
  for (; i < s.size() && isDigit(s[i]); ++i) magnitude = std::min(limit, magnitude * 10 + (s[i] - '0'));
  return static_cast<int>(negative ? -magnitude : magnitude);
}

double stringToDouble(const std::string& s) { return convertWholeText<double>(s, "a double"); }

float stringToFloat(const std::string& s) { return convertWholeText<float>(s, "a float"); }

uint64_t stringToUInt64(const std::string& s) {
  for (size_t i = s.size(); i-- > 0;) {
    if (!isDigit(s[i]))
      throw StringUtilsExcep("Failed to convert '" + s + "' to an uint64: Invalid character '" + std::string(1, s[i]) +
                             "'");
  }
  uint64_t value = 0;
  for (const char c : s) {
    const uint64_t digit = static_cast<uint64_t>(c - '0');
    if (value > (std::numeric_limits<uint64_t>::max() - digit) / 10)
      throw StringUtilsExcep("Failed to convert '" + s + "' to an uint64: Value is too large.");
    value = value * 10 + digit;
  }
  return value;
}

uint32_t hexStringToUInt32(const std::string& s) { return hexStringToUInt<uint32_t>(s); }

uint64_t hexStringToUInt64(const std::string& s) { return hexStringToUInt<uint64_t>(s); }

std::vector<unsigned char> convertHexToBytes(const std::string& s) {
  if (s.size() % 2 != 0) throw StringUtilsExcep("Hex string must have an even number of hex chars.");
  std::vector<unsigned char> bytes(s.size() / 2);
  for (size_t i = 0; i < bytes.size(); ++i)
    bytes[i] = static_cast<unsigned char>(hexCharToUInt(s[2 * i]) * 16 + hexCharToUInt(s[2 * i + 1]));
  return bytes;
}

unsigned int hexCharToUInt(char c) {
  if (c >= '0' && c <= '9') return static_cast<unsigned int>(c - '0');
  if (c >= 'a' && c <= 'f') return static_cast<unsigned int>(c - 'a' + 10);
  if (c >= 'A' && c <= 'F') return static_cast<unsigned int>(c - 'A' + 10);
  return 0;
}

char toLowerCaseChar(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

char toUpperCaseChar(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

std::string toLowerCase(const std::string& s) {
  std::string out(s);
  for (char& c : out) c = toLowerCaseChar(c);
  return out;
}

std::string toUpperCase(const std::string& s) {
  std::string out(s);
  for (char& c : out) c = toUpperCaseChar(c);
  return out;
}

bool hasPrefix(const std::string& s, const std::string& prefix) { return s.starts_with(prefix); }

bool hasSuffix(const std::string& s, const std::string& suffix) { return s.ends_with(suffix); }

bool isUtf8(const std::string& s) {
  for (size_t i = 0; i < s.size();) {
    if (static_cast<unsigned char>(s[i]) < 0x80) {
      ++i;
      continue;
    }
    const size_t length = utf8SequenceLength(std::string_view(s).substr(i));
    if (length == 0) return false;
    i += length;
  }
  return true;
}

size_t utf8SequenceLength(std::string_view text) {
  const auto at = [&text](size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = at(0);
  size_t length = 0;
  unsigned char low = 0x80;
  unsigned char high = 0xbf;
  if (lead >= 0xc2 && lead <= 0xdf) {
    length = 2;
  } else if (lead >= 0xe0 && lead <= 0xef) {
    length = 3;
    if (lead == 0xe0) low = 0xa0;
    if (lead == 0xed) high = 0x9f;
  } else if (lead >= 0xf0 && lead <= 0xf4) {
    length = 4;
    if (lead == 0xf0) low = 0x90;
    if (lead == 0xf4) high = 0x8f;
  } else {
    return 0;
  }
  if (text.size() < length || at(1) < low || at(1) > high) return 0;
  for (size_t i = 2; i < length; ++i)
    if (at(i) < 0x80 || at(i) > 0xbf) return 0;
  return length;
}

std::string removePrefix(const std::string& s, const std::string& prefix) {
  return hasPrefix(s, prefix) ? s.substr(prefix.size()) : s;
}

std::string removeSuffix(const std::string& s, const std::string& suffix) {
  return hasSuffix(s, suffix) ? s.substr(0, s.size() - suffix.size()) : s;
}

std::string getExtension(const std::string& path) {
  const size_t dot = path.rfind('.');
  if (dot == std::string::npos) return "";
  return path.substr(dot + 1);
}

std::string removeExtension(const std::string& path) { return path.substr(0, path.size() - getExtension(path).size()); }

std::string removeDotAndExtension(const std::string& path) {
  const std::string without_extension = removeExtension(path);
  return removeSuffix(without_extension, ".");
}

bool hasExtension(const std::string& file_name, const std::string& extension) {
  if (file_name.size() < extension.size() + 1) return false;
  const std::string name = toLowerCase(file_name);
  const std::string end = toLowerCase(extension);
  return name.ends_with(end) && name[name.size() - end.size() - 1] == '.';
}

std::string stripHeadWhitespace(const std::string& s) {
  size_t i = 0;
  while (i < s.size() && isWhitespace(s[i])) ++i;
  return s.substr(i);
}

std::string stripTailWhitespace(const std::string& s) {
  size_t end = s.size();
  while (end > 0 && isWhitespace(s[end - 1])) --end;
  return s.substr(0, end);
}

std::string removeWhitespace(const std::string& s) {
  std::string out;
  out.reserve(s.size());
  for (const char c : s) {
    if (!isWhitespace(c)) out.push_back(c);
  }
  return out;
}

void replaceChar(std::string& s, char from, char to) { std::replace(s.begin(), s.end(), from, to); }

std::string replaceCharCopy(const std::string& s, char from, char to) {
  std::string out(s);
  replaceChar(out, from, to);
  return out;
}

size_t countOccurrences(const std::string& s, char c) { return static_cast<size_t>(std::count(s.begin(), s.end(), c)); }

std::string padLeft(const std::string& s, char c, size_t width) {
  return s.size() < width ? std::string(width - s.size(), c) + s : s;
}

std::string padRight(const std::string& s, char c, size_t width) {
  return s.size() < width ? s + std::string(width - s.size(), c) : s;
}

std::string getTailSubString(const std::string& s, size_t start) { return start >= s.size() ? "" : s.substr(start); }

std::string readUpToChar(const std::string& s, char c) { return s.substr(0, s.find(c)); }

std::string getRestOfLine(const std::string& s, size_t pos) {
  if (pos >= s.size()) return "";
  const size_t end = s.find('\n', pos);
  return s.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
}

void getLineAndColumn(const std::string& s, size_t pos, size_t& line_out, size_t& column_out) {
  line_out = 0;
  column_out = 0;
  if (pos >= s.size()) return;
  for (size_t i = 0; i < pos; ++i) {
    if (s[i] == '\n') {
      ++line_out;
      column_out = 0;
    } else {
      ++column_out;
    }
  }
}

std::string getLineFromBuffer(int line_num, const char* buffer, int length) {
  const std::string no_such_line = "---no such line---";
  if (line_num < 1) return no_such_line;
  const size_t size = length > 0 ? static_cast<size_t>(length) : 0;

  size_t start = 0;
  if (line_num >= 2) {
    // Start after the (line_num - 1)-th LF.
    int lfs_to_skip = line_num - 1;
    while (lfs_to_skip > 0 && start < size) {
      if (buffer[start] == '\n') --lfs_to_skip;
      ++start;
    }
    if (lfs_to_skip > 0) return no_such_line;
  }
  size_t end = start;
  while (end < size && buffer[end] != '\n') ++end;
  return std::string(buffer + start, end - start);
}

std::vector<std::string> split(const std::string& s, char delimiter) {
  std::vector<std::string> pieces;
  size_t start = 0;
  while (start <= s.size()) {
    size_t end = s.find(delimiter, start);
    if (end == std::string::npos) end = s.size();
    if (end > start) pieces.push_back(s.substr(start, end - start));
    start = end + 1;
  }
  return pieces;
}

void splitOnWhitespace(const std::string& s, std::vector<std::string>& tokens_out) {
  size_t i = 0;
  while (i < s.size()) {
    while (i < s.size() && isWhitespace(s[i])) ++i;
    const size_t start = i;
    while (i < s.size() && !isWhitespace(s[i])) ++i;
    if (i > start) tokens_out.push_back(s.substr(start, i - start));
  }
}

std::string copyBytesToString(const std::string& s) { return std::string(s.data(), s.size()); }

std::ostream& writeQuotedString(std::ostream& stream, const std::string& s) { return stream << '"' << s << '"'; }

std::istream& readQuotedString(std::istream& stream, std::string& s_out) {
  s_out.clear();
  if (!(stream >> s_out)) return stream;
  if (s_out.front() == '"') s_out.erase(0, 1);
  if (!s_out.empty() && s_out.back() == '"') {
    s_out.pop_back();
    return stream;
  }
  // The word stopped at a blank before the closing quote: take everything up to that quote.
  char c;
  while (stream.get(c) && c != '"') s_out.push_back(c);
  if (stream.eof()) stream.clear(std::ios::eofbit);  // an unclosed quote at the end still gives the text read so far
  return stream;
}

std::istream& readQuotedWords(std::istream& stream, std::string& s_out) {
  s_out.clear();
  if (!(stream >> s_out)) return stream;
  const bool opens = s_out.front() == '"';
  const bool already_closed = s_out.size() >= 2 && s_out.back() == '"';
  if (!opens || already_closed) return stream;
  std::string word;
  while (stream >> word) {
    s_out += ' ';
    s_out += word;
    if (word.find('"') != std::string::npos) break;
  }
  if (stream.eof()) stream.clear(std::ios::eofbit);
  return stream;
}

}  // namespace StringUtils
