#include "tools/hostsim/StepLine.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace {

// The cursor back to the start of the row and the row cleared: what follows writes the row anew.
constexpr std::string_view kRowAnew = "\r\x1b[K";
// A terminal that does not tell its width (a serial line, say) is taken as one of the usual width.
constexpr size_t kUsualColumns = 80;

struct Range {
  char32_t first;
  char32_t last;
};

// The common ranges of characters a terminal draws two columns wide, and of those it draws over the one before.
constexpr Range kWide[] = {{0x1100, 0x115F},   {0x231A, 0x231B},   {0x2329, 0x232A},  {0x2E80, 0x303E},
                           {0x3041, 0x33FF},   {0x3400, 0x4DBF},   {0x4E00, 0x9FFF},  {0xA000, 0xA4CF},
                           {0xA960, 0xA97F},   {0xAC00, 0xD7A3},   {0xF900, 0xFAFF},  {0xFE10, 0xFE19},
                           {0xFE30, 0xFE6F},   {0xFF00, 0xFF60},   {0xFFE0, 0xFFE6},  {0x1F300, 0x1F64F},
                           {0x1F900, 0x1F9FF}, {0x20000, 0x2FFFD}, {0x30000, 0x3FFFD}};
constexpr Range kCombining[] = {{0x0300, 0x036F}, {0x0483, 0x0489}, {0x0591, 0x05BD}, {0x0610, 0x061A},
                                {0x064B, 0x065F}, {0x1AB0, 0x1AFF}, {0x1DC0, 0x1DFF}, {0x200B, 0x200F},
                                {0x20D0, 0x20FF}, {0xFE00, 0xFE0F}, {0xFE20, 0xFE2F}};

template <size_t N>
bool within(const Range (&ranges)[N], char32_t c) {
  for (const Range& range : ranges)
    if (c >= range.first && c <= range.last) return true;
  return false;
}

// The length in bytes of the UTF-8 sequence that starts with the byte, and its code point.
size_t decode(std::string_view text, size_t at, char32_t& c) {
  const auto byte = static_cast<unsigned char>(text[at]);
  const size_t length = byte < 0x80 ? 1 : byte < 0xE0 ? 2 : byte < 0xF0 ? 3 : 4;
  if (at + length > text.size()) {
    c = byte;
    return 1;
  }
  c = length == 1 ? byte : length == 2 ? byte & 0x1F : length == 3 ? byte & 0x0F : byte & 0x07;
  for (size_t i = 1; i < length; ++i) c = (c << 6) | (static_cast<unsigned char>(text[at + i]) & 0x3F);
  return length;
}

size_t columnsOf(char32_t c) { return within(kCombining, c) ? 0 : within(kWide, c) ? 2 : 1; }

// The longest start of the text that takes at most columns columns.
std::string_view headWithin(std::string_view text, size_t columns) {
  size_t at = 0;
  for (size_t used = 0; at < text.size();) {
    char32_t c = 0;
    const size_t length = decode(text, at, c);
    if (used + columnsOf(c) > columns) break;
    used += columnsOf(c);
    at += length;
  }
  return text.substr(0, at);
}

// The longest end of the text that takes at most columns columns, cut between characters.
std::string_view tailWithin(std::string_view text, size_t columns) {
  size_t start = text.size();
  for (size_t at = text.size(), used = 0; at > 0;) {
    --at;
    if ((static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) continue;
    char32_t c = 0;
    decode(text, at, c);
    used += columnsOf(c);
    if (used > columns) break;
    start = at;
  }
  return text.substr(start);
}

void writeAll(int descriptor, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(descriptor, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    // A terminal that went away takes nothing more: the step line is lost with it.
    if (written <= 0) return;
    bytes.remove_prefix(size_t(written));
  }
}

}  // namespace

size_t terminalColumns(std::string_view text) {
  size_t columns = 0;
  for (size_t at = 0; at < text.size();) {
    char32_t c = 0;
    at += decode(text, at, c);
    columns += columnsOf(c);
  }
  return columns;
}

std::string fitToColumns(std::string_view text, std::string_view end, size_t columns) {
  const size_t endColumns = terminalColumns(end);
  if (terminalColumns(text) + endColumns <= columns) return std::string(text).append(end);
  if (endColumns >= columns) return std::string(headWithin(std::string(text).append(end), columns));
  constexpr std::string_view kCut = "...";
  const size_t room = columns - endColumns;
  if (room <= kCut.size()) return std::string(headWithin(text, room)).append(end);
  const size_t tail = (room - kCut.size()) / 2;
  const size_t head = room - kCut.size() - tail;
  return std::string(headWithin(text, head)).append(kCut).append(tailWithin(text, tail)).append(end);
}

StepLine::StepLine(int terminal, std::function<Clock::time_point()> now) : terminal_(terminal), now_(std::move(now)) {}

void StepLine::begin(std::string text) {
  end();
  text_ = std::move(text);
  start_ = now_();
  open_ = true;
}

void StepLine::update() {
  if (!open_) return;
  const long seconds = long(std::chrono::duration_cast<std::chrono::seconds>(now_() - start_).count());
  if (seconds >= 1 && seconds != shownSeconds_) draw(seconds);
}

void StepLine::end() {
  if (!open_) return;
  if (shownSeconds_ >= 0) {
    update();
    writeAll(terminal_, "\n");
  }
  open_ = false;
  shownSeconds_ = -1;
}

void StepLine::clear() {
  if (shownSeconds_ >= 0) writeAll(terminal_, kRowAnew);
}

void StepLine::restore() {
  if (shownSeconds_ >= 0) draw(shownSeconds_);
  update();
}

void StepLine::draw(long seconds) {
  winsize size{};
  const size_t width =
      ::ioctl(terminal_, TIOCGWINSZ, &size) == 0 && size.ws_col > 0 ? size_t(size.ws_col) : kUsualColumns;
  // The last column is left free: some terminals move to the next row as soon as it is written.
  std::string line(kRowAnew);
  line += fitToColumns(text_, std::string(" ").append(std::to_string(seconds)).append(" s"), width > 1 ? width - 1 : 1);
  writeAll(terminal_, line);
  shownSeconds_ = seconds;
}
