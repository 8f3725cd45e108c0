#include "tools/hostsim/TerminalLines.h"

#include "utils/TerminalText.h"

#include <cstdarg>
#include <cstdio>
#include <string_view>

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

// A reader that went away (hostsim's output piped into `head`) is no failure of the road: the line is lost, as
// the rest of the output is, and the road goes on (hostsim takes no SIGPIPE).
void writeLine(std::FILE* stream, std::string_view text) {
  std::string line = escapeForTerminal(text);
  line += '\n';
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
