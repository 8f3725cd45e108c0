// The measurements of one benchmark run, kept by every benchmark program that prints a side-by-side table: each
// row is one subject measured (a model file and format, the .zvmesh write, an export case) and one side of it
// (ours, the plain reference, another library), so both sides of every ratio come from the same run.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

// The benchmarks measure CPU time with the clock module's threadCpuSeconds and processCpuSeconds.
#include "utils/system/Clock.h"

struct Measurement {
  double seconds = 0.0;     // mean per iteration
  uint64_t peak_bytes = 0;  // largest rise of resident memory during one iteration
  uint64_t items = 0;       // what one iteration handled (polygons, instances, values)
  uint64_t bytes = 0;       // bytes one iteration wrote or read
};

struct MeasurementKey {
  std::string subject;  // what is measured: "zvmesh write", "OBJ 5M+n+uv", "export 1e5", ...
  std::string side;     // who or which part: "ours", "plain", "tinyobjloader", "build", ...

  bool operator==(const MeasurementKey&) const = default;
};

// The sides most rows use.
inline const std::string kOurs = "ours";
inline const std::string kPlain = "plain";

class MeasurementTable {
 public:
  // The measurement of the row, made on first use. The reference stays valid while the table lives, however many
  // rows are added after it.
  Measurement& at(const std::string& subject, const std::string& side);
  // Null when no case recorded the row.
  const Measurement* find(const std::string& subject, const std::string& side) const;
  // The row's mean seconds, 0 when it was not measured.
  double seconds(const std::string& subject, const std::string& side) const;
  // The subjects in the order they were first recorded.
  std::vector<std::string> subjects() const;

 private:
  // A deque: adding a row never moves the others, so references handed out by at() stay valid.
  std::deque<std::pair<MeasurementKey, Measurement>> rows_;
};

// The run's table.
MeasurementTable& measurements();

// Runs the benchmark's iterations: setup (not timed), then body, timed by hand, with the peak of resident
// memory taken around body. body returns the seconds to count for the iteration, or a negative value to count
// its whole wall time. Records the mean in m. Stops early when body reports an error through the state.
void timeIterations(benchmark::State& state, Measurement& m, const std::function<void()>& setup,
                    const std::function<double()>& body);

// Runs the benchmark's iterations over two bodies, ours and the reference, alternating which goes first, so
// that neither side always runs on a warmer or a colder machine. Each is timed as timeIterations does (whole
// wall time) and recorded in its own measurement; the benchmark's own time is ours.
void timeSideBySide(benchmark::State& state, Measurement& ours, const std::function<void()>& oursBody,
                    Measurement& reference, const std::function<void()>& referenceBody,
                    const std::function<void()>& setup = nullptr);

// The whole main of a program whose benchmarks are registered statically: runs them with the command line's
// options (refusing options it does not know), then prints the program's side-by-side table.
int runBenchmarksThenPrint(int argc, char** argv, void (*printTable)());
