#include "tools/hostsim/TerminalLines.h"

#include "utils/text/TerminalText.h"

#include <unistd.h>

#include <chrono>
#include <condition_variable>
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

// The step line open on the terminal, and the thread that counts its seconds. Made once and never destroyed: the
// thread may still wait on them while the process ends.
struct OpenStep {
  std::mutex lock;
  std::condition_variable changed;
  // The escaped text of the open line; empty when none is open.
  std::string text;
  std::chrono::steady_clock::time_point start;
  bool counting = false;
};

OpenStep& openStep() {
  static OpenStep* const step = new OpenStep;
  return *step;
}

bool stderrIsTerminal() {
  static const bool terminal = ::isatty(STDERR_FILENO) == 1;
  return terminal;
}

// On a terminal: the cursor back to the line's start and the line cleared, so the line is written over.
constexpr std::string_view kOverwrite = "\r\x1b[K";

void writeStep(const OpenStep& step, long seconds) {
  std::string line(kOverwrite);
  line += step.text;
  if (seconds > 0) line.append(" ").append(std::to_string(seconds)).append(" s");
  std::fwrite(line.data(), 1, line.size(), stderr);
}

// Called with the lock held.
void endOpenStep(OpenStep& step) {
  if (step.text.empty()) return;
  step.text.clear();
  std::fputc('\n', stderr);
}

// Once a second, the open line shows how long its step has taken.
void countSeconds() {
  OpenStep& step = openStep();
  std::unique_lock<std::mutex> held(step.lock);
  for (;;) {
    step.changed.wait_for(held, std::chrono::seconds(1));
    if (step.text.empty()) continue;
    const auto taken = std::chrono::steady_clock::now() - step.start;
    writeStep(step, long(std::chrono::duration_cast<std::chrono::seconds>(taken).count()));
  }
}

// A reader that went away (hostsim's output piped into `head`) is no failure of the road: the line is lost, as
// the rest of the output is, and the road goes on (hostsim takes no SIGPIPE).
void writeLine(std::FILE* stream, std::string_view text) {
  std::string line = escapeForTerminal(text);
  line += '\n';
  OpenStep& step = openStep();
  const std::lock_guard<std::mutex> held(step.lock);
  endOpenStep(step);
  std::fwrite(line.data(), 1, line.size(), stream);
}

}  // namespace

void printLine(const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  const std::string text = formatted(format, arguments);
  va_end(arguments);
  writeLine(stdout, text);
}

void printFailure(const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  const std::string text = formatted(format, arguments);
  va_end(arguments);
  std::fflush(stdout);
  writeLine(stderr, "hostsim: " + text);
}

void printTextLines(const std::string& lead, const std::string& text) {
  std::string_view rest(text);
  for (std::string indent = lead;; indent = "  ") {
    const size_t end = rest.find('\n');
    writeLine(stdout, indent + std::string(rest.substr(0, end)));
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
  for (size_t i = 0; i < before; ++i) writeLine(stdout, "");
  writeLine(stdout, rest);
  for (size_t i = 0; i < after; ++i) writeLine(stdout, "");
}

void announceStep(const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  const std::string text = formatted(format, arguments);
  va_end(arguments);
  if (!stderrIsTerminal()) {
    std::fflush(stdout);
    writeLine(stderr, text);
    return;
  }
  std::fflush(stdout);
  OpenStep& step = openStep();
  const std::lock_guard<std::mutex> held(step.lock);
  endOpenStep(step);
  step.text = escapeForTerminal(text);
  step.start = std::chrono::steady_clock::now();
  writeStep(step, 0);
  if (!step.counting) {
    // Without the thread (the process limit reached) the line is still said, without its seconds.
    try {
      std::thread(countSeconds).detach();
      step.counting = true;
    } catch (const std::system_error&) {
    }
  }
}

void endStepLine() {
  OpenStep& step = openStep();
  const std::lock_guard<std::mutex> held(step.lock);
  endOpenStep(step);
}
