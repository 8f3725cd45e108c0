// The measurements of one benchmark run, by name, as the cases record them: the mean time of one iteration, the
// largest rise of resident memory during an iteration, and what one iteration handled. The side-by-side table
// that ends the run is made from them, so both sides of every ratio come from the same run.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>
#include <functional>
#include <string>

struct Measurement {
  double seconds = 0.0;     // mean per iteration
  uint64_t peak_bytes = 0;  // largest rise of resident memory during one iteration
  uint64_t items = 0;       // what one iteration handled (polygons, instances, values)
  uint64_t bytes = 0;       // bytes one iteration wrote or read
};

// The measurement of the name, made on first use.
Measurement& measurement(const std::string& name);
// Null when no case recorded the name.
const Measurement* findMeasurement(const std::string& name);

// Runs the benchmark's iterations: setup (not timed), then body, timed by hand, with the peak of resident
// memory taken around body. body returns the seconds to count for the iteration, or a negative value to count
// its whole wall time. Records the mean under name.
void timeIterations(benchmark::State& state, const std::string& name, const std::function<void()>& setup,
                    const std::function<double()>& body);
