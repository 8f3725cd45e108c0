/*
 * Times five ways of turning the same million doubles into text. The first case to run makes the
 * values and counts on how many of them two of the ways agree; later cases share both through one
 * pointer. Each side is a function from a value to its text's length, run over the whole list in
 * every iteration. Results go to the shared measurements under one subject.
 */
#include "NumberFormatCases.h"

#include <double-conversion/double-conversion.h>

#include <charconv>
#include <functional>
#include <string>
#include <memory>
#include <random>
#include <vector>

#include "MeasurementTable.h"
#include "utils/text/StringUtils.h"

namespace {

constexpr size_t kValues = 1000000;

// What scene documents hold: single-precision values widened to double (positions, colours, settings), a
// few round numbers, and full doubles.
std::vector<double> sceneLikeValues() {
  // The fixed seed gives every run of one build the same values, so the count of equal texts is
  // repeatable.
  std::mt19937_64 random(20240611);
  std::uniform_real_distribution<float> position(-500.0f, 500.0f);
  std::uniform_real_distribution<float> colour(0.0f, 1.0f);
  std::uniform_real_distribution<double> full(-1e6, 1e6);
  std::uniform_int_distribution<int> round(0, 10000);
  std::vector<double> values;
  values.reserve(kValues);
  for (size_t i = 0; i < kValues; ++i) {
    // Each kind gets a quarter of the values, 250,000 of them, interleaved. A widened float is
    // costly to print: 0.1f becomes 0.10000000149011612 as a double, while a whole number such as
    // 42 needs two digits.
    switch (i % 4) {
      case 0:
        values.push_back(position(random));
        break;
      case 1:
        values.push_back(colour(random));
        break;
      case 2:
        values.push_back(round(random));
        break;
      default:
        values.push_back(full(random));
        break;
    }
  }
  return values;
}

}  // namespace

// The text the scene writer gave before its faster path: double-conversion's shortest form as configured there.
std::string doubleConversionText(double x) {
  using double_conversion::DoubleToStringConverter;
  // -6 and 21 bound the plain decimal notation: 1e20 is written out with all its zeros, 1e21
  // becomes "1e21", 0.000001 stays as it is and 1e-7 takes an exponent.
  static const DoubleToStringConverter converter(DoubleToStringConverter::NO_FLAGS, "Inf", "NaN", 'e', -6, 21, 0, 0);
  char text[64];
  double_conversion::StringBuilder builder(text, sizeof text);
  converter.ToShortest(x, &builder);
  return std::string(text, static_cast<size_t>(builder.position()));
}

void registerNumberFormatCases() {
  auto values = std::make_shared<std::vector<double>>();
  auto prepare = [values] {
    // Filled values mean an earlier case has prepared everything, so the comparison below runs
    // once and outside the timed body.
    if (!values->empty()) return;
    *values = sceneLikeValues();
    uint64_t agree = 0;
    for (double v : *values) agree += StringUtils::doubleToString(v) == doubleConversionText(v) ? 1 : 0;
    measurements().at(kNumberSubject, "same text").items = agree;
    for (const char* side :
         {"doubleToString", "formatDouble", "double-conversion", "std::to_chars", "std::to_chars + string"})
      measurements().at(kNumberSubject, side).items = values->size();
  };
  // Every side is called through the same std::function, so all of them bear the same indirect
  // call per value.
  auto registerSide = [=](const char* side, std::function<size_t(double)> format) {
    benchmark::RegisterBenchmark((std::string("number format/") + side).c_str(),
                                 [=](benchmark::State& state) {
                                   prepare();
                                   timeIterations(state, measurements().at(kNumberSubject, side), nullptr, [&] {
                                     // The summed lengths depend on every call and go to
                                     // DoNotOptimize, which keeps the compiler from dropping the
                                     // formatting.
                                     size_t length = 0;
                                     for (double v : *values) length += format(v);
                                     benchmark::DoNotOptimize(length);
                                     return -1.0;
                                   });
                                 })
        ->Unit(benchmark::kMillisecond)
        ->UseManualTime()
        ->Iterations(5);
  };

  registerSide("doubleToString", [](double v) { return StringUtils::doubleToString(v).size(); });
  // What the scene writer calls: the same text into a buffer, no string.
  registerSide("formatDouble", [](double v) {
    char text[StringUtils::kMaxDoubleTextLength];
    // formatDouble returns the end of the text it wrote, so the distance from the start is the
    // length.
    return size_t(StringUtils::formatDouble(text, v) - text);
  });
  registerSide("double-conversion", [](double v) { return doubleConversionText(v).size(); });
  registerSide("std::to_chars", [](double v) {
    // A double's shortest text has at most 24 characters, as in -2.2250738585072014e-308, so it
    // fits and the error code needs no check.
    char text[32];
    return size_t(std::to_chars(text, text + sizeof text, v).ptr - text);
  });
  // The same with the std::string that doubleToString hands back, for a like-for-like result.
  registerSide("std::to_chars + string", [](double v) {
    char text[32];
    const auto result = std::to_chars(text, text + sizeof text, v);
    return std::string(text, result.ptr).size();
  });
}
