// Helpers of the plug-in suites: copies of the built plug-in folder and of the stand-in renderer folder, and the
// arguments the stand-in renderer application recorded; the shared test support under the names these suites use.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "source/RendererLaunch.h"
#include "tests/support/FileReading.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TemporaryFolder.h"

namespace plugintest {

namespace fs = std::filesystem;

using testsupport::readFile;
using testsupport::readLines;
using testsupport::ScopedEnv;
using testsupport::writeFile;

// A copy of a folder tree (the built plug-in folder, a renderer folder) that a test may change.
inline void copyTree(const std::string& from, const std::string& to) {
  fs::create_directories(to);
  fs::copy(from, to, fs::copy_options::recursive | fs::copy_options::copy_symlinks);
}

// The argument vector the stand-in renderer application recorded (NUL-separated), read once every application
// the plug-in started has ended: the application records its arguments before anything else, and nothing waits
// on the clock for it.
inline std::vector<std::string> waitForArguments(const std::string& record) {
  waitForStartedApplications();
  std::string bytes = readFile(record);
  std::vector<std::string> args;
  size_t start = 0;
  for (size_t zero = bytes.find('\0'); zero != std::string::npos; zero = bytes.find('\0', start)) {
    args.push_back(bytes.substr(start, zero - start));
    start = zero + 1;
  }
  return args;
}

}  // namespace plugintest
