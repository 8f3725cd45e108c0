// What a terminal shows after it has been given some output: its rows, as a terminal of that width draws them.
// It knows what hostsim's lines use (text, line ends, a return to the row's start, "clear to the row's end") and
// counts the rows a line too wide wrapped onto.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace testsupport {

struct TerminalScreen {
  // Every row written, the last one included (empty when the output ended with a line end).
  std::vector<std::string> rows;
  // How many times text ran past the last column onto a row of its own.
  size_t wraps = 0;
};

// The screen of a terminal of the width after the bytes, from an empty one. Each byte that is no part of a
// UTF-8 sequence's continuation takes one column.
TerminalScreen drawOnTerminal(std::string_view bytes, size_t columns);

}  // namespace testsupport
