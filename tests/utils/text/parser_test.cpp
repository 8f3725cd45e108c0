// The read cursor: numbers, literals and tokens, the position it leaves, and that it stays inside its buffer.
#include "utils/text/Parser.h"

#include <gtest/gtest.h>

#include <sys/mman.h>

#include <bit>
#include <climits>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

// A parser over a heap copy of exactly the text's bytes (no terminating zero), so that AddressSanitizer sees
// any read past the end.
struct ExactBuffer {
  explicit ExactBuffer(const std::string& text) : bytes(text.begin(), text.end()) {}
  Parser parser() const { return Parser(bytes.data(), static_cast<uint32_t>(bytes.size())); }
  std::vector<char> bytes;
};

TEST(ParserConstruction, StartsAtZeroWithAPointSeparator) {
  const Parser empty;
  EXPECT_EQ(empty.text, nullptr);
  EXPECT_EQ(empty.textSize, 0u);
  EXPECT_EQ(empty.currentPos, 0u);
  EXPECT_EQ(empty.decimalSeparator, '.');

  const char text[] = "12 34";
  Parser parser(text, 5);
  int value = 0;
  ASSERT_TRUE(parser.parseInt(value));
  parser.decimalSeparator = ',';
  parser.reset(text + 3, 2);
  EXPECT_EQ(parser.currentPos, 0u);
  EXPECT_EQ(parser.textSize, 2u);
  EXPECT_EQ(parser.decimalSeparator, ',');
  ASSERT_TRUE(parser.parseInt(value));
  EXPECT_EQ(value, 34);
}

TEST(ParserParseDouble, ReadsOneNumberAndStopsRightAfterIt) {
  struct Case {
    const char* text;
    bool ok;
    double value;
    uint32_t end;
  };
  const Case cases[] = {
      {"1.5e3f", true, 1500.0, 6}, {"2.5abc", true, 2.5, 3},
      {"1.5F ", true, 1.5, 4},     {"1.5ff", true, 1.5, 4},  // only one 'f' belongs to the number
      {"-7 8", true, -7.0, 2},     {"+.5", true, 0.5, 3},
      {"5.", true, 5.0, 2},        {"1e", true, 1.0, 1},  // an exponent without digits is not part of the number
      {"1e+x", true, 1.0, 1},      {"1E-2", true, 0.01, 4},
      {"0x10", true, 0.0, 1},  // no hexadecimal
      {"1,5", true, 1.0, 1},       {"1e400", true, HUGE_VAL, 5},
      {" 1", false, 0.0, 0},  // callers skip whitespace themselves
      {"", false, 0.0, 0},         {"-", false, 0.0, 0},
      {"+x", false, 0.0, 0},       {".", false, 0.0, 0},
      {"e5", false, 0.0, 0},       {"Inf", false, 0.0, 0},
      {"-Inf", false, 0.0, 0},     {"NaN", false, 0.0, 0},
      {"f", false, 0.0, 0},
  };
  for (const Case& c : cases) {
    const ExactBuffer buffer(c.text);
    Parser parser = buffer.parser();
    double out = 42.0;
    EXPECT_EQ(parser.parseDouble(out), c.ok) << c.text;
    EXPECT_EQ(out, c.ok ? c.value : 42.0) << c.text;
    EXPECT_EQ(parser.currentPos, c.end) << c.text;
  }
}

TEST(ParserParseDouble, KeepsTheSignOfNegativeZero) {
  const ExactBuffer buffer("-0");
  Parser parser = buffer.parser();
  double out = 1.0;
  ASSERT_TRUE(parser.parseDouble(out));
  EXPECT_EQ(std::bit_cast<uint64_t>(out), std::bit_cast<uint64_t>(-0.0));
}

TEST(ParserParseFloat, ReadsInSinglePrecision) {
  struct Case {
    const char* text;
    bool ok;
    float value;
    uint32_t end;
  };
  const Case cases[] = {
      {"0.1f", true, 0.1f, 4},
      {"1.5e3F,", true, 1500.0f, 6},
      // Just above the midpoint of 1 and the next float. Its nearest double is the midpoint itself, which
      // would round down to 1: read directly in single precision it rounds up.
      {"1.0000000596046447753906251", true, 1.00000011920928955078125f, 27},
      {"3.4e39", true, INFINITY, 6},
      {"abc", false, 0.0f, 0},
      {"Inf", false, 0.0f, 0},
  };
  for (const Case& c : cases) {
    const ExactBuffer buffer(c.text);
    Parser parser = buffer.parser();
    float out = 42.0f;
    EXPECT_EQ(parser.parseFloat(out), c.ok) << c.text;
    EXPECT_EQ(out, c.ok ? c.value : 42.0f) << c.text;
    EXPECT_EQ(parser.currentPos, c.end) << c.text;
  }
}

TEST(ParserParseDouble, NeverReadsBeyondTheTextSize) {
  const char text[] = "12345.5";
  Parser parser(text, 3);
  double out = 0.0;
  ASSERT_TRUE(parser.parseDouble(out));
  EXPECT_EQ(out, 123.0);
  EXPECT_EQ(parser.currentPos, 3u);
  EXPECT_FALSE(parser.parseDouble(out));

  float f = 0.0f;
  Parser at_f(text, 0);
  EXPECT_FALSE(at_f.parseFloat(f));
}

// A buffer larger than the int range: the rest of the buffer does not fit the number converter's int length, so
// it is handed only the bytes of the number.
TEST(ParserParseDouble, ReadsANumberAtTheStartOfABufferBeyondTheIntRange) {
  const size_t size = size_t{INT_MAX} + size_t{1} + 4096;
  void* memory = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (memory == MAP_FAILED) GTEST_SKIP() << "cannot reserve " << size << " bytes of address space";
  char* bytes = static_cast<char*>(memory);
  std::memcpy(bytes, "1.25 -3.5f", 10);

  Parser parser(bytes, static_cast<uint32_t>(size));
  double d = 0.0;
  float f = 0.0f;
  EXPECT_TRUE(parser.parseDouble(d));
  EXPECT_EQ(d, 1.25);
  EXPECT_EQ(parser.currentPos, 4u);
  parser.currentPos = 5;
  EXPECT_TRUE(parser.parseFloat(f));
  EXPECT_EQ(f, -3.5f);
  EXPECT_EQ(parser.currentPos, 10u);
  EXPECT_FALSE(parser.parseDouble(d));  // a zero byte is not a number
  EXPECT_EQ(parser.currentPos, 10u);
  munmap(memory, size);
}

TEST(ParserParseInt, ReadsSignedDecimalAndWrapsBeyondTheIntRange) {
  struct Case {
    const char* text;
    bool ok;
    int value;
    uint32_t end;
  };
  const Case cases[] = {
      {"12abc", true, 12, 2},
      {"+7", true, 7, 2},
      {"-0012 ", true, -12, 5},
      {"4294967297", true, 1, 10},
      {"2147483647", true, INT_MAX, 10},
      {"-2147483648", true, INT_MIN, 11},
      {"2147483648", true, INT_MIN, 10},
      {"1.5", true, 1, 1},
      {"-", false, 0, 0},
      {"+a", false, 0, 0},
      {" 1", false, 0, 0},
      {"", false, 0, 0},
  };
  for (const Case& c : cases) {
    const ExactBuffer buffer(c.text);
    Parser parser = buffer.parser();
    int out = 99;
    EXPECT_EQ(parser.parseInt(out), c.ok) << c.text;
    EXPECT_EQ(out, c.value) << c.text;
    EXPECT_EQ(parser.currentPos, c.end) << c.text;
  }
}

TEST(ParserParseString, MatchesALiteralOrLeavesThePosition) {
  const ExactBuffer ab("ab");
  Parser parser = ab.parser();
  EXPECT_FALSE(parser.parseString("abc"));
  EXPECT_EQ(parser.currentPos, 0u);
  EXPECT_FALSE(parser.parseString("b"));
  EXPECT_TRUE(parser.parseString(""));
  EXPECT_EQ(parser.currentPos, 0u);
  EXPECT_TRUE(parser.parseString("a"));
  EXPECT_TRUE(parser.parseString("b"));
  EXPECT_EQ(parser.currentPos, 2u);
  EXPECT_FALSE(parser.parseString("b"));
  EXPECT_TRUE(parser.parseString(""));
  EXPECT_EQ(parser.currentPos, 2u);
}

TEST(ParserFractionalNumberNext, LooksForDigitsFollowedByAPointOrExponent) {
  struct Case {
    const char* text;
    bool fractional;
  };
  const Case cases[] = {
      {"1.5", true},  {"-12e3", true}, {"+3E", true},  {"7.", true},  {"12", false},  // the digits run to the end
      {"12 ", false}, {".5", false},   {"-.5", false}, {"e3", false}, {"", false},
  };
  for (const Case& c : cases) {
    const ExactBuffer buffer(c.text);
    const Parser parser = buffer.parser();
    EXPECT_EQ(parser.fractionalNumberNext(), c.fractional) << c.text;
    EXPECT_EQ(parser.currentPos, 0u);
  }
}

TEST(ParserTokens, ReadRunsOfTheirCharacterClass) {
  const ExactBuffer buffer("vn 1.5\t_id3 x9-2");
  Parser parser = buffer.parser();
  std::string token = "stale";

  EXPECT_TRUE(parser.parseAlphaToken(token));
  EXPECT_EQ(token, "vn");
  EXPECT_FALSE(parser.parseNonWSToken(token));  // at a blank
  EXPECT_EQ(token, "");
  parser.currentPos = 3;
  EXPECT_FALSE(parser.parseAlphaToken(token));
  EXPECT_FALSE(parser.parseIdentifier(token));
  EXPECT_EQ(parser.currentPos, 3u);
  EXPECT_TRUE(parser.parseNonWSToken(token));
  EXPECT_EQ(token, "1.5");
  parser.currentPos = 7;
  EXPECT_TRUE(parser.parseIdentifier(token));
  EXPECT_EQ(token, "_id3");
  parser.currentPos = 12;
  EXPECT_TRUE(parser.parseAlphaToken(token));
  EXPECT_EQ(token, "x");
  EXPECT_TRUE(parser.parseNonWSToken(token));
  EXPECT_EQ(token, "9-2");  // runs to the end of the buffer
  EXPECT_EQ(parser.currentPos, 16u);
  token = "stale";
  EXPECT_FALSE(parser.parseNonWSToken(token));
  EXPECT_EQ(token, "");
  EXPECT_FALSE(parser.parseIdentifier(token));
  EXPECT_FALSE(parser.parseAlphaToken(token));
}

// The way the model reader walks a line: a keyword, then numbers separated by blanks it skips itself.
TEST(ParserTokens, ReadAModelLine) {
  const ExactBuffer buffer("v 1.5 -2 3e-1f\n");
  Parser parser = buffer.parser();
  const auto skipBlanks = [&] {
    while (parser.currentPos < parser.textSize &&
           (parser.text[parser.currentPos] == ' ' || parser.text[parser.currentPos] == '\n'))
      ++parser.currentPos;
  };
  std::string keyword;
  ASSERT_TRUE(parser.parseAlphaToken(keyword));
  EXPECT_EQ(keyword, "v");
  float xyz[3] = {};
  for (float& component : xyz) {
    skipBlanks();
    ASSERT_TRUE(parser.parseFloat(component));
  }
  EXPECT_EQ(xyz[0], 1.5f);
  EXPECT_EQ(xyz[1], -2.0f);
  EXPECT_EQ(xyz[2], 0.3f);
  skipBlanks();
  EXPECT_EQ(parser.currentPos, parser.textSize);
}

}  // namespace
