// The image classes' heavy operations: the Gaussian blur of a render-sized and a 4K image with 1, 2, 4 and 8
// worker threads, in megapixels per second, and the construction of a master buffer for a 1920 x 1080 render
// with super-sampling 2 and 10 light layers, beside one allocation and zeroing of the same bytes. Ends with a
// table of the throughputs and the ratios, all measured in this run.
//   image_bench [benchmark options]
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "MeasurementTable.h"
#include "RatioSummary.h"
#include "sdk/image/GaussianBlur.h"
#include "sdk/image/Image.h"
#include "sdk/image/MasterBuffer.h"
#include "utils/memory/AlignedAllocation.h"
#include "utils/threads/TaskManager.h"

namespace {

// Mean seconds per iteration, by case name: wall time, and the CPU time of every thread of the process.
std::map<std::string, double>& meanSeconds() {
  static std::map<std::string, double> seconds;
  return seconds;
}
std::map<std::string, double>& meanCpuSeconds() {
  static std::map<std::string, double> seconds;
  return seconds;
}

template <class Body>
void timeCase(benchmark::State& state, const std::string& name, Body body) {
  double total = 0.0, cpu = 0.0;
  int64_t iterations = 0;
  for (auto _ : state) {
    const double cpuStart = processCpuSeconds();
    const auto start = std::chrono::steady_clock::now();
    body();
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    cpu += processCpuSeconds() - cpuStart;
    state.SetIterationTime(elapsed.count());
    total += elapsed.count();
    ++iterations;
  }
  if (iterations > 0) {
    meanSeconds()[name] = total / double(iterations);
    meanCpuSeconds()[name] = cpu / double(iterations);
  }
}

std::string blurName(int64_t width, int64_t height, int64_t threads) {
  return "blur " + std::to_string(width) + "x" + std::to_string(height) + " " + std::to_string(threads);
}

// Sigma as the blurred copy of a map uses it: 1% of the longer side.
void BM_GaussianBlur(benchmark::State& state) {
  const int64_t width = state.range(0), height = state.range(1), threads = state.range(2);
  Image source(width, height);
  for (int64_t i = 0; i < width * height * 3; ++i) source.getData()[i] = float(i % 251) / 251.0f;
  Image destination(width, height);
  Zorvan::TaskManager manager(threads);
  timeCase(state, blurName(width, height, threads),
           [&] { gaussianBlur(source, destination, manager, blurSigmaFor(width, height)); });
  state.counters["Mpix/s"] =
      benchmark::Counter(double(width * height) / 1e6 * double(state.iterations()), benchmark::Counter::kIsRate);
}

constexpr int32_t kWidth = 1920, kHeight = 1080, kSuperSampling = 2, kLayers = 10;
constexpr int32_t kBufferWidth = (kWidth + 8) * kSuperSampling, kBufferHeight = (kHeight + 8) * kSuperSampling;

void BM_MasterBufferConstruction(benchmark::State& state) {
  const std::vector<std::string> names(kLayers, "layer");
  timeCase(state, "master buffer", [&] {
    MasterBuffer buffer(kBufferWidth, kBufferHeight, kLayers, kWidth, kHeight, names, true);
    benchmark::DoNotOptimize(buffer.getLayeredImage().getLayer(kLayers - 1).image.getData());
  });
}

// The same bytes (layers and alpha) in one aligned allocation, zeroed and freed.
void BM_PlainZeroedAllocation(benchmark::State& state) {
  const uint64_t bytes = uint64_t(kBufferWidth) * kBufferHeight * (12 * kLayers + 4);
  timeCase(state, "plain allocation", [&] {
    void* storage = alignedMalloc(bytes, 64);
    std::memset(storage, 0, bytes);
    benchmark::DoNotOptimize(storage);
    alignedFree(storage);
  });
}

void printTable() {
  const auto& seconds = meanSeconds();
  std::printf("\nBlur throughput (megapixels per second) and scaling against one thread:\n");
  std::printf("  %-12s %10s %10s %10s %10s %14s\n", "image", "1 thread", "2 threads", "4 threads", "8 threads",
              "8 / 1 scaling");
  for (const auto& [width, height] : {std::pair<int64_t, int64_t>{1296, 976}, {3840, 2160}}) {
    std::printf("  %-12s", (std::to_string(width) + "x" + std::to_string(height)).c_str());
    double single = 0.0, rate = 0.0;
    for (int64_t threads : {1, 2, 4, 8}) {
      const auto found = seconds.find(blurName(width, height, threads));
      rate = found == seconds.end() ? 0.0 : double(width * height) / 1e6 / found->second;
      if (threads == 1) single = rate;
      std::printf(" %10.1f", rate);
    }
    std::printf(" %14.2f\n", single > 0.0 ? rate / single : 0.0);
    const std::string size = std::to_string(width) + "x" + std::to_string(height);
    if (single > 0.0) recordRatio("image_bench", "blur " + size + " 8 threads/1", rate / single, "throughput scaling");
    // The CPU of all eight workers against one's: near 1 when the threads add no work of their own, so that the
    // scaling is what the free cores allow.
    const auto cpu = [&](int64_t threads) {
      const auto found = meanCpuSeconds().find(blurName(width, height, threads));
      return found == meanCpuSeconds().end() ? 0.0 : found->second;
    };
    if (cpu(1) > 0.0) {
      std::printf("  %-12s CPU seconds: 1 thread %.2f, 8 threads %.2f, ratio %.2f\n", size.c_str(), cpu(1), cpu(8),
                  cpu(8) / cpu(1));
      recordRatio("image_bench", "blur " + size + " CPU 8 threads/1", cpu(8) / cpu(1),
                  "CPU of all threads over one thread's, ~1");
    }
  }
  const auto buffer = seconds.find("master buffer");
  const auto plain = seconds.find("plain allocation");
  if (buffer != seconds.end() && plain != seconds.end())
    std::printf(
        "\nMaster buffer %dx%d, %d layers with alpha: %.1f ms; one zeroed allocation of the same bytes: "
        "%.1f ms; ratio %.2f\n",
        kBufferWidth, kBufferHeight, kLayers, buffer->second * 1e3, plain->second * 1e3,
        buffer->second / plain->second);
  if (buffer != seconds.end() && plain != seconds.end())
    recordRatio("image_bench", "master buffer/zeroed allocation", buffer->second / plain->second,
                "construction over a plain zeroed allocation; ~1");
}

}  // namespace

BENCHMARK(BM_GaussianBlur)
    ->ArgsProduct({{1296}, {976}, {1, 2, 4, 8}})
    ->ArgsProduct({{3840}, {2160}, {1, 2, 4, 8}})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MasterBufferConstruction)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainZeroedAllocation)->UseManualTime()->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) { return runBenchmarksThenPrint(argc, argv, printTable); }
