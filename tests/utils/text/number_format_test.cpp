// Numbers to text and back: the shortest double and float forms, the printf-style forms, integers, hexadecimal
// and byte sizes, and the round trip through the readers.
#include "utils/text/Parser.h"
#include "utils/text/StringUtils.h"

#include <double-conversion/double-conversion.h>
#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <locale>
#include <random>
#include <string>
#include <vector>

namespace {

// These tests hold the number writers and readers to exact text and exact bits. Small tables fix
// chosen cases, then large samples are compared with independent references: std::to_chars laid
// out by layoutShortest, the double-conversion library, and snprintf. The samples come from
// sampleDoubles and sampleFloats, whose generators have fixed seeds, and they also feed the round
// trips through StringUtils and Parser. The tests need no order among themselves; the locale test
// changes process-wide state and puts it back at its end.
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

TEST(DoubleToString, WritesTheShortestFormInTheDocumentedLayout) {
  struct Case {
    double value;
    const char* text;
  };
  // The pairs around 1e-6 and 1e21 pin both switches between decimal and exponent form. 0.1 + 0.2
  // needs all 17 digits because a shorter text would read back as a neighbouring double. Zero
  // keeps its sign, while a negative NaN loses it.
  const Case cases[] = {
      {1.0, "1"},
      {100.0, "100"},
      {0.5, "0.5"},
      {0.1, "0.1"},
      {0.1 + 0.2, "0.30000000000000004"},
      {1.0 / 3.0, "0.3333333333333333"},
      {-2.75, "-2.75"},
      {0.000001, "0.000001"},
      {0.00001, "0.00001"},
      {0.0000001, "1e-7"},
      {0.00000015, "1.5e-7"},
      {1e20, "100000000000000000000"},
      {1e21, "1e21"},
      {1.7976931348623157e308, "1.7976931348623157e308"},
      {5e-324, "5e-324"},
      {0.0, "0"},
      {-0.0, "-0"},
      {kInf, "Inf"},
      {-kInf, "-Inf"},
      {kNaN, "NaN"},
      {-kNaN, "NaN"},
  };
  for (const Case& c : cases) EXPECT_EQ(StringUtils::doubleToString(c.value), c.text) << "value " << c.text;
}

TEST(FloatToString, WritesTheShortestSinglePrecisionForm) {
  struct Case {
    float value;
    const char* as_float;
    const char* widened;
  };
  // Widening a float is exact, but the double writer must tell the result from neighbouring
  // doubles, which lie much closer than neighbouring floats. So 0.1f is "0.1" as a float and
  // "0.10000000149011612" once widened, while 2^24 is the same short text in both.
  const Case cases[] = {
      {0.1f, "0.1", "0.10000000149011612"},
      {1.6f, "1.6", "1.600000023841858"},
      {1.0f / 3.0f, "0.33333334", "0.3333333432674408"},
      {16777216.0f, "16777216", "16777216"},
      {-0.0f, "-0", "-0"},
      {std::numeric_limits<float>::infinity(), "Inf", "Inf"},
      {-std::numeric_limits<float>::infinity(), "-Inf", "-Inf"},
      {std::numeric_limits<float>::quiet_NaN(), "NaN", "NaN"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(StringUtils::floatToString(c.value), c.as_float);
    EXPECT_EQ(StringUtils::doubleToString(static_cast<double>(c.value)), c.widened);
  }
}

// An independent layout of std::to_chars' shortest digits by the documented rules: decimal form for exponents
// -6 to 20, else d.ddde<exp> with no '+' and no leading zeros in the exponent.
std::string layoutShortest(double x) {
  char buf[64];
  // Without a precision argument, to_chars gives the fewest digits that read back to x. It writes
  // no terminating zero, so r.ptr is needed to mark the end.
  const auto r = std::to_chars(buf, buf + sizeof(buf), x, std::chars_format::scientific);
  std::string sci(buf, r.ptr);
  std::string sign;
  // The sign comes off first so that the positions below count digits. Negative zero arrives as
  // "-0e+00" and keeps its sign this way.
  if (sci[0] == '-') {
    sign = "-";
    sci.erase(0, 1);
  }
  // x must be finite: "inf" and "nan" contain no 'e', and std::stoi below would throw on them.
  const size_t e_pos = sci.find('e');
  std::string digits = sci.substr(0, e_pos);
  if (digits.size() > 1) digits.erase(1, 1);  // the '.'
  // std::stoi accepts the forms to_chars writes, such as "+21" and "-07", and so drops the plus
  // and the leading zeros.
  const int e = std::stoi(sci.substr(e_pos + 1));
  const int k = static_cast<int>(digits.size());
  if (e >= -6 && e < 21) {
    // Digits "15" with e = -3 get -e - 1 = 2 zeros after the point: 0.0015.
    if (e < 0) return sign + "0." + std::string(static_cast<size_t>(-e - 1), '0') + digits;
    // The point would fall at or after the last digit, so zeros fill the gap: digits "12" with e =
    // 3 give 1200. Zero itself takes this path with e = 0 and no padding.
    if (e >= k - 1) return sign + digits + std::string(static_cast<size_t>(e - k + 1), '0');
    // The point falls inside the digits: "12345" with e = 1 becomes 12.345.
    return sign + digits.substr(0, static_cast<size_t>(e + 1)) + "." + digits.substr(static_cast<size_t>(e + 1));
  }
  // For 1.5e-7 the digits "15" become "1", ".5" and "e-7"; a single digit gets no point, as in
  // 1e21.
  std::string out = sign + digits.substr(0, 1);
  if (k > 1) out += "." + digits.substr(1);
  return out + "e" + std::to_string(e);
}

// Doubles of every magnitude: random bit patterns cover all exponents and the subnormals evenly, and the
// listed values sit on the edges of the range and of the decimal layout.
std::vector<double> sampleDoubles() {
  std::vector<double> values = {
      0.0,
      -0.0,
      std::numeric_limits<double>::denorm_min(),
      -std::numeric_limits<double>::denorm_min(),
      std::bit_cast<double>(uint64_t{0x000FFFFFFFFFFFFF}),  // largest subnormal
      std::numeric_limits<double>::min(),
      std::numeric_limits<double>::max(),
      -std::numeric_limits<double>::max(),
      std::numeric_limits<double>::epsilon(),
      1.0 + std::numeric_limits<double>::epsilon(),
      0.000001,
      std::nextafter(0.000001, 0.0),
      1e21,
      std::nextafter(1e21, 0.0),
      9007199254740993.0,
      123456789012345678.0,
  };
  std::mt19937_64 rng(20240611);
  for (int i = 0; i < 60000; ++i) {
    const double x = std::bit_cast<double>(rng());
    // One exponent pattern in 2048 means infinity or NaN. Those are left out because
    // layoutShortest cannot take them and the readers refuse their texts.
    if (!std::isnan(x) && !std::isinf(x)) values.push_back(x);
  }
  // Values written by people and by geometry code: moderate magnitudes with few digits.
  std::uniform_real_distribution<double> moderate(-1000.0, 1000.0);
  for (int i = 0; i < 20000; ++i) {
    values.push_back(moderate(rng));
    // Rounding to thousandths gives short decimals: 12.34567 becomes 12346 / 1000, written 12.346.
    values.push_back(std::round(moderate(rng) * 1000.0) / 1000.0);
  }
  return values;
}

std::vector<float> sampleFloats() {
  std::vector<float> values = {
      0.0f,
      -0.0f,
      std::numeric_limits<float>::denorm_min(),
      -std::numeric_limits<float>::denorm_min(),
      std::bit_cast<float>(uint32_t{0x007FFFFF}),  // largest subnormal
      std::numeric_limits<float>::min(),
      std::numeric_limits<float>::max(),
      -std::numeric_limits<float>::max(),
      16777217.0f,
      0.1f,
      1.0f / 3.0f,
  };
  std::mt19937 rng(777);
  for (int i = 0; i < 60000; ++i) {
    // The generator's result type may be wider than 32 bits, and bit_cast requires equal sizes, so
    // the value is narrowed first.
    const float x = std::bit_cast<float>(static_cast<uint32_t>(rng()));
    if (!std::isnan(x) && !std::isinf(x)) values.push_back(x);
  }
  std::uniform_real_distribution<float> moderate(-1000.0f, 1000.0f);
  for (int i = 0; i < 20000; ++i) values.push_back(moderate(rng));
  return values;
}

TEST(DoubleToString, MatchesTheDocumentedLayoutOfTheShortestDigits) {
  // The loop stops at the first mismatch and prints the bit pattern, from which the exact value
  // can be rebuilt.
  for (const double x : sampleDoubles())
    ASSERT_EQ(StringUtils::doubleToString(x), layoutShortest(x)) << std::bit_cast<uint64_t>(x);
}

// The writer's reference: double-conversion's shortest form in the documented configuration.
std::string doubleConversionShortest(double x) {
  using double_conversion::DoubleToStringConverter;
  // The lower bound -6 is inclusive and the upper bound 21 exclusive, so 1e-6 is still decimal and
  // 1e21 is not. With no flags set, the exponent has no plus, whole numbers have no trailing
  // point, and negative zero keeps its sign.
  static const DoubleToStringConverter converter(DoubleToStringConverter::NO_FLAGS, "Inf", "NaN", 'e', -6, 21, 0, 0);
  char buffer[64];
  double_conversion::StringBuilder builder(buffer, sizeof buffer);
  converter.ToShortest(x, &builder);
  // The text is copied by its length, so the buffer needs no terminating zero at this point.
  return std::string(buffer, static_cast<size_t>(builder.position()));
}

// Part of the formatting takes faster paths; their texts must be double-conversion's, most of all around the
// magnitudes where a path is chosen (1e-6, 1e15 and 1e16) and on the values scenes hold (widened floats, whole
// numbers).
TEST(DoubleToString, GivesDoubleConversionsTextOnEveryPath) {
  std::vector<double> values = sampleDoubles();
  std::mt19937_64 rng(4711);
  // Drawing the exponent evenly gives each decade from 1e-7 to 1e17 the same share; drawing the
  // value evenly would leave almost nothing below 1.
  std::uniform_real_distribution<double> exponent(-7.0, 17.0);
  for (int i = 0; i < 200000; ++i) {
    const double x = std::pow(10.0, exponent(rng));
    values.push_back(i % 2 ? x : -x);
    values.push_back(static_cast<double>(static_cast<float>(x)));
    // Whole numbers, the most common in scenes, up to and past where they stop being their own shortest text.
    values.push_back(std::trunc(i % 2 ? x : -x));
  }
  values.insert(values.end(), {0.0, -0.0, 1.0, -1.0, 11.0, 999999999999999.0, -999999999999999.0, 1e15, 1e15 + 2});
  // Around 2^32, where the whole numbers written without a call end.
  for (double x = 4294967296.0 - 4; x <= 4294967296.0 + 4; x += 0.5)
    values.insert(values.end(), {x, -x, std::nextafter(x, 0.0), std::nextafter(x, kInf)});
  // Whole numbers of halves down to 32ths, the short decimals of grid positions: small and up to and past 1e11,
  // where the exact digits stop being written.
  std::uniform_int_distribution<int64_t> wholes(-(int64_t(1) << 41), int64_t(1) << 41);
  // The factors are powers of two and the whole numbers stay within 2^41, so the products are
  // exact. With 0.5 they reach 2^40, about 1.1e12, but with 0.03125 only 2^36, about 6.9e10, so
  // the loop around 1e11 is needed to cross that limit for the smaller parts.
  for (const double part : {0.5, 0.25, 0.125, 0.0625, 0.03125}) {
    for (int64_t k = -70; k <= 70; ++k) values.push_back(double(k) * part);
    for (int i = 0; i < 20000; ++i) values.push_back(double(wholes(rng)) * part);
    for (double edge = 1e11 - 16 * part; edge <= 1e11 + 16 * part; edge += part)
      values.insert(values.end(), {edge, -edge, std::nextafter(edge, kInf), std::nextafter(edge, 0.0)});
  }
  for (const double edge : {1e-6, 1e16, 1e15, 9007199254740992.0, 1e-5}) {
    double below = edge, above = edge;
    // Steps are neighbouring doubles, so the distance covered depends on the magnitude: around
    // 1e16 doubles are 2 apart, and 2000 steps reach 4000 to each side.
    for (int i = 0; i < 2000; ++i) {
      below = std::nextafter(below, 0.0);
      above = std::nextafter(above, kInf);
      values.insert(values.end(), {below, above, -below, -above});
    }
  }
  // sampleDoubles filters these out, but the library writes them too, so they are added for this
  // comparison.
  values.insert(values.end(), {kInf, -kInf, kNaN, -kNaN});
  for (const double x : values) {
    char text[StringUtils::kMaxDoubleTextLength];
    const std::string expected = doubleConversionShortest(x);
    // The string is built from what formatDouble returns, so the check does not rely on a
    // terminating zero in the buffer.
    ASSERT_EQ(std::string(text, StringUtils::formatDouble(text, x)), expected) << std::bit_cast<uint64_t>(x);
    ASSERT_EQ(StringUtils::doubleToString(x), expected) << std::bit_cast<uint64_t>(x);
  }
}

TEST(NumberRoundTrip, EveryWrittenDoubleReadsBackBitForBit) {
  for (const double x : sampleDoubles()) {
    const std::string text = StringUtils::doubleToString(x);
    // Bits are compared rather than values because 0.0 == -0.0 would hide a lost sign.
    const uint64_t bits = std::bit_cast<uint64_t>(x);

    ASSERT_EQ(std::bit_cast<uint64_t>(StringUtils::stringToDouble(text)), bits) << text;

    Parser parser(text.data(), static_cast<uint32_t>(text.size()));
    double parsed = 0.0;
    ASSERT_TRUE(parser.parseDouble(parsed)) << text;
    ASSERT_EQ(std::bit_cast<uint64_t>(parsed), bits) << text;
    // The position must be at the end: a parser that stopped before an exponent would leave part
    // of the text unread.
    ASSERT_EQ(parser.currentPos, text.size()) << text;
  }
}

TEST(NumberRoundTrip, EveryWrittenFloatReadsBackBitForBit) {
  for (const float x : sampleFloats()) {
    const std::string text = StringUtils::floatToString(x);
    const uint32_t bits = std::bit_cast<uint32_t>(x);

    // The short text separates a float from its neighbouring floats, not from neighbouring
    // doubles: "0.1" read as a double is not the widened 0.1f. It therefore has to be read in
    // single precision.
    ASSERT_EQ(std::bit_cast<uint32_t>(StringUtils::stringToFloat(text)), bits) << text;

    Parser parser(text.data(), static_cast<uint32_t>(text.size()));
    float parsed = 0.0f;
    ASSERT_TRUE(parser.parseFloat(parsed)) << text;
    ASSERT_EQ(std::bit_cast<uint32_t>(parsed), bits) << text;
    ASSERT_EQ(parser.currentPos, text.size()) << text;
  }
}

TEST(NumberRoundTrip, InfinityAndNaNTextsAreNotReadBack) {
  for (const double x : {kInf, -kInf, kNaN}) {
    const std::string text = StringUtils::doubleToString(x);
    Parser parser(text.data(), static_cast<uint32_t>(text.size()));
    // 42.0 is a marker: a failed parse must leave the output variable and the position as they
    // were.
    double parsed = 42.0;
    EXPECT_FALSE(parser.parseDouble(parsed)) << text;
    EXPECT_EQ(parsed, 42.0);
    EXPECT_EQ(parser.currentPos, 0u);
    EXPECT_THROW(StringUtils::stringToDouble(text), StringUtilsExcep) << text;
  }
}

TEST(IntegerToString, WritesPlainDecimal) {
  EXPECT_EQ(StringUtils::int32ToString(0), "0");
  EXPECT_EQ(StringUtils::int32ToString(-42), "-42");
  // The magnitude 2147483648 does not fit int32_t, so a writer that negated the value in its own
  // type would overflow. The 64-bit minimum below is the same case.
  EXPECT_EQ(StringUtils::int32ToString(std::numeric_limits<int32_t>::min()), "-2147483648");
  EXPECT_EQ(StringUtils::uInt32ToString(std::numeric_limits<uint32_t>::max()), "4294967295");
  EXPECT_EQ(StringUtils::uIntToString(7), "7");
  EXPECT_EQ(StringUtils::int64ToString(std::numeric_limits<int64_t>::min()), "-9223372036854775808");
  EXPECT_EQ(StringUtils::uInt64ToString(std::numeric_limits<uint64_t>::max()), "18446744073709551615");
  EXPECT_EQ(StringUtils::uLongToString(1234567890123ull), "1234567890123");
  EXPECT_EQ(StringUtils::boolToString(true), "true");
  EXPECT_EQ(StringUtils::boolToString(false), "false");
}

TEST(FixedAndScientific, GiveThePrintfForms) {
  EXPECT_EQ(StringUtils::doubleToStringNDecimalPlaces(3, 1.5), "1.500");
  // The last kept digit is rounded, not cut.
  EXPECT_EQ(StringUtils::doubleToStringNDecimalPlaces(0, 2.7), "3");
  EXPECT_EQ(StringUtils::doubleToStringNDecimalPlaces(2, -0.0), "-0.00");
  // These forms spell infinity as printf does, lower case here and upper case in the scientific
  // form, unlike the "-Inf" of doubleToString.
  EXPECT_EQ(StringUtils::doubleToStringNDecimalPlaces(1, -kInf), "-inf");
  // 0.1f is 0.100000001490116...; more than nine places are not given for floats.
  EXPECT_EQ(StringUtils::floatToStringNDecimalPlaces(12, 0.1f), "0.100000001");
  EXPECT_EQ(StringUtils::floatToStringNDecimalPlaces(2, 1.25f), "1.25");
  EXPECT_EQ(StringUtils::doubleToStringScientific(2, 1234.5), "1.23E+03");
  EXPECT_EQ(StringUtils::doubleToStringScientific(0, -0.00012), "-1E-04");
  EXPECT_EQ(StringUtils::doubleToStringScientific(3, kInf), "INF");

  // Hundreds of integer digits come out complete.
  const std::string huge = StringUtils::doubleToStringNDecimalPlaces(2, 1e300);
  // 10^300 has 301 integer digits; the point and two decimals add 3.
  EXPECT_EQ(huge.size(), 301u + 3u);
  // Only the leading digits are compared, because the double nearest to 1e300 is not exactly that
  // power of ten and its later digits are not zeros.
  EXPECT_EQ(huge.substr(0, 17), "10000000000000000");
  EXPECT_EQ(huge.substr(huge.size() - 3), ".00");
  // The largest double has 309 integer digits, and the minus sign makes 310.
  EXPECT_EQ(StringUtils::doubleToStringNDecimalPlaces(0, -std::numeric_limits<double>::max()).size(), 310u);
}

// The fixed and scientific forms against printf itself, in the classic locale the tests run in.
TEST(FixedAndScientific, AgreeWithPrintfInTheClassicLocale) {
  std::mt19937_64 rng(99);
  // 0.5, 1.5 and 2.5 are exact ties at zero places, where rounding to even gives 0, 2 and 2.
  std::vector<double> values = {0.0, -0.0, 0.5, 1.5, 2.5, -2.5, 0.125, 1e-300, 5e-324, 1e22, kInf, -kInf, kNaN};
  std::uniform_real_distribution<double> moderate(-1e6, 1e6);
  for (int i = 0; i < 3000; ++i) {
    // Nothing is filtered here, since printf also has texts for infinities and NaNs.
    values.push_back(std::bit_cast<double>(rng()));
    values.push_back(moderate(rng));
  }
  // The longest fixed text has a sign, 309 digits, a point and 40 decimals, 351 characters, so
  // snprintf does not cut it.
  char expected[2048];
  for (const double x : values) {
    for (const int n : {0, 1, 3, 6, 9, 17, 40}) {
      // For n = 3 the format is "%1.3f". The width of 1 adds no padding, as the output has at
      // least one character.
      std::snprintf(expected, sizeof(expected), ("%1." + std::to_string(n) + "f").c_str(), x);
      ASSERT_EQ(StringUtils::doubleToStringNDecimalPlaces(n, x), expected) << n;
      std::snprintf(expected, sizeof(expected), ("%1." + std::to_string(n) + "E").c_str(), x);
      ASSERT_EQ(StringUtils::doubleToStringScientific(n, x), expected) << n;
    }
    const float f = static_cast<float>(x);
    std::snprintf(expected, sizeof(expected), "%1.3f", static_cast<double>(f));
    ASSERT_EQ(StringUtils::floatToStringNDecimalPlaces(3, f), expected);
  }
}

TEST(UInt64ToHexString, WritesUpperCaseWithoutLeadingZeros) {
  EXPECT_EQ(StringUtils::uInt64ToHexString(0), "0");
  EXPECT_EQ(StringUtils::uInt64ToHexString(255), "FF");
  EXPECT_EQ(StringUtils::uInt64ToHexString(0x0DEADBEEFull), "DEADBEEF");
  EXPECT_EQ(StringUtils::uInt64ToHexString(std::numeric_limits<uint64_t>::max()), "FFFFFFFFFFFFFFFF");
  // The writer gives no "0x", so the prefix is put in front before reading back.
  EXPECT_EQ(StringUtils::hexStringToUInt64("0x" + StringUtils::uInt64ToHexString(0x123456789ABCDEFull)),
            0x123456789ABCDEFull);
}

TEST(GetNiceByteSize, ScalesToTheLargestFittingUnit) {
  struct Case {
    uint64_t bytes;
    const char* text;
  };
  // Plain bytes have no decimals, the larger units have three. GB is the last unit, so the largest
  // uint64_t, which rounds to 2^64 as a float, gives 2^64 / 2^30 = 17179869184.
  const Case cases[] = {
      {0, "0 B"},
      {1023, "1023 B"},
      {1024, "1.000 KB"},
      {1536, "1.500 KB"},
      {1048575, "1023.999 KB"},
      {1048576, "1.000 MB"},
      // The quotient is a float: 1073741823 rounds to 2^30 before the division.
      {1073741823, "1024.000 MB"},
      {1073741824, "1.000 GB"},
      {std::numeric_limits<uint64_t>::max(), "17179869184.000 GB"},
  };
  for (const Case& c : cases) EXPECT_EQ(StringUtils::getNiceByteSize(c.bytes), c.text) << c.bytes;
}

// A decimal comma in the process's locales must not reach the output or the readers.
struct CommaNumpunct : std::numpunct<char> {
  char do_decimal_point() const override { return ','; }
  char do_thousands_sep() const override { return '.'; }
  std::string do_grouping() const override { return "\3"; }
};

TEST(NumberFormatLocale, DoNotFollowTheProcessLocale) {
  // The new locale owns the facet and deletes it. Mixing in a facet leaves the locale without a
  // name, so making it global does not change the C locale; that takes the setlocale call below.
  const std::locale old_global = std::locale::global(std::locale(std::locale::classic(), new CommaNumpunct));
  bool c_locale_changed = false;
  // The first installed locale is enough. If none is installed, the C locale stays as it was and
  // the checks run against the C++ global locale alone.
  for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8", "ru_RU.UTF-8"}) {
    if (std::setlocale(LC_ALL, name) != nullptr) {
      c_locale_changed = true;
      break;
    }
  }

  // The checks from here on are EXPECTs because a failed ASSERT would return before the locales
  // are restored.
  EXPECT_EQ(StringUtils::doubleToString(1234.5), "1234.5");
  EXPECT_EQ(StringUtils::floatToString(0.25f), "0.25");
  EXPECT_EQ(StringUtils::doubleToStringNDecimalPlaces(2, 1234.5), "1234.50");
  EXPECT_EQ(StringUtils::floatToStringNDecimalPlaces(3, 1.5f), "1.500");
  EXPECT_EQ(StringUtils::doubleToStringScientific(1, 1234.5), "1.2E+03");
  EXPECT_EQ(StringUtils::getNiceByteSize(1536), "1.500 KB");
  EXPECT_EQ(StringUtils::int32ToString(1234567), "1234567");
  // A reader that followed a comma locale would stop at the point and see 1234.
  EXPECT_EQ(StringUtils::stringToDouble("1234.5"), 1234.5);
  EXPECT_EQ(StringUtils::stringToInt("1234567"), 1234567);
  const std::string text = "2.5";
  Parser parser(text.data(), 3);
  double parsed = 0.0;
  EXPECT_TRUE(parser.parseDouble(parsed));
  EXPECT_EQ(parsed, 2.5);

  if (c_locale_changed) std::setlocale(LC_ALL, "C");
  std::locale::global(old_global);
}

}  // namespace
