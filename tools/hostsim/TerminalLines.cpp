#include "tools/hostsim/TerminalLines.h"

#include "tools/hostsim/StepLine.h"
#include "utils/files/FileIO.h"
#include "utils/text/TerminalText.h"

#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <string_view>
#include <system_error>
#include <thread>

namespace {

std::string formatted(const char* format, va_list arguments) {
  va_list again;
  va_copy(again, arguments);
  const int length = std::vsnprintf(nullptr, 0, format, arguments);
  std::string text(length > 0 ? size_t(length) : 0, '\0');
  if (length > 0) std::vsnprintf(text.data(), text.size() + 1, format, again);
  va_end(again);
  return text;
}

// The state of both streams. Made once and never destroyed: the thread that counts the seconds may still use it
// while the process ends.
struct Streams {
  // Held for each write to the standard output, one after the other.
  std::mutex outLock;
  // Held for the step line and each write to the standard error; never waits for outLock.
  std::mutex errLock;
  const bool outTerminal = ::isatty(STDOUT_FILENO) == 1;
  const bool errTerminal = ::isatty(STDERR_FILENO) == 1;
  bool stepsOffTerminal = false;
  StepLine step{STDERR_FILENO};
  bool counting = false;
  // The errno of the first write to the standard output that failed; 0 while none has.
  std::atomic<int> outFailure{0};
};

Streams& streams() {
  static Streams* const made = new Streams;
  return *made;
}

// A few times a second the step line is looked at: it shows once its step has run a second, and counts on.
void countSeconds() {
  Streams& s = streams();
  for (;;) {
    std::this_thread::sleep_for(std::chrono::milliseconds(250));
    const std::lock_guard<std::mutex> held(s.errLock);
    s.step.update();
  }
}

void writeOut(std::string_view bytes) {
  Streams& s = streams();
  const std::lock_guard<std::mutex> held(s.outLock);
  // On the terminal where the step line shows, the line goes above it.
  std::unique_lock<std::mutex> step(s.errLock, std::defer_lock);
  if (s.outTerminal && s.errTerminal) {
    step.lock();
    s.step.clear();
  }
  if (std::fwrite(bytes.data(), 1, bytes.size(), stdout) != bytes.size() || std::fflush(stdout) != 0) {
    const int error = errno;
    std::clearerr(stdout);
    int none = 0;
    // hostsim takes no SIGPIPE: a reader that went away ends nothing, and is no failure.
    if (error != EPIPE) s.outFailure.compare_exchange_strong(none, error != 0 ? error : EIO);
  }
  if (step.owns_lock()) s.step.restore();
}

void writeErr(std::string_view bytes) {
  Streams& s = streams();
  const std::lock_guard<std::mutex> held(s.errLock);
  s.step.clear();
  std::fwrite(bytes.data(), 1, bytes.size(), stderr);
  s.step.restore();
}

std::string escapedLine(std::string_view text) { return escapeForTerminal(text).append("\n"); }

}  // namespace

void printLine(const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  const std::string text = formatted(format, arguments);
  va_end(arguments);
  writeOut(escapedLine(text));
}

void printFailure(const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  const std::string text = formatted(format, arguments);
  va_end(arguments);
  writeErr(escapedLine("hostsim: " + text));
}

void printTextLines(const std::string& lead, const std::string& text) {
  std::string_view rest(text);
  for (std::string indent = lead;; indent = "  ") {
    const size_t end = rest.find('\n');
    writeOut(escapedLine(indent + std::string(rest.substr(0, end))));
    if (end == std::string_view::npos) break;
    rest.remove_prefix(end + 1);
  }
}

void printConsoleText(const std::string& text) {
  std::string_view rest(text);
  size_t before = 0;
  while (before < rest.size() && rest[before] == '\n') ++before;
  rest.remove_prefix(before);
  size_t after = 0;
  while (after < rest.size() && rest[rest.size() - 1 - after] == '\n') ++after;
  rest.remove_suffix(after);
  writeOut(std::string(before, '\n').append(escapedLine(rest)).append(after, '\n'));
}

void printText(const std::string& text) { writeOut(text); }

void announceStep(const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  const std::string text = formatted(format, arguments);
  va_end(arguments);
  Streams& s = streams();
  if (!s.errTerminal) {
    if (s.stepsOffTerminal) writeErr(escapedLine(text));
    return;
  }
  const std::lock_guard<std::mutex> held(s.errLock);
  s.step.begin(escapeForTerminal(text));
  if (!s.counting) {
    // Without the thread (the process limit reached) no step line shows.
    try {
      std::thread(countSeconds).detach();
      s.counting = true;
    } catch (const std::system_error&) {
    }
  }
}

void endStepLine() {
  Streams& s = streams();
  const std::lock_guard<std::mutex> held(s.errLock);
  s.step.end();
}

void sayStepsOffTerminal() {
  Streams& s = streams();
  const std::lock_guard<std::mutex> held(s.errLock);
  s.stepsOffTerminal = true;
}

std::string standardOutputFailure() {
  const int error = streams().outFailure.load();
  return error != 0 ? FileIO::systemReason(error) : std::string();
}

void flushStandardOutputForExit() {
  if (::ftrylockfile(stdout) != 0) return;
  std::fflush(stdout);
  ::funlockfile(stdout);
}
