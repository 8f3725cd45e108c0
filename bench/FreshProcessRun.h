// One side of a side-by-side row, run in a process of its own. A process's memory state moves what a run costs:
// fresh pages cost several times more to touch when the memory was handed back to the system a while ago than
// when it was freed just before, and a process that kept blocks from an earlier run maps fewer. Each side of a
// row therefore runs in a child forked for it alone, which first gives back the blocks kept for reuse that it
// inherited (LargeArrayMemory.h), then touches and frees the same amount of memory before the measured body
// (FreedMemory.h), so every side starts on memory in the same state, and nothing one side or an earlier case kept
// or gave back reaches the next. The rows' floors (plain reads and writes of the same bytes) run the same way, and
// their spread over the rounds tells how far a ratio of the run can be trusted.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <type_traits>
#include <vector>

struct ProcessRun {
  bool ok = false;         // false when the child failed or died
  uint64_t result = 0;     // what the body returned, for the caller to check
  double wall = 0.0;       // seconds
  double cpu = 0.0;        // user and system time of every thread of the child during the body
  double system = 0.0;     // the system's part of it
  double faults = 0.0;     // minor and major page faults during the body
  uint64_t peak_rise = 0;  // the rise of resident memory above what was resident before the body
  double figures[6] = {};  // what a body that reports the parts of its work put there
};

// Runs work in a child forked for it and hands back the bytes of what it returned; false when the child failed
// (work's exceptions are told on stderr) or died.
bool inChildProcess(void* result, std::size_t size, const std::function<void(void*)>& work);
template <class Result>
bool inChildProcess(Result& result, const std::function<Result()>& work) {
  static_assert(std::is_trivially_copyable_v<Result>, "the result crosses a pipe as bytes");
  return inChildProcess(&result, sizeof result, [&work](void* into) {
    const Result made = work();
    std::memcpy(into, &made, sizeof made);
  });
}

// Forks a child that runs prepare (untimed; a warm-up run, emptying a folder), touches and frees freedBytes,
// then measures body. body's exceptions make the run fail (ok false), with their text on stderr.
ProcessRun runInFreshProcess(std::size_t freedBytes, const std::function<uint64_t()>& body,
                             const std::function<void()>& prepare = nullptr);
// The same for a body that reports the parts of its work in the run's figures.
ProcessRun runInFreshProcess(std::size_t freedBytes, const std::function<uint64_t(ProcessRun&)>& body,
                             const std::function<void()>& prepare = nullptr);

// The spread of a floor over the rounds: (largest - smallest) / median; 0 for fewer than two values.
double spreadOf(std::vector<double> values);
// A ratio measured over a floor that spreads more than this says so instead of a ratio.
constexpr double kFloorSpreadLimit = 0.20;
// The ratio as the run's summary shows it: three decimals, or "floor spreads N%" when the floor spread more
// than kFloorSpreadLimit.
std::string ratioOverFloor(double ratio, double floorSpread);
// "floor spread N% over R rounds", for a row's meaning.
std::string floorSpreadText(double floorSpread, std::size_t rounds);
