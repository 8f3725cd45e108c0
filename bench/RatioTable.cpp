/*
 * Keeps named measurements for the whole process and fills them from timed benchmark loops. Each
 * iteration takes a memory baseline, runs the body and folds time and peak into the entry.
 */
#include "RatioTable.h"

#include <malloc.h>

#include <chrono>
#include <map>

#include "PeakMemory.h"

namespace {

// A std::map leaves its entries in place when others are added, so references handed out stay
// valid.
std::map<std::string, Measurement>& table() {
  static std::map<std::string, Measurement> measurements;
  return measurements;
}

}  // namespace

Measurement& measurement(const std::string& name) { return table()[name]; }

const Measurement* findMeasurement(const std::string& name) {
  const auto found = table().find(name);
  return found == table().end() ? nullptr : &found->second;
}

void timeIterations(benchmark::State& state, const std::string& name, const std::function<void()>& setup,
                    const std::function<double()>& body) {
  Measurement& m = measurement(name);
  double total = 0.0;
  int count = 0;
  for (auto _ : state) {
    if (setup) setup();
    // Gives freed heap pages back to the kernel first; otherwise the body could reuse resident
    // pages and its rise would look too small.
    malloc_trim(0);
    const uint64_t resident = PeakMemory::reset();
    const auto start = std::chrono::steady_clock::now();
    double seconds = body();
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // Read after the clock has stopped, so the cost of reading the status file isn't timed.
    const uint64_t peak = PeakMemory::peak();
    if (seconds < 0.0) seconds = wall;
    state.SetIterationTime(seconds);
    total += seconds;
    ++count;
    // The first test guards the unsigned subtraction. The largest rise is kept, also across
    // repeated runs under one name, whereas seconds is replaced by the newest mean.
    if (peak > resident && peak - resident > m.peak_bytes) m.peak_bytes = peak - resident;
  }
  if (count > 0) m.seconds = total / count;
  state.counters["peak_MB"] = static_cast<double>(m.peak_bytes) / 1e6;
  if (m.items > 0) state.SetItemsProcessed(static_cast<int64_t>(m.items) * count);
  if (m.bytes > 0) state.SetBytesProcessed(static_cast<int64_t>(m.bytes) * count);
}
