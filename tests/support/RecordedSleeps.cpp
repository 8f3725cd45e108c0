/*
 * Replaces nanosleep through the linker's symbol wrapping: while a recording is armed, calls store
 * their request and return at once, otherwise they go on to the real function.
 */
#include "tests/support/RecordedSleeps.h"

#include <atomic>
#include <mutex>
#include <vector>

extern "C" int __real_nanosleep(const timespec* duration, timespec* remaining);

namespace {

struct Recording {
  std::mutex mutex;
  std::vector<timespec> requests;
};

// Null means that no recording is armed.
std::atomic<Recording*> armed{nullptr};

}  // namespace

extern "C" int __wrap_nanosleep(const timespec* duration, timespec* remaining) {
  Recording* const recording = armed.load();
  if (!recording) return __real_nanosleep(duration, remaining);
  std::lock_guard<std::mutex> lock(recording->mutex);
  recording->requests.push_back(*duration);
  // Nothing is left to sleep, as after a sleep that ran its full length.
  if (remaining) *remaining = timespec{};
  return 0;
}

namespace testsupport {

ScopedRecordedSleeps::ScopedRecordedSleeps() { armed.store(new Recording); }

ScopedRecordedSleeps::~ScopedRecordedSleeps() { delete armed.exchange(nullptr); }

std::vector<timespec> ScopedRecordedSleeps::requests() const {
  Recording* const recording = armed.load();
  std::lock_guard<std::mutex> lock(recording->mutex);
  // The copy is made before the lock is released.
  return recording->requests;
}

}  // namespace testsupport
