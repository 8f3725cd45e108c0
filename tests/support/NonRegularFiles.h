// Things that are not regular files, made in a test's own folder: the targets a writer must leave alone, and a
// FIFO put in a file's place just as a reader opens it.
#pragma once

#include <string>
#include <memory>
#include <thread>
#include <vector>

#include "ScopedFileStep.h"

namespace testsupport {

enum class NonRegular { Folder, Fifo, Socket, LinkToFifo };

// Every kind, with its name for a test's trace.
struct NonRegularKind {
  NonRegular kind;
  const char* name;
};
const std::vector<NonRegularKind>& nonRegularKinds();

// Makes one at path (a link to a FIFO makes the FIFO beside it, as path + ".fifo"); throws when it cannot.
void makeNonRegular(const std::string& path, NonRegular kind);

// What stands at path itself, links not followed: "folder", "FIFO", "socket", "symbolic link", "file",
// "character device", "nothing" or "other".
std::string kindAt(const std::string& path);

// Puts a FIFO in the place of the file at target at the moment a reader of outside files opens it (through the
// readers' seam), with a writer waiting on the FIFO: a reader that opened it the blocking way gets past its open
// and reads nothing, where it would otherwise hang the test. One lives at a time; it removes the seam when it goes.
class FifoSwappedInOnOpen {
 public:
  explicit FifoSwappedInOnOpen(const std::string& target);
  ~FifoSwappedInOnOpen();
  FifoSwappedInOnOpen(const FifoSwappedInOnOpen&) = delete;
  FifoSwappedInOnOpen& operator=(const FifoSwappedInOnOpen&) = delete;

  // Whether a reader came to open the target.
  bool swapped() const { return swapped_; }

 private:
  std::string target_;
  std::string fifo_;   // where the writer opens it
  std::string spare_;  // a second name of the same FIFO, renamed over the target
  bool swapped_ = false;
  std::thread writer_;
  std::unique_ptr<ScopedFileStep> step_;
};

}  // namespace testsupport
