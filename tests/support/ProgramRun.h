// Running another program of the build to its end, its output and errors caught in files.
#pragma once

#include <string>
#include <vector>

namespace testsupport {

struct ProgramRun {
  int status = -1;  // the exit status; -1 when it could not start or did not exit normally
  std::string out;
  std::string err;
};

// Runs arguments[0] with the arguments (no shell), in this process's environment, its standard output and error
// written to "stdout" and "stderr" in folder, and waits for it. With a working folder it runs there (relative
// paths of its arguments mean that folder); otherwise in this process's current folder.
ProgramRun runProgram(const std::vector<std::string>& arguments, const std::string& folder,
                      const std::string& workingFolder = std::string());

}  // namespace testsupport
