// Text to numbers with their failure messages, hexadecimal, and the string, path, line and quoted-text helpers.
#include "utils/text/StringUtils.h"

#include <gtest/gtest.h>

#include <bit>
#include <climits>
#include <cstdint>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/FailureText.h"

namespace {

using namespace StringUtils;

// These tests pin the text readers and string helpers to exact results, mostly through tables of
// input and expected output. Where a reader throws, messageOf runs the call and the test compares
// the exception's text, so the wording of the messages is fixed as well. Other helpers report bad
// input through their result, such as 0, an empty string or a marker line, and those values are
// checked directly. Each test builds its own input, so they can run in any order.
constexpr auto messageOf = testsupport::failureText<StringUtilsExcep>;

TEST(StringToUInt64, ReadsDecimalDigitsOnly) {
  const std::string max = "18446744073709551615";
  // Empty text counts as zero here, whereas stringToInt and stringToDouble refuse it.
  EXPECT_EQ(stringToUInt64(""), 0u);
  EXPECT_EQ(stringToUInt64("0"), 0u);
  // The largest value has 20 digits and this text has 23, so length alone must not decide that a
  // number is too large; leading zeros have to be discounted.
  EXPECT_EQ(stringToUInt64(std::string(22, '0') + "1"), 1u);
  EXPECT_EQ(stringToUInt64("42"), 42u);
  EXPECT_EQ(stringToUInt64(max), std::numeric_limits<uint64_t>::max());
  EXPECT_EQ(stringToUInt64("000" + max), std::numeric_limits<uint64_t>::max());

  struct Case {
    std::string text;
    std::string message;
  };
  const std::string prefix = "Failed to convert '";
  // The first text is the maximum plus one. The second also has 20 digits but starts with 2, so
  // its top digit alone already goes past the range.
  const Case failures[] = {
      {"18446744073709551616", prefix + "18446744073709551616' to an uint64: Value is too large."},
      {"2" + std::string(19, '0'), prefix + "2" + std::string(19, '0') + "' to an uint64: Value is too large."},
      {"99999999999999999999999", prefix + "99999999999999999999999' to an uint64: Value is too large."},
      {"12a4", prefix + "12a4' to an uint64: Invalid character 'a'"},
      {"-5", prefix + "-5' to an uint64: Invalid character '-'"},
      {"x1y", prefix + "x1y' to an uint64: Invalid character 'y'"},  // the one nearest the end
      {" 7", prefix + " 7' to an uint64: Invalid character ' '"},
  };
  for (const Case& c : failures) EXPECT_EQ(messageOf([&] { stringToUInt64(c.text); }), c.message);
}

TEST(StringToInt, ReadsLikeStrtolInBaseTen) {
  EXPECT_EQ(stringToInt("42"), 42);
  // Leading whitespace is skipped and whatever follows the digits is ignored, so this succeeds
  // where stringToDouble would throw.
  EXPECT_EQ(stringToInt(" \t\n-17xyz"), -17);
  EXPECT_EQ(stringToInt("+8 9"), 8);
  EXPECT_EQ(stringToInt("007"), 7);
  EXPECT_EQ(stringToInt("-2147483648"), INT_MIN);
  // Out of range saturates at the int range.
  EXPECT_EQ(stringToInt("99999999999"), INT_MAX);
  // Parser::parseInt differs: it wraps beyond the int range instead of stopping at the limit.
  EXPECT_EQ(stringToInt("-99999999999"), INT_MIN);

  // These have no digit where the number should start. Characters after a number are ignored, but
  // "x12" has one before it, and in "+ 1" the sign is not directly followed by a digit.
  for (const std::string text : {"", "abc", "-", "+ 1", "x12"})
    EXPECT_EQ(messageOf([&] { stringToInt(text); }), "Failed to convert '" + text + "' to an int.");
}

TEST(StringToDouble, ReadsExactlyOneNumber) {
  EXPECT_EQ(stringToDouble("1.5"), 1.5);
  EXPECT_EQ(stringToDouble("-2e-3"), -0.002);
  EXPECT_EQ(stringToDouble(".25"), 0.25);
  EXPECT_EQ(std::bit_cast<uint64_t>(stringToDouble("-0")), std::bit_cast<uint64_t>(-0.0));
  EXPECT_EQ(stringToFloat("0.1"), 0.1f);
  // 16777217 is 2^24 + 1, halfway between two floats, and the tie goes to the even one, 16777216.
  EXPECT_EQ(stringToFloat("16777217"), 16777216.0f);

  // The whole text must be the number. Parser accepts "1.5f" and reads 1.5 from the front of
  // "1.5x"; these functions refuse both.
  for (const std::string text : {"", " 1", "1 ", "NaN", "Inf", "-Inf", "1.5x", "0x10", "1,5", "1.5f"}) {
    EXPECT_EQ(messageOf([&] { stringToDouble(text); }), "Failed to convert '" + text + "' to a double.");
    EXPECT_EQ(messageOf([&] { stringToFloat(text); }), "Failed to convert '" + text + "' to a float.");
  }
}

TEST(HexConversion, ReadsPrefixedDigitsAndBytePairs) {
  EXPECT_EQ(hexStringToUInt64("0x" + std::string(16, 'F')), std::numeric_limits<uint64_t>::max());
  // Seventeen digits do not fit 64 bits. The result is 0 with no exception, so a caller cannot
  // tell bad input from a real zero.
  EXPECT_EQ(hexStringToUInt64("0x" + std::string(17, 'F')), 0u);
  EXPECT_EQ(hexStringToUInt64("0x0000000000000001"), 1u);
  EXPECT_EQ(hexStringToUInt32("0xdeadBEEF"), 0xDEADBEEFu);
  EXPECT_EQ(hexStringToUInt32("0x7"), 7u);
  // "0x123456789" is well formed but has nine digits, one more than 32 bits hold. The prefix must
  // be a lower-case "0x" at the very start with at least one digit after it.
  for (const std::string text : {"0x", "0x123456789", "0X1", "1234", "0x1g", " 0x1", "0x-1", ""})
    EXPECT_EQ(hexStringToUInt32(text), 0u) << text;

  EXPECT_EQ(convertHexToBytes("0aFF10"), (std::vector<unsigned char>{0x0A, 0xFF, 0x10}));
  EXPECT_EQ(convertHexToBytes(""), std::vector<unsigned char>{});
  // A character that is not a hex digit counts as 0, so "zz" becomes 0x00 and "1z" becomes 0x10.
  // An odd length, checked next, throws instead.
  EXPECT_EQ(convertHexToBytes("zz1z"), (std::vector<unsigned char>{0x00, 0x10}));
  EXPECT_EQ(messageOf([] { convertHexToBytes("abc"); }), "Hex string must have an even number of hex chars.");

  const std::string digits = "0123456789abcdefABCDEF";
  // The entries run parallel to the characters of digits; the last six repeat 10 to 15 for the
  // upper-case letters.
  const unsigned int values[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 10, 11, 12, 13, 14, 15};
  for (size_t i = 0; i < digits.size(); ++i) EXPECT_EQ(hexCharToUInt(digits[i]), values[i]) << digits[i];
  // '\xFF' is negative where char is signed, so code that used it directly as a table index would
  // read outside the table.
  for (const char c : {'g', 'G', 'x', ' ', '\0', '\xFF'}) EXPECT_EQ(hexCharToUInt(c), 0u);
}

TEST(AsciiCase, ChangesOnlyAsciiLetters) {
  // '@' and '[' are the neighbours of 'A' and 'Z', so they catch a range check that is off by one.
  // 0xC4 and 0xE4 are the two cases of one letter in Latin-1 and must stay as they are.
  EXPECT_EQ(toLowerCase("AbC-Z@[\xC4\xE4"), "abc-z@[\xC4\xE4");
  EXPECT_EQ(toUpperCase("aBc-z`{\xC4\xE4"), "ABC-Z`{\xC4\xE4");
  EXPECT_EQ(toLowerCaseChar('Q'), 'q');
  EXPECT_EQ(toLowerCaseChar('1'), '1');
  EXPECT_EQ(toUpperCaseChar('q'), 'Q');
  EXPECT_EQ(toUpperCaseChar('\xE4'), '\xE4');
}

TEST(PrefixAndSuffix, CompareBytes) {
  EXPECT_TRUE(hasPrefix("scene.zvs", "scene"));
  EXPECT_TRUE(hasPrefix("scene.zvs", ""));
  EXPECT_TRUE(hasPrefix("", ""));
  EXPECT_FALSE(hasPrefix("sc", "scene"));
  EXPECT_FALSE(hasPrefix("Scene", "scene"));
  EXPECT_TRUE(hasSuffix("scene.zvs", ".zvs"));
  // The text is shorter than the suffix, so the lengths must be compared before one is subtracted
  // from the other.
  EXPECT_FALSE(hasSuffix("zvs", ".zvs"));
  EXPECT_EQ(removePrefix("/root/file", "/root/"), "file");
  // Without a match the text comes back unchanged, with no sign of failure.
  EXPECT_EQ(removePrefix("/other/file", "/root/"), "/other/file");
  EXPECT_EQ(removeSuffix("mesh.zvmesh", ".zvmesh"), "mesh");
  EXPECT_EQ(removeSuffix("mesh.obj", ".zvmesh"), "mesh.obj");
}

// Names a user gives in Latin-1 (a lone 0xE9 for the e with an acute accent) are no UTF-8; neither are sequences
// cut off, overlong forms, surrogates or code points past U+10FFFF.
TEST(Utf8, OnlyWellFormedSequencesAre) {
  // The rows include both sides of the upper limit: F4 8F BF BF is the last code point, and F4 90
  // 80 80 would be U+110000, one past it.
  const struct {
    std::string bytes;
    bool utf8;
  } cases[] = {
      {"", true},
      {"plain/ascii.obj", true},
      {"caf\xC3\xA9", true},            // U+00E9
      {"\xE2\x82\xAC", true},           // U+20AC
      {"\xF4\x8F\xBF\xBF", true},       // U+10FFFF
      {"caf\xE9", false},               // Latin-1
      {"caf\xE9.obj", false},           // a Latin-1 lead byte before ASCII
      {"\xC3", false},                  // cut off at the end
      {"\xE2\x82", false},              // cut off at the end
      {"\x80", false},                  // a continuation byte alone
      {"\xC0\xAF", false},              // "/" overlong
      {"\xE0\x80\xAF", false},          // "/" overlong
      {"\xED\xA0\x80", false},          // a surrogate
      {"\xF4\x90\x80\x80", false},      // past U+10FFFF
      {"\xF8\x88\x80\x80\x80", false},  // five bytes
  };
  // PrintToString escapes the bytes that are not printable, so a failing row stays readable.
  for (const auto& c : cases) EXPECT_EQ(StringUtils::isUtf8(c.bytes), c.utf8) << testing::PrintToString(c.bytes);
}

TEST(PathExtension, IsTheTextAfterTheLastDot) {
  struct Case {
    const char* path;
    const char* extension;
    const char* without_extension;
    const char* without_dot_and_extension;
  };
  // The search takes the last dot of the whole path and does not stop at a slash, so
  // "dir.old/file" has the extension "old/file". A caller with dots in directory names has to
  // allow for that. Without a dot, both removers return the path unchanged.
  const Case cases[] = {
      {"archive.tar.gz", "gz", "archive.tar.", "archive.tar"},
      {"dir.old/file", "old/file", "dir.", "dir"},
      {"mesh_12.zvmesh", "zvmesh", "mesh_12.", "mesh_12"},
      {"name.", "", "name.", "name"},
      {"noext", "", "noext", "noext"},
      {".hidden", "hidden", ".", ""},
      {"", "", "", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(getExtension(c.path), c.extension) << c.path;
    EXPECT_EQ(removeExtension(c.path), c.without_extension) << c.path;
    EXPECT_EQ(removeDotAndExtension(c.path), c.without_dot_and_extension) << c.path;
  }

  EXPECT_TRUE(hasExtension("Scene.ZVS", "zvs"));
  EXPECT_TRUE(hasExtension("scene.zvs", "ZvS"));
  EXPECT_TRUE(hasExtension(".zvs", "zvs"));
  // The dot is required: a name that equals the extension does not have it.
  EXPECT_FALSE(hasExtension("zvs", "zvs"));
  EXPECT_FALSE(hasExtension("scene.zvsx", "zvs"));
  EXPECT_FALSE(hasExtension("scenezvs", "zvs"));
}

TEST(WhitespaceHelpers, IsTabLineFeedCarriageReturnAndSpace) {
  EXPECT_EQ(stripHeadWhitespace("\t\r\n a b \n"), "a b \n");
  EXPECT_EQ(stripTailWhitespace("\t\r\n a b \n"), "\t\r\n a b");
  EXPECT_EQ(stripHeadWhitespace(" \t\n\r"), "");
  EXPECT_EQ(stripTailWhitespace(" \t\n\r"), "");
  EXPECT_EQ(removeWhitespace(" a\tb\nc\rd e\v"), "abcde\v");  // vertical tab is not whitespace here
  EXPECT_EQ(stripHeadWhitespace("\fx"), "\fx");

  std::vector<std::string> tokens = {"kept"};
  // New words are appended and the vector is not cleared, so a caller that reuses it must empty it
  // first.
  splitOnWhitespace("  one\t\ttwo\r\nthree ", tokens);
  EXPECT_EQ(tokens, (std::vector<std::string>{"kept", "one", "two", "three"}));
  splitOnWhitespace(" \n ", tokens);
  EXPECT_EQ(tokens.size(), 4u);
}

TEST(SplitOnDelimiter, LeavesOutEmptyPieces) {
  // Dropping empty pieces loses their positions: "a,,b," gives two pieces, so an index cannot
  // stand for a column.
  EXPECT_EQ(split("a,,b,", ','), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(split(",x", ','), (std::vector<std::string>{"x"}));
  EXPECT_EQ(split("abc", ','), (std::vector<std::string>{"abc"}));
  EXPECT_EQ(split(",,,", ','), std::vector<std::string>{});
  EXPECT_EQ(split("", ','), std::vector<std::string>{});
}

TEST(StringHelpers, BehaveAsDocumented) {
  std::string s = "a/b/c";
  replaceChar(s, '/', '\\');
  EXPECT_EQ(s, "a\\b\\c");
  EXPECT_EQ(replaceCharCopy("a.b.c", '.', '_'), "a_b_c");
  EXPECT_EQ(countOccurrences("banana", 'a'), 3u);
  EXPECT_EQ(countOccurrences("", 'a'), 0u);

  // The number is the total width, so "7" gets two zeros. Text already that long or longer is
  // returned whole, as "long" shows for width 2.
  EXPECT_EQ(padLeft("7", '0', 3), "007");
  EXPECT_EQ(padRight("ab", '.', 4), "ab..");
  EXPECT_EQ(padLeft("long", ' ', 2), "long");
  EXPECT_EQ(padRight("four", ' ', 4), "four");

  EXPECT_EQ(getTailSubString("abcdef", 2), "cdef");
  EXPECT_EQ(getTailSubString("abc", 3), "");
  // A start past the end gives an empty string, where std::string::substr would throw.
  EXPECT_EQ(getTailSubString("abc", 100), "");
  EXPECT_EQ(readUpToChar("key=value=x", '='), "key");
  EXPECT_EQ(readUpToChar("novalue", '='), "novalue");

  // Position 5 is the 'w' of "two", and the result ends before the next line feed. A position on
  // the line feed itself gives an empty string.
  EXPECT_EQ(getRestOfLine("one\ntwo\nthree", 5), "wo");
  EXPECT_EQ(getRestOfLine("one\ntwo", 4), "two");
  EXPECT_EQ(getRestOfLine("one\n", 3), "");
  EXPECT_EQ(getRestOfLine("one", 9), "");

  // The length is passed because construction from the bare literal would stop at the zero byte.
  const std::string binary("a\0b", 3);
  EXPECT_EQ(copyBytesToString(binary), binary);
}

TEST(GetLineAndColumn, CountsFromZero) {
  struct Case {
    size_t pos;
    size_t line;
    size_t column;
  };
  const std::string text = "ab\ncd\n\nefg";
  const Case cases[] = {
      {0, 0, 0},   {1, 0, 1}, {2, 0, 2}, {3, 1, 0},  {4, 1, 1},
      {6, 2, 0},   {7, 3, 0}, {9, 3, 2}, {10, 0, 0},  // outside the text
      {500, 0, 0},
  };
  for (const Case& c : cases) {
    // Starting at 99 shows that both outputs are written even for a position outside the text.
    size_t line = 99;
    size_t column = 99;
    getLineAndColumn(text, c.pos, line, column);
    EXPECT_EQ(line, c.line) << c.pos;
    EXPECT_EQ(column, c.column) << c.pos;
  }
}

TEST(GetLineFromBuffer, ReturnsOneLineWithoutItsLineFeed) {
  // Exactly the bytes, no terminating zero.
  const std::vector<char> five = {'a', 'b', '\n', 'c', 'd'};
  const char* bytes = five.data();
  // Lines count from 1 here but from 0 in getLineAndColumn, so a line number from there needs 1
  // added before it is passed on.
  EXPECT_EQ(getLineFromBuffer(1, bytes, 5), "ab");
  EXPECT_EQ(getLineFromBuffer(2, bytes, 5), "cd");
  EXPECT_EQ(getLineFromBuffer(3, bytes, 5), "---no such line---");
  // With size 3 the buffer is "ab" and a line feed, and the bytes after it must not appear in the
  // result.
  EXPECT_EQ(getLineFromBuffer(2, bytes, 3), "");  // after a final LF comes an empty line
  EXPECT_EQ(getLineFromBuffer(1, bytes, 1), "a");
  EXPECT_EQ(getLineFromBuffer(2, bytes, 0), "---no such line---");
  EXPECT_EQ(getLineFromBuffer(2, bytes, -4), "---no such line---");
  EXPECT_EQ(getLineFromBuffer(1, bytes, 0), "");
  EXPECT_EQ(getLineFromBuffer(0, bytes, 5), "---no such line---");
  EXPECT_EQ(getLineFromBuffer(-1, bytes, 5), "---no such line---");

  const std::string three = "x\n\nz\n";
  EXPECT_EQ(getLineFromBuffer(2, three.data(), static_cast<int>(three.size())), "");
  EXPECT_EQ(getLineFromBuffer(3, three.data(), static_cast<int>(three.size())), "z");
  EXPECT_EQ(getLineFromBuffer(4, three.data(), static_cast<int>(three.size())), "");
  EXPECT_EQ(getLineFromBuffer(5, three.data(), static_cast<int>(three.size())), "---no such line---");
}

TEST(QuotedString, WritesAndReadsBack) {
  std::ostringstream out;
  // The writer returns the stream, which lets the separating blank be chained on.
  writeQuotedString(out, "hello quoted world") << ' ';
  writeQuotedString(out, "one") << ' ';
  writeQuotedString(out, " padded ");
  EXPECT_EQ(out.str(), "\"hello quoted world\" \"one\" \" padded \"");

  std::istringstream in(out.str());
  std::string s;
  EXPECT_TRUE(readQuotedString(in, s));
  EXPECT_EQ(s, "hello quoted world");
  EXPECT_TRUE(readQuotedString(in, s));
  EXPECT_EQ(s, "one");
  EXPECT_TRUE(readQuotedString(in, s));
  EXPECT_EQ(s, " padded ");
  // With no text left the read fails and clears the string, so the previous value "one" or "
  // padded " cannot be mistaken for a new one.
  EXPECT_FALSE(readQuotedString(in, s));
  EXPECT_EQ(s, "");
}

TEST(QuotedString, ReadsToTheEndWhenTheQuoteIsNeverClosed) {
  std::istringstream in("\"never closed");
  std::string s;
  readQuotedString(in, s);
  EXPECT_EQ(s, "never closed");
  // The search for the closing quote runs through the rest of the stream, so nothing is left for a
  // later read.
  EXPECT_TRUE(in.eof());
}

TEST(QuotedWords, KeepTheQuotesAndJoinWithOneSpace) {
  struct Case {
    const char* input;
    const char* first;
  };
  // Words are joined until one ends in a quote, and each run of blanks becomes one space. In the
  // fourth case the opening quote is a word by itself and does not count as the closing one, so x"
  // is still joined to it.
  const Case cases[] = {
      {"\"a   b\tc\" d", "\"a b c\""},
      {"plain rest", "plain"},
      {"\"closed\" rest", "\"closed\""},
      {"\" x\" y", "\" x\""},
      {"\"open never closed", "\"open never closed"},
      {"\"in\"side rest", "\"in\"side rest"},  // only a quote at the end closes the first word
  };
  for (const Case& c : cases) {
    std::istringstream in(c.input);
    std::string s;
    readQuotedWords(in, s);
    EXPECT_EQ(s, c.first) << c.input;
  }
}

}  // namespace
