// System calls that fail on request, for the tests that check what a writer does when the close of its file fails
// (as it does on a file system that writes the data back only at the close: a network one, a full quota) or when
// the rename that puts its file in place fails. A program that links zv_failing_calls has every close() and
// renameat2() call of its own code (the product's libraries included) pass through here, wrapped at link time.
#pragma once

#include <string>

namespace testsupport {

enum class FailingCall {
  Close,   // the file is closed all the same, as the system always closes it, and the error reported
  Rename,  // nothing is renamed
};

class ScopedFailingCall {
 public:
  // Every close of a file in folder (or below it), or every rename into folder itself, fails with error while this
  // lives; one at a time.
  ScopedFailingCall(FailingCall call, const std::string& folder, int error);
  ~ScopedFailingCall();
  ScopedFailingCall(const ScopedFailingCall&) = delete;
  ScopedFailingCall& operator=(const ScopedFailingCall&) = delete;

  // How many calls failed so far.
  int failed() const;
};

}  // namespace testsupport
