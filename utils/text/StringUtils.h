// Text and number conversion under every reader and writer, independent of the process locale.
//
// Numbers to text (doubles and floats as the shortest text that reads back to the same value), text to numbers with
// reported errors, and the small string helpers of paths, tokens and quoted strings.
#pragma once

#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <istream>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

// Thrown by value by the conversions of StringUtils that can fail.
class StringUtilsExcep {
 public:
  explicit StringUtilsExcep(const std::string& message) : message_(message) {}

  const std::string& what() const { return message_; }

 private:
  std::string message_;
};

namespace StringUtils {

// Numbers to text.
std::string int32ToString(int32_t x);
std::string uInt32ToString(uint32_t x);
std::string uIntToString(uint32_t x);  // same as uInt32ToString
std::string int64ToString(int64_t x);
std::string uInt64ToString(uint64_t x);
std::string uLongToString(uint64_t x);  // same as uInt64ToString
std::string boolToString(bool b);

// Shortest text that reads back to exactly x: "1", "0.1", "1e-7", "1e21", "-0", "Inf", "-Inf", "NaN".
std::string doubleToString(double x);
std::string floatToString(float x);
// doubleToString's text written at out, which must have room for kMaxDoubleTextLength bytes; returns its end.
// Writers that append numbers to a buffer use it to avoid a string per number. Whole numbers from 0 to 2^32 - 1
// (zeros, ones, counts, grid positions: most numbers of a scene) are their own shortest text and are written here,
// without a call; every other value goes to formatAnyDouble, a negative zero too, which keeps its sign.
constexpr size_t kMaxDoubleTextLength = 32;
char* formatAnyDouble(char* out, double x);
inline char* formatDouble(char* out, double x) {
  if (x >= 0.0 && x < 4294967296.0) {
    const auto whole = static_cast<uint32_t>(x);
    if (static_cast<double>(whole) == x && (whole != 0 || !std::signbit(x)))
      return std::to_chars(out, out + kMaxDoubleTextLength, whole).ptr;
  }
  return formatAnyDouble(out, x);
}

// As printf's "%1.<n>f" / "%1.<n>E" in the classic locale. The float version limits n to 9. A negative n means
// the default precision of 6, as printf does for a negative precision argument.
std::string doubleToStringNDecimalPlaces(int num_decimal_places, double x);
std::string floatToStringNDecimalPlaces(int num_decimal_places, float x);
std::string doubleToStringScientific(int num_decimal_places, double x);

// "0" .. "FFFFFFFFFFFFFFFF", no prefix, no leading zeros.
std::string uInt64ToHexString(uint64_t x);

// "1023 B", "1.500 KB", "1.000 MB", "1.000 GB".
std::string getNiceByteSize(uint64_t num_bytes);

// Text to numbers. These throw StringUtilsExcep.
int stringToInt(const std::string& s);
double stringToDouble(const std::string& s);
float stringToFloat(const std::string& s);
uint64_t stringToUInt64(const std::string& s);

// Hexadecimal. "0x" + 1..8 (1..16) digits; any other text gives 0.
uint32_t hexStringToUInt32(const std::string& s);
uint64_t hexStringToUInt64(const std::string& s);
// Two characters per byte, high nibble first; throws StringUtilsExcep for an odd length.
std::vector<unsigned char> convertHexToBytes(const std::string& s);
// 0..15 for a hexadecimal digit of either case, 0 for any other character.
unsigned int hexCharToUInt(char c);

// ASCII case conversion; other bytes are left as they are.
std::string toLowerCase(const std::string& s);
std::string toUpperCase(const std::string& s);
char toLowerCaseChar(char c);
char toUpperCaseChar(char c);

// Whether the bytes are well-formed UTF-8: no sequence cut off or overlong, no surrogate, nothing above U+10FFFF.
bool isUtf8(const std::string& s);
// The length of the valid UTF-8 sequence of more than one byte at the start of text, 0 when there is none: a lead
// byte, its continuation bytes, no overlong form, no surrogate, nothing above U+10FFFF.
size_t utf8SequenceLength(std::string_view text);

bool hasPrefix(const std::string& s, const std::string& prefix);
bool hasSuffix(const std::string& s, const std::string& suffix);
std::string removePrefix(const std::string& s, const std::string& prefix);
std::string removeSuffix(const std::string& s, const std::string& suffix);

// Extensions are whatever follows the last '.', directory separators included.
std::string getExtension(const std::string& path);
std::string removeExtension(const std::string& path);  // keeps the '.'
std::string removeDotAndExtension(const std::string& path);
bool hasExtension(const std::string& file_name, const std::string& extension);  // ASCII case-insensitive

// Whitespace is TAB, LF, CR and space.
std::string stripHeadWhitespace(const std::string& s);
std::string stripTailWhitespace(const std::string& s);
std::string removeWhitespace(const std::string& s);

void replaceChar(std::string& s, char from, char to);
std::string replaceCharCopy(const std::string& s, char from, char to);
size_t countOccurrences(const std::string& s, char c);

std::string padLeft(const std::string& s, char c, size_t width);
std::string padRight(const std::string& s, char c, size_t width);

std::string getTailSubString(const std::string& s, size_t start);
std::string readUpToChar(const std::string& s, char c);
// From pos up to, not including, the next LF.
std::string getRestOfLine(const std::string& s, size_t pos);
// Both counted from 0; both 0 when pos is outside s.
void getLineAndColumn(const std::string& s, size_t pos, size_t& line_out, size_t& column_out);
// Line n counted from 1, without its LF; "---no such line---" when the buffer has no such line.
std::string getLineFromBuffer(int line_num, const char* buffer, int length);

// Pieces between delimiters; empty pieces are left out.
std::vector<std::string> split(const std::string& s, char delimiter);
// Appends the tokens to tokens_out without clearing it.
void splitOnWhitespace(const std::string& s, std::vector<std::string>& tokens_out);

std::string copyBytesToString(const std::string& s);

std::ostream& writeQuotedString(std::ostream& stream, const std::string& s);
// Reads a string written by writeQuotedString (quotes dropped).
std::istream& readQuotedString(std::istream& stream, std::string& s_out);
// Reads one word, or a run of words from an opening quote to a closing one (quotes kept).
std::istream& readQuotedWords(std::istream& stream, std::string& s_out);

}  // namespace StringUtils
