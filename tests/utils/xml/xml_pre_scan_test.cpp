// The check run before TinyXML parses a document: markup followed as TinyXML reads it, so comments, CDATA,
// quoted attribute values and self-closing tags neither add nor hide levels or attributes, markup it cannot
// follow counts every remaining '<' as a level and every '=' as an attribute (markup where TinyXML's parse ends
// with an error counts nothing after it), character references end inside their text, and text TinyXML reads as
// UTF-8 holds no multi-byte sequence cut off before its end.
#include "utils/xml/XMLPreScan.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Depth alone: as many elements as the text holds.
bool nestsWithin(const std::string& text, unsigned depth) {
  return XMLPreScan::refusal(text, {.depth = depth, .bytesPerElement = 0}).empty();
}

TEST(XMLPreScan, DeepestLevelAgainstTheLimit) {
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
      // TinyXML takes an unquoted value up to a blank, '/' or '>'; a quote in it ends TinyXML's parse.
      {"<a x=unquoted y=&#x><b z=1/><b></b></a>", 2},
      {"<a><b x=1\"2><c><d><e></e></d></c></b></a>", 1},
      // Character references that end where they start are read as written.
      {"<a x='&#x41;&#66;'>&#x43;&#;<b/></a>", 1},
  };
  for (const auto& c : cases) {
    EXPECT_TRUE(nestsWithin(c.text, c.deepestAllowed)) << c.text;
    if (c.deepestAllowed > 0) {
      EXPECT_FALSE(nestsWithin(c.text, c.deepestAllowed - 1)) << c.text;
    }
  }
}

// TinyXML reads a character reference ("&#...;") up to the first ';' after it, wherever that is: over the quote
// that ends a value, so that elements inside the next value are elements to it, or over markup.
TEST(XMLPreScan, CharacterReferencesEndInsideTheirText) {
  const struct {
    const char* text;
    std::string refusal;
  } cases[] = {
      {"<a b=\"&#x\" c='x1;\"><x><x>'></a>",
       "The character reference at line 1, column 7 does not end with ';' inside its text."},
      {"<a>&#x<b><c>x1;</c></b></a>",
       "The character reference at line 1, column 4 does not end with ';' inside its text."},
      {"<a>\n&#x41<b></b></a>", "The character reference at line 2, column 1 does not end with ';' inside its text."},
      {"<a><b x=\"&#65\"/></a>", "The character reference at line 1, column 10 does not end with ';' inside its text."},
      // Outside every element TinyXML reads no references.
      {"&#x41<a>&#65;</a>", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(XMLPreScan::refusal(c.text), c.refusal) << c.text;
}

TEST(XMLPreScan, DeepDocumentsAreRefused) {
  std::string deep;
  for (int i = 0; i < 100000; ++i) deep += "<a>";
  EXPECT_EQ(XMLPreScan::refusal(deep), "Elements nest deeper than 256 levels.");
  // Where the markup cannot be followed, the refusal says so and where.
  EXPECT_EQ(XMLPreScan::refusal("<r>\n<a></b>" + deep),
            "The markup at line 2, column 4 cannot be read the way TinyXML reads it, and the elements after it may "
            "nest deeper than 256 levels.");
  std::string wide = "<r>";
  for (int i = 0; i < 100000; ++i) wide += "<a></a>";
  wide += "</r>";
  EXPECT_TRUE(nestsWithin(wide, 1 + 1));
}

TEST(XMLPreScan, AttributesAgainstTheLimit) {
  const XMLPreScan::Limits two{.attributes = 2};
  const struct {
    const char* text;
    std::string refusal;
  } cases[] = {
      {"<a x='1' y=\"2\"/>", ""},
      {"<r>\n <a x='1' y='2' z='3'></a></r>", "Element 'a' at line 2, column 2 has more than 2 attributes."},
      // Inside comments, values and declarations nothing is an attribute.
      {"<!-- <a x='1' y='2' z='3'> --><a x='y=1 z=2 w=3' v='='/>", ""},
      {"<?xml version='1.0' encoding='utf-8' standalone='no'?><a/>", ""},
      // Markup that cannot be followed: every '=' that remains could belong to one element.
      {"<a>\n<b x=1 y=2/></a>", ""},
      {"<a>\n<b x=1 y=2 z=3/></a>", "Element 'b' at line 2, column 1 has more than 2 attributes."},
      {"<a>\n<b x='1' \xC3\xA9='2'/></a>", ""},
      {"<a>\n<b x='1' \xC3\xA9='2' z='3'/></a>",
       "The markup at line 2, column 1 cannot be read the way TinyXML reads it, and the elements after it may have "
       "more than 2 attributes."},
  };
  for (const auto& c : cases) EXPECT_EQ(XMLPreScan::refusal(c.text, two), c.refusal) << c.text;

  std::string many = "<a";
  for (int i = 0; i < 100000; ++i) many += " a" + std::to_string(i) + "=''";
  EXPECT_EQ(XMLPreScan::refusal(many + "/>"), "Element 'a' at line 1, column 1 has more than 256 attributes.");
}

// However short the markup, TinyXML's tree takes some 240 bytes an element and 130 an attribute: a text holds at
// most one element for every 8 bytes and one attribute for every 16 bytes, and 4,096 of each besides.
TEST(XMLPreScan, ElementsAndAttributesAgainstTheBytes) {
  const auto times = [](const std::string& piece, size_t count) {
    std::string text;
    for (size_t i = 0; i < count; ++i) text += piece;
    return text;
  };
  // 8 bytes an element, 16 an attribute: as many as the bytes allow, and 4,096 more.
  const std::string elements = "<r>" + times("<a/><b/>", 4095) + "</r>";
  EXPECT_EQ(XMLPreScan::refusal(elements), "");
  EXPECT_EQ(XMLPreScan::refusal(elements + "<!-- -->"), "");
  EXPECT_EQ(XMLPreScan::refusal("<r>" + times("<a/><b/>", 4097) + "</r>\n"),
            "The text of 32784 bytes holds 8195 elements: at most one for every 8 bytes (and 4096 more) is read.");
  const std::string attributes = "<r>" + times("<a b='' c=''/>", 1024 * 3) + "</r>";
  EXPECT_EQ(XMLPreScan::refusal(attributes), "");
  EXPECT_EQ(XMLPreScan::refusal("<r>" + times("<a b='' c='' d=''/>", 1024 * 3) + "</r>"),
            "The text of 58375 bytes holds 9216 attributes: at most one for every 16 bytes (and 4096 more) is read.");
  // Markup that cannot be followed counts the elements before it.
  EXPECT_EQ(XMLPreScan::refusal("<r>" + times("<a/><b/>", 4096) + "</x>"),
            "The text of 32775 bytes holds 8194 elements: at most one for every 8 bytes (and 4096 more) is read.");
}

// TinyXML reads text as UTF-8 after a byte order mark or a declaration at the top that names no encoding or
// UTF-8, and then steps over as many bytes as a lead byte claims; before that, and after any other encoding, it
// reads byte by byte.
TEST(XMLPreScan, MultiByteSequencesCutOffWhereTinyXMLReadsUTF8) {
  const struct {
    std::string text;
    std::string refusal;
  } cases[] = {
      {"<?xml version=\"1.0\" encoding=\"UTF-8\"?><scene>\xF0",
       "Invalid UTF-8 at line 1, column 46: a multi-byte sequence is cut off."},
      {"<?xml version=\"1.0\"?>\n<a>caf\xE9</a>",
       "Invalid UTF-8 at line 2, column 7: a multi-byte sequence is cut off."},
      {"\xEF\xBB\xBF<a>\xC3</a>", "Invalid UTF-8 at line 1, column 7: a multi-byte sequence is cut off."},
      {"<?xml version='1.0' encoding='utf8'?><r>\n<x>\xF0</x><x>\xF0</x></r>",
       "Invalid UTF-8 at line 2, column 4: a multi-byte sequence is cut off."},
      {"<?xml version=\"1.0\" encoding=\"utf-8\"?><a b=\"\xC3\xA9\">\xF0\x9F\x99\x82 \xE2\x82\xAC</a>", ""},
      {"<scene>\xF0", ""},
      {"<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a>caf\xE9</a>", ""},
      // Only the first declaration at the top decides.
      {"<?xml version='1.0' encoding='latin1'?><?xml version='1.0'?><a>caf\xE9</a>", ""},
      {"<a><?xml version='1.0'?>caf\xE9</a>", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(XMLPreScan::refusal(c.text), c.refusal) << c.text;
}

}  // namespace
