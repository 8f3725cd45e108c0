// Acts at the file code's named steps (utils/files/FileSteps.h) while it lives, as another process could at those
// moments: a file put in the place of one looked at, a link flipped, a file truncated between two reads.
#pragma once

#include <functional>
#include <string>

#include "utils/files/FileSteps.h"

namespace testsupport {

class ScopedFileStep {
 public:
  using Action = std::function<void(FileSteps::Step step, const std::string& path)>;
  // Set from the test's thread before the work that reaches the steps starts; one at a time.
  explicit ScopedFileStep(Action action);
  ~ScopedFileStep();
  ScopedFileStep(const ScopedFileStep&) = delete;
  ScopedFileStep& operator=(const ScopedFileStep&) = delete;
};

}  // namespace testsupport
