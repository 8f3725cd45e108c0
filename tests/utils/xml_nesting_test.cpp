// The nesting check run before TinyXML parses a document: markup followed as TinyXML reads it, so comments, CDATA,
// quoted attribute values and self-closing tags neither add nor hide levels, and markup it cannot follow counts
// every remaining '<' as a level.
#include "utils/XMLNesting.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(XMLNesting, DeepestLevelAgainstTheLimit) {
  const struct {
    const char* text;
    unsigned deepestAllowed;  // the smallest limit the text passes
  } cases[] = {
      {"", 0},
      {"just text", 0},
      {"<a/>", 0},
      {"<a></a>", 1},
      {"<a><b/><b/><b/></a>", 1},
      {"<a><b></b><b></b></a>", 2},
      {"<?xml version=\"1.0\"?><!DOCTYPE a><a><b/></a>", 1},
      {"<a><!-- <b><c><d> --></a>", 1},
      {"<a><![CDATA[<b><c><d>]]></a>", 1},
      {"<a x='>' y=\"/>\"><b></b></a>", 2},
      // An end tag inside a quoted value closes nothing.
      {"<a><b x=\"</b></a>\"><c></c></b></a>", 3},
      {"<a>\n  <b >\n    <c\n     k = 'v'></c></b></a>", 3},
      // Markup that cannot be followed: the open levels plus every '<' that remains.
      {"<a></b><c><d>", 4},
      {"<?xml version='1.0' encoding=\"UTF-8\"?><?other x=\"<\"?><a><b/></a>", 1},
      // A quote after another word of the declaration is no quote to TinyXML: the '>' inside it ends the
      // declaration and "<b>" opens an element.
      {"<a><?xml junk=\"x><b>\"?></b></a>", 2},
      {"<a><?xml version=\"1.0><b></b></a>", 5},
      {"<a x=unquoted><b></b></a>", 4},
  };
  for (const auto& c : cases) {
    EXPECT_TRUE(XMLNesting::nestsWithin(c.text, c.deepestAllowed)) << c.text;
    if (c.deepestAllowed > 0) {
      EXPECT_FALSE(XMLNesting::nestsWithin(c.text, c.deepestAllowed - 1)) << c.text;
    }
  }
}

TEST(XMLNesting, DeepDocumentsAreRefused) {
  std::string deep;
  for (int i = 0; i < 100000; ++i) deep += "<a>";
  EXPECT_FALSE(XMLNesting::nestsWithin(deep, XMLNesting::maxDepth));
  std::string wide = "<r>";
  for (int i = 0; i < 100000; ++i) wide += "<a></a>";
  wide += "</r>";
  EXPECT_TRUE(XMLNesting::nestsWithin(wide, 1 + 1));
}

}  // namespace
