// The line of the step in hand on a terminal: shown once the step has run a second, then written over in place
// with the whole seconds it has taken so far. It is cut to the terminal's width, so that it never wraps onto a
// second row (going back to the line's start returns only to the start of its last row). Lines printed while it
// shows go above it; when its step ends it stays, with the seconds the step took.
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <string_view>

class StepLine {
 public:
  using Clock = std::chrono::steady_clock;

  // Draws on the terminal open at the descriptor, reading the time from now.
  explicit StepLine(int terminal, std::function<Clock::time_point()> now = Clock::now);

  // A new step begins with its text, escaped for the terminal; the one in hand ends first.
  void begin(std::string text);
  // Draws the line once its step has run a second, and again whenever the whole seconds change.
  void update();
  // The step in hand has ended: a line that shows gets the seconds the step took and a row of its own.
  void end();
  // Before another line is written to the terminal: a line that shows is taken away, leaving its row empty.
  void clear();
  // After that line: the line that was taken away is drawn again, below it.
  void restore();

 private:
  void draw(long seconds);

  int terminal_;
  std::function<Clock::time_point()> now_;
  std::string text_;
  Clock::time_point start_;
  bool open_ = false;
  // The seconds the line shows; -1 while it does not show.
  long shownSeconds_ = -1;
};

// The columns the text takes on a terminal: a wide character (CJK, most emoji) takes two, a combining mark none.
size_t terminalColumns(std::string_view text);

// The text and its end within at most columns columns: whole when it fits, else cut in its middle (its start and
// the end of its text kept around "..."), the end always whole. Text holds no control characters.
std::string fitToColumns(std::string_view text, std::string_view end, size_t columns);
