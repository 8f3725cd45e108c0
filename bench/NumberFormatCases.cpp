#include "NumberFormatCases.h"

#include <charconv>
#include <memory>
#include <random>
#include <vector>

#include "RatioTable.h"
#include "utils/StringUtils.h"

namespace {

constexpr size_t kValues = 1000000;

// What scene documents hold: single-precision values widened to double (positions, colours, settings), a
// few round numbers, and full doubles.
std::vector<double> sceneLikeValues() {
  std::mt19937_64 random(20240611);
  std::uniform_real_distribution<float> position(-500.0f, 500.0f);
  std::uniform_real_distribution<float> colour(0.0f, 1.0f);
  std::uniform_real_distribution<double> full(-1e6, 1e6);
  std::uniform_int_distribution<int> round(0, 10000);
  std::vector<double> values;
  values.reserve(kValues);
  for (size_t i = 0; i < kValues; ++i) {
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

void registerNumberFormatCases() {
  auto values = std::make_shared<std::vector<double>>();
  auto prepare = [values] {
    if (!values->empty()) return;
    *values = sceneLikeValues();
    uint64_t agree = 0;
    char text[32];
    for (double v : *values) {
      const auto result = std::to_chars(text, text + sizeof text, v);
      agree += StringUtils::doubleToString(v) == std::string(text, result.ptr) ? 1 : 0;
    }
    measurement("texts agree").items = agree;
    for (const char* row : {"doubleToString", "std::to_chars", "std::to_chars + string"})
      measurement(row).items = values->size();
  };
  const int iterations = 5;

  benchmark::RegisterBenchmark("number format/doubleToString",
                               [=](benchmark::State& state) {
                                 prepare();
                                 timeIterations(state, "doubleToString", nullptr, [&] {
                                   size_t length = 0;
                                   for (double v : *values) length += StringUtils::doubleToString(v).size();
                                   benchmark::DoNotOptimize(length);
                                   return -1.0;
                                 });
                               })
      ->Unit(benchmark::kMillisecond)
      ->UseManualTime()
      ->Iterations(iterations);

  benchmark::RegisterBenchmark("number format/std::to_chars",
                               [=](benchmark::State& state) {
                                 prepare();
                                 timeIterations(state, "std::to_chars", nullptr, [&] {
                                   size_t length = 0;
                                   char text[32];
                                   for (double v : *values)
                                     length += size_t(std::to_chars(text, text + sizeof text, v).ptr - text);
                                   benchmark::DoNotOptimize(length);
                                   return -1.0;
                                 });
                               })
      ->Unit(benchmark::kMillisecond)
      ->UseManualTime()
      ->Iterations(iterations);

  // The same with the std::string that doubleToString hands back, for a like-for-like result.
  benchmark::RegisterBenchmark("number format/std::to_chars + string",
                               [=](benchmark::State& state) {
                                 prepare();
                                 timeIterations(state, "std::to_chars + string", nullptr, [&] {
                                   size_t length = 0;
                                   char text[32];
                                   for (double v : *values) {
                                     const auto result = std::to_chars(text, text + sizeof text, v);
                                     length += std::string(text, result.ptr).size();
                                   }
                                   benchmark::DoNotOptimize(length);
                                   return -1.0;
                                 });
                               })
      ->Unit(benchmark::kMillisecond)
      ->UseManualTime()
      ->Iterations(iterations);
}
