// Text printed on a terminal: control characters and bytes that are no UTF-8 show as escapes, everything else
// as it is.
#include "utils/text/TerminalText.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace std::string_literals;

struct Case {
  const char* what;
  // Held as std::string rather than a plain pointer so that the zero byte case keeps all four of
  // its bytes; a pointer would end the text at the zero.
  std::string text;
  std::string shown;
};

TEST(TerminalTextTest, ControlCharactersAndInvalidBytesShowAsEscapes) {
  const Case cases[] = {
      {"printable ASCII, a backslash included", "C:\\scene 1.zvs", "C:\\scene 1.zvs"},
      {"UTF-8 of two, three and four bytes, and a no-break space", "caf\xc3\xa9 \xe6\x97\xa5 \xf0\x9f\x98\x80 \xc2\xa0",
       "caf\xc3\xa9 \xe6\x97\xa5 \xf0\x9f\x98\x80 \xc2\xa0"},
      {"a line end that would start a line of its own", "a.zvs\nhostsim: forged", "a.zvs\\nhostsim: forged"},
      {"carriage return and tab", "x\ry\tz", "x\\ry\\tz"},
      {"an escape sequence", "\x1b[31mred\x1b[0m", "\\x1b[31mred\\x1b[0m"},
      {"a zero byte and DEL", "a\0b\x7f"s, "a\\x00b\\x7f"},
      {"C1 controls",
       "\xc2\x9b"
       "2J\xc2\x85",
       "\\u009b2J\\u0085"},
      {"a Latin-1 byte", "caf\xe9.obj", "caf\\xe9.obj"},
      {"a sequence cut off at the end", "\xe6\x97", "\\xe6\\x97"},
      {"a lead byte before an ASCII byte",
       "\xc3("
       "x",
       "\\xc3(x"},
      {"an overlong slash", "\xc0\xaf", "\\xc0\\xaf"},
      {"a surrogate", "\xed\xa0\x80", "\\xed\\xa0\\x80"},
      {"above U+10FFFF", "\xf4\x90\x80\x80", "\\xf4\\x90\\x80\\x80"},
      {"a stray continuation byte", "\x80", "\\x80"},
  };
  // Backslashes pass through as they are, so the escapes made by the first pass are plain ASCII to
  // the second and do not get doubled.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(escapeForTerminal(c.text), c.shown);
    // Escaped text goes through a second escaping unchanged.
    EXPECT_EQ(escapeForTerminal(c.shown), c.shown);
  }
}

}  // namespace
