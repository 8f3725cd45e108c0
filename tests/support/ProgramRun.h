// Running another program of the build to its end, its output and errors caught in files; or running it while
// the test reads its output, to act at a moment a line of it marks.
#pragma once

#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

namespace testsupport {

struct ProgramRun {
  int status = -1;  // the exit status; -1 when it could not start or did not exit normally
  std::string out;
  std::string err;
};

// Where a program's output goes: both streams to files; its standard output into a pipe whose reader has gone
// (as into `| head` once head has ended), onto a full device (/dev/full), or nowhere (it starts without one, as
// after `>&-`); or its standard error onto a terminal of 40 columns (a pseudo-terminal whose every byte the run's
// err holds, line ends as the terminal gives them: "\r\n").
enum class Output { file, closedPipe, fullDevice, closed, terminal };

// The width of the terminal Output::terminal gives a program.
inline constexpr unsigned short kTerminalColumns = 40;

// Runs arguments[0] with the arguments (no shell), in this process's environment, its standard output and error
// written to "stdout" and "stderr" in folder (or its output into a closed pipe, out then staying empty), and waits
// for it. With a working folder it runs there (relative paths of its arguments mean that folder); otherwise in
// this process's current folder.
ProgramRun runProgram(const std::vector<std::string>& arguments, const std::string& folder,
                      const std::string& workingFolder = std::string(), Output output = Output::file);

// The arguments that run a program as an ordinary user's would run, meeting the permissions of files and folders:
// from a process of root, through setpriv without the capabilities that override them (root still owns what it
// made, so only what is made read-only stays closed); from any other process, as they are.
std::vector<std::string> withoutPermissionOverride(const std::vector<std::string>& arguments);

// Makes this process the one that reaps the processes its children leave behind (a renderer application that
// outlives the hostsim that launched it), for as long as the object lives.
class OrphanReaper {
 public:
  OrphanReaper();
  ~OrphanReaper();
  OrphanReaper(const OrphanReaper&) = delete;
  OrphanReaper& operator=(const OrphanReaper&) = delete;
  // Waits for the next process of this one's to end: its exit status, or -1.
  int awaitNext() const;
};

// A program started and left running, its standard output and error together in one pipe the test reads, so
// that the test can act (send a signal, say) once a line has come, never after a guessed time.
class RunningProgram {
 public:
  // Starts arguments[0] with the arguments (no shell), in this process's environment, in workingFolder when one
  // is given. With an output file, its standard output goes there (made anew) and the pipe holds its errors only.
  explicit RunningProgram(const std::vector<std::string>& arguments, const std::string& workingFolder = std::string(),
                          const std::string& outputFile = std::string());
  // Kills and reaps a program still running.
  ~RunningProgram();
  RunningProgram(const RunningProgram&) = delete;
  RunningProgram& operator=(const RunningProgram&) = delete;

  // Reads its output until a line that starts with prefix has come (a line read before counts too); false when
  // the output ends first.
  bool awaitLineStartingWith(const std::string& prefix);
  // Waits until there holds, asking it first and again whenever a file is made, written to or moved in the folder;
  // false when the program's output ends first (it has ended) and there does not hold then.
  bool awaitChangeIn(const std::string& folder, const std::function<bool()>& there);
  // Sends the signal to the program.
  void signal(int number) const;
  // Reads the rest of its output and waits for its end: the run, with both streams in out.
  ProgramRun finish();

 private:
  pid_t pid_ = -1;
  int output_ = -1;
  std::string read_;
};

}  // namespace testsupport
