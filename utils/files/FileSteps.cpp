#include "utils/files/FileSteps.h"

// Weak, so that a test program's own definition takes its place.
__attribute__((weak)) void FileSteps::reached(Step, const std::string&) {}
