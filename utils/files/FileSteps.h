// Named moments of the file code at which another process could change what stands in a folder.
//
// Between a look and the use of what was looked at, or while a file is read. The product does nothing at them; the
// test-support library gives reached() a body of its own, through which a test acts at one of these moments as another
// process might (see tests/support/ScopedFileStep.h).
#pragma once

#include <string>

namespace FileSteps {

enum class Step {
  BeforeOpeningForReading,  // a reader looked at the file and is about to open it
  AfterOpeningForReading,   // a reader opened the file and took its size, and is about to read it
  BetweenReads,             // a reader read the first block of the file and is about to read on
  OnTheWay,                 // a write looked at a link or folder on its way and is about to use it
  BeforeRename,             // a commit looked at the file it replaces for the last time and is about to rename
  AfterExchange,            // a commit exchanged the new file with the one it replaces
  BeforeExchangeBack,       // a commit is about to exchange back what came out of the target's place
  WhileRemoving,            // the removal of a temporary file or folder began; nothing is removed yet
};

// Called with the path the step is about.
void reached(Step step, const std::string& path);

}  // namespace FileSteps
