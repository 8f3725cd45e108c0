#include "ScopedFileStep.h"

#include <cstdlib>
#include <utility>

namespace {

testsupport::ScopedFileStep::Action* current = nullptr;

}  // namespace

// Takes the place of the product's empty definition in every program that links this file.
void FileSteps::reached(Step step, const std::string& path) {
  if (current) (*current)(step, path);
}

namespace testsupport {

ScopedFileStep::ScopedFileStep(Action action) {
  if (current) std::abort();  // one at a time
  current = new Action(std::move(action));
}

ScopedFileStep::~ScopedFileStep() {
  delete current;
  current = nullptr;
}

}  // namespace testsupport
