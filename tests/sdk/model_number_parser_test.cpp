// The model files' number reader gives exactly what Parser gives: value, success and end position.
#include "sdk/loader/ModelNumberParser.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <random>
#include <string>

#include "utils/text/Parser.h"

namespace {

template <class Real>
void expectSameAsParser(const std::string& text) {
  Parser parser(text.data(), static_cast<uint32_t>(text.size()));
  Real expected = Real(-7);
  bool expected_ok;
  if constexpr (std::is_same_v<Real, float>)
    expected_ok = parser.parseFloat(expected);
  else
    expected_ok = parser.parseDouble(expected);
  uint32_t pos = 0;
  Real actual = Real(-7);
  bool ok;
  if constexpr (std::is_same_v<Real, float>)
    ok = ModelNumberParser::parseFloat(text.data(), static_cast<uint32_t>(text.size()), pos, actual);
  else
    ok = ModelNumberParser::parseDouble(text.data(), static_cast<uint32_t>(text.size()), pos, actual);
  EXPECT_EQ(ok, expected_ok) << text;
  EXPECT_EQ(pos, ok ? parser.currentPos : 0u) << text;
  using Bits = std::conditional_t<std::is_same_v<Real, float>, uint32_t, uint64_t>;
  EXPECT_EQ(std::bit_cast<Bits>(actual), std::bit_cast<Bits>(expected)) << text;
}

// Each text alone and followed by more bytes: the quick paths need 8 or 18 bytes to look at.
void expectBothSameAsParser(const std::string& text) {
  for (const char* after : {"", "                    ", "/123456789012345678", "\n123456789.123456789"}) {
    expectSameAsParser<float>(text + after);
    expectSameAsParser<double>(text + after);
  }
}

TEST(ModelNumberParser, ReadsWhatParserReads) {
  const char* cases[] = {
      "0",
      "-0",
      "-0.0",
      "1",
      "12.5",
      "-12.345678",
      "0.1",
      "0.30000001",
      "123456.789",
      "16777217",
      "16777217.0",
      "9007199254740993",
      "9007199254740993.5",
      "1234567890123456789",
      "12345678901234567890",
      "0.0000000000000000000001",
      "0.00000000000000000000001",
      "1.5f",
      "1.5F",
      "2.f",
      "7.",
      ".5",
      "-.5",
      "+5",
      "+",
      "-",
      "",
      " 1",
      "1e5",
      "1E-5",
      "1e",
      "1e+",
      "1.2.3",
      "1..2",
      "abc",
      "nan",
      "inf",
      "1x",
      "3 4",
      "1e39",
      "-1e39",
      "1e-50",
      "0.5/2",
      "5/",
      "340282356779733661637539395458142568448",
      "0.000000000000000000000000000000000000000000001",
      "1234567.1234567",
      "12345678.1",
      "1.12345678",
      "-9999999.9999999",
      "0.5e",
      "0.5E+1",
      "7.5.",
      "-0.1f",
  };
  for (const char* text : cases) expectBothSameAsParser(text);
}

// Random plain decimals of every length, many of them near float rounding boundaries.
TEST(ModelNumberParser, RandomDecimalsMatchParser) {
  std::mt19937_64 random(12345);
  for (int i = 0; i < 100000; ++i) {
    const uint64_t mantissa = random() % (i % 3 == 0 ? 100000000ull : 10000000000000000ull);
    const int fraction_digits = static_cast<int>(random() % 20);
    std::string digits = std::to_string(mantissa);
    if (static_cast<int>(digits.size()) <= fraction_digits)
      digits.insert(0, static_cast<size_t>(fraction_digits) - digits.size() + 1, '0');
    if (fraction_digits > 0) digits.insert(digits.size() - static_cast<size_t>(fraction_digits), ".");
    if (random() % 2) digits.insert(0, "-");
    expectBothSameAsParser(digits);
    if (::testing::Test::HasFailure()) break;
  }
}

// Decimals at and next to the values halfway between two floats (from 2^17 on such a value has at most seven
// fraction digits), where a float taken from anything but the exact quotient could round the other way.
TEST(ModelNumberParser, DecimalsHalfwayBetweenFloatsMatchParser) {
  char text[32];
  for (int exponent = 17; exponent <= 23; ++exponent)
    for (int k = 0; k < 500; ++k) {
      const double halfway = std::ldexp(1.0, exponent) + std::ldexp(1.0, exponent - 23) * (k + 0.5);
      for (int step = -2; step <= 2; ++step) {
        std::snprintf(text, sizeof text, "%.7f", halfway + step * 1e-7);
        expectBothSameAsParser(text);
      }
    }
}

}  // namespace
