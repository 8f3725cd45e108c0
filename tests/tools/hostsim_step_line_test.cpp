// The step line on a terminal of 40 columns: shown once its step has run a second, counting whole seconds in
// place, cut to the terminal's width so that it never wraps, with the lines printed meanwhile above it. The time
// is the test's own, moved on by hand.
#include "tools/hostsim/StepLine.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

#include "tests/support/TerminalScreen.h"

namespace {

using namespace std::chrono_literals;

struct FitCase {
  const char* what;
  std::string text;
  std::string end;
  size_t columns;
  std::string expected;
};

TEST(StepLineFitTest, ATextTooWideIsCutInItsMiddleAndItsEndStaysWhole) {
  const std::string reading = "Reading the model '/a/b/c/d/e/f/g/model.obj' (1.0 MB)...";
  const FitCase cases[] = {
      {"fits", "Writing the scene...", " 3 s", 39, "Writing the scene... 3 s"},
      {"fits to the column", "abcdef", " 1 s", 10, "abcdef 1 s"},
      {"a column too many", "abcdefg", " 1 s", 10, "ab...g 1 s"},
      {"a long path", reading, " 15 s", 39, "Reading the mode...bj' (1.0 MB)... 15 s"},
      {"wide characters take two columns", "\xe6\xa8\xa1\xe5\x9e\x8b\xe6\xa8\xa1\xe5\x9e\x8b\xe6\xa8\xa1\xe5\x9e\x8b",
       "", 7, "\xe6\xa8\xa1...\xe5\x9e\x8b"},
      {"a combining mark takes none", "cafe\xcc\x81", " 1 s", 9, "cafe\xcc\x81 1 s"},
      {"no room for the cut", "abcdefgh", " 1 s", 7, "abc 1 s"},
      {"no room for the end", "abc", " 12 s", 4, "abc "},
  };
  for (const FitCase& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(fitToColumns(c.text, c.end, c.columns), c.expected);
    EXPECT_LE(terminalColumns(fitToColumns(c.text, c.end, c.columns)), c.columns);
  }
}

// A pseudo-terminal of 40 columns whose output the test reads as it was written (no line ends turned into "\r\n").
class Terminal40 {
 public:
  Terminal40() {
    winsize size{};
    size.ws_row = 24;
    size.ws_col = 40;
    termios raw{};
    cfmakeraw(&raw);
    if (::openpty(&reader_, &terminal_, nullptr, &raw, &size) == 0)
      ::fcntl(reader_, F_SETFL, ::fcntl(reader_, F_GETFL) | O_NONBLOCK);
  }
  ~Terminal40() {
    ::close(reader_);
    ::close(terminal_);
  }
  int terminal() const { return terminal_; }
  // Everything written to the terminal since the last read.
  std::string written() const {
    std::string bytes;
    char buffer[4096];
    for (ssize_t got; (got = ::read(reader_, buffer, sizeof buffer)) > 0;) bytes.append(buffer, size_t(got));
    return bytes;
  }

 private:
  int reader_ = -1;
  int terminal_ = -1;
};

class StepLineTest : public testing::Test {
 protected:
  Terminal40 screen_;
  StepLine::Clock::time_point now_{};
  StepLine line_{screen_.terminal(), [this] { return now_; }};
  const std::string reading_ = "Reading the model '/a/b/c/d/e/f/g/model.obj' (1.0 MB)...";
};

TEST_F(StepLineTest, ALongStepKeepsToOneRowOfTheTerminal) {
  line_.begin(reading_);
  line_.update();
  now_ += 900ms;
  line_.update();
  EXPECT_EQ(screen_.written(), "") << "a step under a second shows nothing";
  now_ += 300ms;
  line_.update();
  now_ += 700ms;
  line_.update();
  now_ = StepLine::Clock::time_point(15300ms);
  line_.update();
  const std::string counted = screen_.written();
  EXPECT_EQ(counted,
            "\r\x1b[KReading the mode...obj' (1.0 MB)... 1 s"
            "\r\x1b[KReading the mode...bj' (1.0 MB)... 15 s");
  // A line printed meanwhile goes above the step's, which is drawn again below it.
  line_.clear();
  ASSERT_EQ(::write(screen_.terminal(), "Saved scene to: x.zvs\n", 22), 22);
  line_.restore();
  now_ = StepLine::Clock::time_point(16100ms);
  line_.end();
  const std::string all = counted + screen_.written();
  const testsupport::TerminalScreen shown = testsupport::drawOnTerminal(all, 40);
  EXPECT_EQ(shown.wraps, 0u);
  EXPECT_EQ(shown.rows,
            (std::vector<std::string>{"Saved scene to: x.zvs", "Reading the mode...bj' (1.0 MB)... 16 s", ""}));
}

TEST_F(StepLineTest, AStepThatEndsWithinASecondLeavesNothing) {
  line_.begin("Building the scene '/a/b.zvs'...");
  now_ += 999ms;
  line_.update();
  line_.clear();
  line_.restore();
  line_.begin("Writing the scene and its mesh files...");
  now_ += 500ms;
  line_.end();
  EXPECT_EQ(screen_.written(), "");
}

TEST_F(StepLineTest, TheNextStepStartsARowOfItsOwn) {
  line_.begin("Building the scene '/a/b.zvs'...");
  now_ += 2s;
  line_.update();
  line_.begin("Writing the scene...");
  now_ += 1s;
  line_.update();
  line_.end();
  const testsupport::TerminalScreen shown = testsupport::drawOnTerminal(screen_.written(), 40);
  EXPECT_EQ(shown.rows,
            (std::vector<std::string>{"Building the scene '/a/b.zvs'... 2 s", "Writing the scene... 1 s", ""}));
}

}  // namespace
