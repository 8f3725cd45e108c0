#include "tests/support/TerminalScreen.h"

namespace testsupport {

TerminalScreen drawOnTerminal(std::string_view bytes, size_t columns) {
  TerminalScreen screen;
  screen.rows.emplace_back();
  // The column the cursor stands at, and the bytes of the row before it.
  size_t column = 0;
  size_t at = 0;
  for (size_t i = 0; i < bytes.size(); ++i) {
    std::string& row = screen.rows.back();
    const char c = bytes[i];
    if (bytes.substr(i, 3) == "\x1b[K") {
      row.resize(at);
      i += 2;
    } else if (c == '\r') {
      column = 0;
      at = 0;
    } else if (c == '\n') {
      screen.rows.emplace_back();
      column = 0;
      at = 0;
    } else {
      const bool continuation = (static_cast<unsigned char>(c) & 0xC0) == 0x80;
      if (!continuation && column == columns) {
        ++screen.wraps;
        screen.rows.emplace_back();
        column = 0;
        at = 0;
      }
      std::string& current = screen.rows.back();
      // Text written over the row replaces what stood there, byte for byte (the lines here are ASCII).
      if (at < current.size())
        current[at] = c;
      else
        current += c;
      ++at;
      if (!continuation) ++column;
    }
  }
  return screen;
}

}  // namespace testsupport
