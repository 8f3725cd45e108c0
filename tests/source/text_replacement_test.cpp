/*
 * Runs both overloads of replaceAll, for std::string and for the host's String, through tables of
 * cases; the text is changed in place.
 */
#include "source/TextReplacement.h"

#include "c4d.h"
#include "source/HostStringConversion.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(ReplaceAllTest, ReplacesEveryOccurrenceOnce) {
  struct Case {
    std::string text, search, replacement, expected;
  };
  // Replaced text is not searched again, or "aaa" with "a" to "aa" would grow without end instead
  // of stopping at six letters. An empty search text leaves the input as it is.
  for (const Case& c : std::vector<Case>{{"a.b.c", ".", "/", "a/b/c"},
                                         {"aaa", "a", "aa", "aaaaaa"},
                                         {"x", "", "y", "x"},
                                         {"abab", "ab", "", ""},
                                         {"<none>", "z", "q", "<none>"}}) {
    std::string text = c.text;
    replaceAll(text, c.search, c.replacement);
    EXPECT_EQ(text, c.expected) << c.text;
  }
}

TEST(ReplaceAllTest, ReplacesEveryOccurrenceInAHostString) {
  struct Case {
    const char* text;
    const char* search;
    const char* replacement;
    const char* result;
  };
  const Case cases[] = {
      {"a.b.c", ".", "::", "a::b::c"}, {"aaa", "a", "aa", "aaaaaa"},  // a replacement holding the search text is not replaced again
      {"abc", "", "x", "abc"},         {"abc", "d", "x", "abc"},     {"", "a", "b", ""},
  };
  // The host string is converted back to std::string for the comparison, so a failure prints
  // readable text.
  for (const Case& c : cases) {
    String text(c.text);
    replaceAll(text, String(c.search), String(c.replacement));
    EXPECT_EQ(toStdString(text), c.result) << c.text;
  }
}

}  // namespace
