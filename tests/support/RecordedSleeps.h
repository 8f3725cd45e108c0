// The sleeps a program asks the system for, recorded instead of slept, for the tests of code that sleeps: a program
// that links zv_recorded_sleeps has every nanosleep() call of its own code (the product's libraries included) pass
// through here, wrapped at link time. Outside a ScopedRecordedSleeps every call sleeps as ever.
#pragma once

#include <ctime>
#include <vector>

namespace testsupport {

class ScopedRecordedSleeps {
 public:
  // While this lives, every nanosleep of the program returns at once, having slept all it was asked to, and the
  // time it was asked for is recorded; one at a time.
  ScopedRecordedSleeps();
  ~ScopedRecordedSleeps();
  ScopedRecordedSleeps(const ScopedRecordedSleeps&) = delete;
  ScopedRecordedSleeps& operator=(const ScopedRecordedSleeps&) = delete;

  // The times asked for so far, in order.
  std::vector<timespec> requests() const;
};

}  // namespace testsupport
