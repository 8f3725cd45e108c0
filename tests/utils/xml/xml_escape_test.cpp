// The XML text escaper and the CDATA helper: the escape table, and both forms read back unchanged by TinyXML.
#include "utils/xml/XMLEscape.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <string>

#include "utils/xml/TinyXMLWrapper.h"
#include "utils/xml/ZorvanXMLDoc.h"

namespace {

using namespace std::string_literals;

// One input and its exact expected output, used by both the escape table and the CDATA table.
struct Case {
  std::string in;
  std::string out;
};

// Apart from complete hexadecimal references, the input counts as plain text, not as XML: "&amp;"
// is escaped once more, so that a reader gets back those five characters and not a lone '&'.
TEST(XMLEscapeTest, EscapeTable) {
  const Case cases[] = {
      {"", ""},
      {"plain text 123", "plain text 123"},
      {"x < y & z", "x &lt; y &amp; z"},
      {"a > b", "a &gt; b"},
      {"it's \"word\"", "it&apos;s &quot;word&quot;"},
      {"&amp;", "&amp;amp;"},
      // A well-formed hexadecimal reference is kept; anything short of one has its '&' escaped.
      {"&#x41;", "&#x41;"},
      {"&#xaBc9;&#x0A;", "&#xaBc9;&#x0A;"},
      {"&#x<b/>;", "&amp;#x&lt;b/&gt;;"},
      {"&#x;", "&amp;#x;"},
      {"&#xZZ;", "&amp;#xZZ;"},
      {"&#x41", "&amp;#x41"},
      {"&#x4 1;", "&amp;#x4 1;"},
      {"&#X41;", "&amp;#X41;"},
      {"&#65;", "&amp;#65;"},
      {"&", "&amp;"},
      {"&#", "&amp;#"},
      // Bytes 0 to 31 become references with two upper-case hex digits.
      {"a\nb", "a&#x0A;b"},
      {"\t\r", "&#x09;&#x0D;"},
      {"\0"s, "&#x00;"},
      {"\x1F", "&#x1F;"},
      {" ", " "},
      // 127 and every byte from 128 on stay, so UTF-8 passes through.
      {"\x7F", "\x7F"},
      {"\x80\xFF", "\x80\xFF"},
      {"caf\xC3\xA9", "caf\xC3\xA9"},
  };
  for (const Case& c : cases) EXPECT_EQ(XMLEscape::escapeText(c.in), c.out) << "input: " << c.in;
}

TEST(XMLEscapeTest, AppendKeepsWhatIsAlreadyThere) {
  std::string out = "<name>";
  XMLEscape::appendEscapedText(out, "a&b");
  EXPECT_EQ(out, "<name>a&amp;b");
}

// A section ends at the first "]]>", so that sequence is split between "]]" and ">". For "a]]>b"
// the first section holds "a]]" and the second ">b".
TEST(XMLEscapeTest, CDATATable) {
  const Case cases[] = {
      {"", "<![CDATA[]]>"},
      {" code <with> & marks ", "<![CDATA[ code <with> & marks ]]>"},
      {"a]]>b", "<![CDATA[a]]]]><![CDATA[>b]]>"},
      {"]]>", "<![CDATA[]]]]><![CDATA[>]]>"},
      {"]]]>>", "<![CDATA[]]]]]><![CDATA[>>]]>"},
      {"x]]>]]>y", "<![CDATA[x]]]]><![CDATA[>]]]]><![CDATA[>y]]>"},
      {"]]", "<![CDATA[]]]]>"},
  };
  for (const Case& c : cases) EXPECT_EQ(XMLEscape::cdataSection(c.in), c.out) << "input: " << c.in;
}

// Wraps the text in an element, parses it and joins its text nodes again. White space must be
// kept, or blanks and line breaks would be condensed and the comparison fail. Without a root it
// returns a marker that matches none of the tested values.
std::string readBack(const std::string& elementText) {
  ZorvanXMLDoc::keepTextWhiteSpace();
  TiXmlDocument doc;
  const std::string xml = "<v>" + elementText + "</v>";
  doc.Parse(xml.c_str(), nullptr, TIXML_ENCODING_UTF8);
  EXPECT_FALSE(doc.Error()) << doc.ErrorDesc() << " in " << xml;
  const TiXmlElement* root = doc.RootElement();
  return root ? TinyXMLWrapper::getContents(*root) : "<no root>";
}

// A complete reference such as "&#x41;" is left out on purpose: the escaper keeps it, so it would
// read back as "A".
TEST(XMLEscapeTest, EscapedTextReadsBackUnchanged) {
  std::string everyByteBelow128;
  // Starts at 1; byte 0 has its own value below, where the s suffix keeps the NUL that a plain
  // literal would end at.
  for (int c = 1; c < 128; ++c) everyByteBelow128 += char(c);
  const std::string values[] = {
      "x < y & z",   "it's \"word\" > that",
      "&amp;",       "&#x;",
      "&#xZZ;",      "&#x<b/>;",
      "a\nb\tc\rd",  " leading and trailing ",
      "\0"s + "nul", everyByteBelow128,
      "caf\xC3\xA9",
  };
  for (const std::string& value : values) EXPECT_EQ(readBack(XMLEscape::escapeText(value)), value);
}

// Values with "]]>" come back from several neighbouring sections, so this also relies on
// getContents joining them without a gap.
TEST(XMLEscapeTest, CDATAReadsBackUnchanged) {
  const std::string values[] = {
      "", "  \n\t", "void main()\n{\n\tif (a < b && c > d) x = \"]]>\";\n}\n", "]]>", "]]]>>", "x]]>]]>y",
  };
  for (const std::string& value : values) EXPECT_EQ(readBack(XMLEscape::cdataSection(value)), value);
}

}  // namespace
