/*
 * Measures a body in a forked child and brings the figures back through a pipe. runInFreshProcess
 * hands the work to inChildProcess, which forks; in the child measureInThisProcess readies the
 * memory and then reads clock, resource usage and resident memory around the body. The parent
 * takes a result only when all its bytes arrived and the child exited with 0. The text helpers at
 * the end tell how far a ratio over a measured floor holds.
 */
#include "FreshProcessRun.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <exception>
#include <vector>

#include "FreedMemory.h"
#include "PeakMemory.h"
#include "utils/memory/LargeArrayMemory.h"

namespace {

double seconds(const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) * 1e-6; }

ProcessRun measureInThisProcess(std::size_t freedBytes, const std::function<uint64_t(ProcessRun&)>& body,
                                const std::function<void()>& prepare) {
  ProcessRun run;
  // Blocks the parent kept are pages this process shares with it until it writes them: arrays taken from them fault
  // and are copied as they are written (a scene writer's run after the mesh file cases: four times the page faults,
  // half again the time).
  LargeArrayMemory::releaseKept();
  if (prepare) prepare();
  // Comes after prepare, so that whatever the warm-up run kept or freed, the same amount has been
  // freed just before the body starts.
  FreedMemory::touchAndFree(freedBytes);
  const uint64_t resident = PeakMemory::reset();
  rusage before{}, after{};
  ::getrusage(RUSAGE_SELF, &before);
  const auto start = std::chrono::steady_clock::now();
  run.result = body(run);
  run.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  ::getrusage(RUSAGE_SELF, &after);
  const uint64_t peak = PeakMemory::peak();
  run.system = seconds(after.ru_stime) - seconds(before.ru_stime);
  run.cpu = seconds(after.ru_utime) - seconds(before.ru_utime) + run.system;
  run.faults = double((after.ru_minflt - before.ru_minflt) + (after.ru_majflt - before.ru_majflt));
  // The values are unsigned: a peak below the starting level must give 0 and not wrap around.
  run.peak_rise = peak > resident ? peak - resident : 0;
  run.ok = true;
  return run;
}

// A pipe may hand over fewer bytes than asked for, so this reads on until size is reached; the end
// of the stream before that gives false.
bool readWhole(int descriptor, void* into, std::size_t size) {
  std::size_t done = 0;
  while (done < size) {
    const ssize_t got = ::read(descriptor, static_cast<char*>(into) + done, size - done);
    if (got <= 0) return false;
    done += std::size_t(got);
  }
  return true;
}

}  // namespace

bool inChildProcess(void* result, std::size_t size, const std::function<void(void*)>& work) {
  int channel[2];
  if (::pipe(channel) != 0) return false;
  // Text still buffered would be copied into the child by fork and could then come out twice.
  std::fflush(nullptr);
  const pid_t child = ::fork();
  if (child < 0) {
    ::close(channel[0]);
    ::close(channel[1]);
    return false;
  }
  if (child == 0) {
    ::close(channel[0]);
    std::vector<unsigned char> made(size);
    bool done = false;
    try {
      work(made.data());
      done = true;
    } catch (const std::exception& failure) {
      std::fprintf(stderr, "measured run: %s\n", failure.what());
    }
    // The child leaves through _exit, so the exit handlers and static destructors it inherited
    // from the parent do not run.
    const bool sent = done && ::write(channel[1], made.data(), size) == ssize_t(size);
    ::_exit(sent ? 0 : 1);
  }
  ::close(channel[1]);
  // Read before waiting: a child whose result does not fit the pipe blocks in write until someone
  // reads. The parent's own write end is closed by now, so a child that dies gives an end of
  // stream and not an endless wait.
  const bool received = readWhole(channel[0], result, size);
  ::close(channel[0]);
  int status = 0;
  pid_t waited;
  // A signal can interrupt the wait; it is then simply taken up again.
  do waited = ::waitpid(child, &status, 0);
  while (waited < 0 && errno == EINTR);
  return received && waited == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

ProcessRun runInFreshProcess(std::size_t freedBytes, const std::function<uint64_t()>& body,
                             const std::function<void()>& prepare) {
  // The spelled-out std::function type picks the overload below. Capturing body by reference is
  // enough, since the call ends before this function returns.
  return runInFreshProcess(freedBytes, std::function<uint64_t(ProcessRun&)>([&body](ProcessRun&) { return body(); }),
                           prepare);
}

ProcessRun runInFreshProcess(std::size_t freedBytes, const std::function<uint64_t(ProcessRun&)>& body,
                             const std::function<void()>& prepare) {
  ProcessRun run;
  if (!inChildProcess<ProcessRun>(run, [&] { return measureInThisProcess(freedBytes, body, prepare); }))
    return ProcessRun();
  return run;
}

// For 1.0, 1.1 and 1.3 the median is 1.1 and the spread 0.3 / 1.1, about 0.27. An even number of
// values takes the mean of the middle two.
double spreadOf(std::vector<double> values) {
  if (values.size() < 2) return 0.0;
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  const double median = n % 2 ? values[n / 2] : 0.5 * (values[n / 2 - 1] + values[n / 2]);
  return median > 0.0 ? (values.back() - values.front()) / median : 0.0;
}

// A spread of 0.27 gives "floor spreads 27%" whatever the ratio; a spread of exactly 0.20 still
// shows it. A ratio of 0 or less, as of a row not measured, gives "-".
std::string ratioOverFloor(double ratio, double floorSpread) {
  char text[48];
  if (floorSpread > kFloorSpreadLimit)
    std::snprintf(text, sizeof text, "floor spreads %.0f%%", floorSpread * 100.0);
  else if (ratio > 0.0)
    std::snprintf(text, sizeof text, "%.3f", ratio);
  else
    return "-";
  return text;
}

std::string floorSpreadText(double floorSpread, std::size_t rounds) {
  char text[64];
  std::snprintf(text, sizeof text, "floor spread %.0f%% over %zu rounds", floorSpread * 100.0, rounds);
  return text;
}
