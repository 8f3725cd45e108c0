/*
 * Keeps the rows of a run and fills them from benchmark loops timed by hand. Both loops go through
 * timeOnce, which takes wall time and the rise of resident memory around one body, then average
 * the seconds and pass ours on to the benchmark library through SetIterationTime. The table lives
 * in one static object that the cases write to while they run and the printing function reads
 * afterwards.
 */
#include "MeasurementTable.h"

#include <malloc.h>

#include <chrono>
#include <ctime>

#include "PeakMemory.h"

// A linear search over the few rows; a missing row is added with all figures 0, so use find to ask
// without adding.
Measurement& MeasurementTable::at(const std::string& subject, const std::string& side) {
  for (auto& row : rows_)
    if (row.first.subject == subject && row.first.side == side) return row.second;
  rows_.emplace_back(MeasurementKey{subject, side}, Measurement());
  return rows_.back().second;
}

const Measurement* MeasurementTable::find(const std::string& subject, const std::string& side) const {
  for (const auto& row : rows_)
    if (row.first.subject == subject && row.first.side == side) return &row.second;
  return nullptr;
}

double MeasurementTable::seconds(const std::string& subject, const std::string& side) const {
  const Measurement* m = find(subject, side);
  return m ? m->seconds : 0.0;
}

// A subject appears once for each side in the rows; only its first appearance is taken.
std::vector<std::string> MeasurementTable::subjects() const {
  std::vector<std::string> names;
  for (const auto& row : rows_) {
    bool known = false;
    for (const std::string& name : names) known = known || name == row.first.subject;
    if (!known) names.push_back(row.first.subject);
  }
  return names;
}

// Made on the first call, so it is there even for code that runs during static initialisation.
MeasurementTable& measurements() {
  static MeasurementTable table;
  return table;
}

namespace {

// One timed run of body with the rise of resident memory around it; the seconds body reports, or its wall time.
double timeOnce(Measurement& m, const std::function<double()>& body) {
  // Gives free heap pages back to the system, so that memory the last run freed counts again as a
  // rise when this one takes it.
  malloc_trim(0);
  const uint64_t resident = PeakMemory::reset();
  const auto start = std::chrono::steady_clock::now();
  double seconds = body();
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const uint64_t peak = PeakMemory::peak();
  // Keeps the largest rise over all iterations, while the seconds become a mean. The first test
  // also keeps the unsigned difference from wrapping.
  if (peak > resident && peak - resident > m.peak_bytes) m.peak_bytes = peak - resident;
  return seconds < 0.0 ? wall : seconds;
}

// Items and bytes are stored for one iteration, so they are multiplied by the number of iterations
// counted.
void finish(benchmark::State& state, const Measurement& m, int count) {
  state.counters["peak_MB"] = static_cast<double>(m.peak_bytes) / 1e6;
  if (m.items > 0) state.SetItemsProcessed(static_cast<int64_t>(m.items) * count);
  if (m.bytes > 0) state.SetBytesProcessed(static_cast<int64_t>(m.bytes) * count);
}

}  // namespace

void timeIterations(benchmark::State& state, Measurement& m, const std::function<void()>& setup,
                    const std::function<double()>& body) {
  double total = 0.0;
  int count = 0;
  for (auto _ : state) {
    if (setup) setup();
    const double seconds = timeOnce(m, body);
    // Leaves before the iteration is counted, so a failed run does not enter the mean.
    if (state.error_occurred()) break;
    state.SetIterationTime(seconds);
    total += seconds;
    ++count;
  }
  // With no iteration completed, the row keeps the seconds it had.
  if (count > 0) m.seconds = total / count;
  finish(state, m, count);
}

void timeSideBySide(benchmark::State& state, Measurement& ours, const std::function<void()>& oursBody,
                    Measurement& reference, const std::function<void()>& referenceBody,
                    const std::function<void()>& setup) {
  // The -1.0 makes timeOnce count the whole wall time. The inner function holds body by reference,
  // so it must not outlive the caller's function object.
  const auto wall = [](const std::function<void()>& body) {
    return [&body] {
      body();
      return -1.0;
    };
  };
  double oursTotal = 0.0, referenceTotal = 0.0;
  int count = 0;
  for (auto _ : state) {
    double oursSeconds = 0.0;
    for (int turn = 0; turn < 2; ++turn) {
      if (setup) setup();
      // In even iterations ours runs on turn 0, in odd ones on turn 1: for count = 1 and turn = 0
      // the two tests differ, so the reference goes first.
      if ((turn == 0) == (count % 2 == 0))
        oursSeconds = timeOnce(ours, wall(oursBody));
      else
        referenceTotal += timeOnce(reference, wall(referenceBody));
    }
    if (state.error_occurred()) break;
    state.SetIterationTime(oursSeconds);
    oursTotal += oursSeconds;
    ++count;
  }
  if (count > 0) {
    ours.seconds = oursTotal / count;
    reference.seconds = referenceTotal / count;
  }
  finish(state, ours, count);
}

int runBenchmarksThenPrint(int argc, char** argv, void (*printTable)()) {
  benchmark::Initialize(&argc, argv);
  // An unknown option ends the program with 1 before anything is measured or printed.
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  printTable();
  return 0;
}
