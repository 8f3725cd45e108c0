/*
 * Starts programs with posix_spawn and collects their output and exit status, in two ways. One
 * call runs a program to its end and then reads the files its streams went to, or drains a
 * pseudo-terminal while it runs. The other keeps a program running behind a pipe: each wait
 * appends what it reads to one shared text, so lines passed over by one call are still there for
 * the next, and finishing drains the pipe before reaping the process.
 */
#include "tests/support/ProgramRun.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <spawn.h>
#include <sys/inotify.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include "tests/support/FileReading.h"

extern char** environ;

namespace testsupport {

ProgramRun runProgram(const std::vector<std::string>& arguments, const std::string& folder,
                      const std::string& workingFolder, Output output) {
  // argv needs writable strings, and its pointers lead into these copies, so the copies must stay
  // unchanged until the spawn is done.
  std::vector<std::string> copies = arguments;
  std::vector<char*> argv;
  for (std::string& a : copies) argv.push_back(a.data());
  argv.push_back(nullptr);
  const std::string outPath = folder + "/stdout";
  const std::string errPath = folder + "/stderr";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // A pipe whose reader has gone: every write to it fails (and raises SIGPIPE).
  int pipe[2] = {-1, -1};
  if (output == Output::closedPipe && ::pipe2(pipe, O_CLOEXEC) == 0) {
    ::close(pipe[0]);
    // The duplicate on descriptor 1 loses the close-on-exec flag, so it outlives the exec while
    // the original pipe ends do not.
    posix_spawn_file_actions_adddup2(&actions, pipe[1], 1);
  } else if (output == Output::fullDevice) {
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/full", O_WRONLY, 0);
  } else if (output == Output::closed) {
    posix_spawn_file_actions_addclose(&actions, 1);
  } else {
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  }
  int terminal = -1;
  int terminalSide = -1;
  winsize size{};
  size.ws_row = 24;
  size.ws_col = kTerminalColumns;
  if (output == Output::terminal && ::openpty(&terminal, &terminalSide, nullptr, nullptr, &size) == 0) {
    ::fcntl(terminal, F_SETFD, FD_CLOEXEC);
    ::fcntl(terminalSide, F_SETFD, FD_CLOEXEC);
    posix_spawn_file_actions_adddup2(&actions, terminalSide, 2);
  } else {
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  }
  // File actions run in the order they were added, so a relative folder for the output files still
  // means this process's current folder, while a relative argv[0] is looked up after the change.
  if (!workingFolder.empty()) posix_spawn_file_actions_addchdir_np(&actions, workingFolder.c_str());
  ProgramRun run;
  pid_t pid = 0;
  const bool started =
      !argv.empty() && argv[0] && posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0;
  posix_spawn_file_actions_destroy(&actions);
  if (terminalSide >= 0) {
    // The terminal is read until the program (and whatever it left holding the terminal) has closed it.
    ::close(terminalSide);
    char buffer[4096];
    // Reading comes before waitpid: a program that filled the terminal's buffer would block, and
    // neither side would move on.
    for (ssize_t got; started && (got = ::read(terminal, buffer, sizeof buffer)) != 0;) {
      if (got < 0 && errno == EINTR) continue;
      if (got < 0) break;  // EIO: no one holds the terminal any more
      run.err.append(buffer, size_t(got));
    }
    ::close(terminal);
  }
  if (started) {
    int status = 0;
    if (::waitpid(pid, &status, 0) == pid && WIFEXITED(status)) run.status = WEXITSTATUS(status);
  }
  if (pipe[1] >= 0) ::close(pipe[1]);
  // In the other modes this run wrote no stdout file, and one left in the folder by an earlier run
  // must not be taken for its output.
  if (output == Output::file || output == Output::terminal) run.out = readFile(outPath);
  if (output != Output::terminal) run.err = readFile(errPath);
  return run;
}

// The setting belongs to the whole process: orphaned descendants become its children, which is
// what lets waitpid see them.
OrphanReaper::OrphanReaper() { ::prctl(PR_SET_CHILD_SUBREAPER, 1); }

OrphanReaper::~OrphanReaper() { ::prctl(PR_SET_CHILD_SUBREAPER, 0); }

int OrphanReaper::awaitNext() const {
  int status = 0;
  for (;;) {
    // Takes whichever child ends first, directly started ones included, so a child that other code
    // means to wait for can be reaped here. With no children left waitpid fails and the result is
    // -1.
    if (::waitpid(-1, &status, 0) > 0) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    if (errno != EINTR) return -1;
  }
}

std::vector<std::string> withoutPermissionOverride(const std::vector<std::string>& arguments) {
  if (::geteuid() != 0) return arguments;
  // A program executed by root gets back only the capabilities still in its bounding set, so
  // dropping them there keeps them away from the wrapped program.
  std::vector<std::string> wrapped = {"/usr/bin/setpriv", "--bounding-set", "-dac_override,-dac_read_search,-fowner",
                                      "--"};
  wrapped.insert(wrapped.end(), arguments.begin(), arguments.end());
  return wrapped;
}

RunningProgram::RunningProgram(const std::vector<std::string>& arguments, const std::string& workingFolder,
                               const std::string& outputFile) {
  std::vector<std::string> copies = arguments;
  std::vector<char*> argv;
  for (std::string& a : copies) argv.push_back(a.data());
  argv.push_back(nullptr);
  int pipe[2];
  // The closing null counts, so a size of 1 means no arguments. Both members then stay -1, and the
  // other methods return without blocking.
  if (argv.size() < 2 || ::pipe2(pipe, O_CLOEXEC) != 0) return;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (outputFile.empty())
    posix_spawn_file_actions_adddup2(&actions, pipe[1], 1);
  else
    posix_spawn_file_actions_addopen(&actions, 1, outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_adddup2(&actions, pipe[1], 2);
  if (!workingFolder.empty()) posix_spawn_file_actions_addchdir_np(&actions, workingFolder.c_str());
  if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
  // With this process's write end closed as well, a read of 0 means that no one holds the pipe any
  // more.
  posix_spawn_file_actions_destroy(&actions);
  ::close(pipe[1]);
  output_ = pipe[0];
}

RunningProgram::~RunningProgram() {
  if (pid_ > 0) {
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
  }
  if (output_ >= 0) ::close(output_);
}

bool RunningProgram::awaitLineStartingWith(const std::string& prefix) {
  // from stays at the start of an unfinished line: after "ab\nrea" it is 3, and once "dy\n"
  // arrives the prefix "ready" matches there. It starts at 0 in each call, so an earlier line can
  // match again.
  for (size_t from = 0;;) {
    // Every whole line read so far, from where the last look ended.
    for (size_t end; (end = read_.find('\n', from)) != std::string::npos; from = end + 1)
      if (read_.compare(from, prefix.size(), prefix) == 0) return true;
    char buffer[4096];
    const ssize_t got = output_ >= 0 ? ::read(output_, buffer, sizeof buffer) : 0;
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    read_.append(buffer, size_t(got));
  }
}

bool RunningProgram::awaitChangeIn(const std::string& folder, const std::function<bool()>& there) {
  const int changes = ::inotify_init1(IN_CLOEXEC);
  // The watch is set before the first question, so a change that falls between the two is queued
  // and wakes the poll.
  if (changes < 0 || ::inotify_add_watch(changes, folder.c_str(), IN_CREATE | IN_MODIFY | IN_MOVED_TO) < 0) {
    if (changes >= 0) ::close(changes);
    return false;
  }
  bool held = there();
  for (bool ended = output_ < 0; !held && !ended;) {
    pollfd waits[] = {{changes, POLLIN, 0}, {output_, POLLIN, 0}};
    if (::poll(waits, 2, -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    char buffer[4096];
    // The events only wake the loop; their content is dropped because the condition is asked anew.
    if (waits[0].revents & POLLIN) (void)!::read(changes, buffer, sizeof buffer);
    // The program's output is kept for the lines looked for later.
    if (waits[1].revents & (POLLIN | POLLHUP)) {
      const ssize_t got = ::read(output_, buffer, sizeof buffer);
      if (got > 0) read_.append(buffer, size_t(got));
      ended = got == 0;
    }
    // Asked once more even after the output has ended, so a change made just before the program's
    // end still counts.
    held = there();
  }
  ::close(changes);
  return held;
}

void RunningProgram::signal(int number) const {
  // A pid of -1 would make kill signal every process it may reach.
  if (pid_ > 0) ::kill(pid_, number);
}

ProgramRun RunningProgram::finish() {
  ProgramRun run;
  char buffer[4096];
  // The pipe is emptied before the wait, since a program blocked on a full pipe would never end.
  for (ssize_t got;
       output_ >= 0 && ((got = ::read(output_, buffer, sizeof buffer)) > 0 || (got < 0 && errno == EINTR));)
    if (got > 0) read_.append(buffer, size_t(got));
  int status = 0;
  if (pid_ > 0 && ::waitpid(pid_, &status, 0) == pid_ && WIFEXITED(status)) run.status = WEXITSTATUS(status);
  // Once reaped, the pid may be given to another process, so the destructor must not kill it.
  pid_ = -1;
  run.out = read_;
  return run;
}

}  // namespace testsupport
