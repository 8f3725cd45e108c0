/*
 * Pins the exact text that the element builders put under a parent, since readers of the XML
 * depend on its form. Each test fills a root on the stack and then reads the children back by
 * name, or prints the whole tree. Number formatting is also called directly and held against
 * printf.
 */
#include "source/XmlElements.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <limits>
#include <string>

namespace {

// Gives an empty string for a missing child as well as for one without text.
std::string textOf(const TiXmlNode& parent, const char* name) {
  const TiXmlElement* e = parent.FirstChildElement(name);
  return e && e->GetText() ? e->GetText() : "";
}

TEST(XmlElementsTest, TypedElementsHoldTheirTexts) {
  TiXmlElement root("root");
  addXmlFloatElement("half", &root, 0.5f);
  addXmlFloatElement("minus", &root, -0.5f);
  addXmlFloatElement("twelve", &root, 12.5f);
  addXmlIntElement("int", -3, &root);
  // The flag swaps the second and third components, so 1, 2, 3 becomes 1, 3, 2.
  addXmlVectorElement("swapped", Vector(1, 2, 3), &root, true);
  addXmlVectorElement("plain", Vector(1, 2, 3), &root, false);
  addXmlBoolElement("yes", true, &root);
  addXmlBoolElement("no", false, &root);
  addXmlTextElement("text", "as it is", &root);
  addXmlStringElement("host", String("Grüße"), &root);

  EXPECT_EQ(textOf(root, "half"), "0.500000");
  EXPECT_EQ(textOf(root, "minus"), "-0.500000");
  EXPECT_EQ(textOf(root, "twelve"), "12.500000");
  EXPECT_EQ(textOf(root, "int"), "-3");
  EXPECT_EQ(textOf(root, "swapped"), "1.000000 3.000000 2.000000");
  EXPECT_EQ(textOf(root, "plain"), "1.000000 2.000000 3.000000");
  EXPECT_EQ(textOf(root, "yes"), "true");
  EXPECT_EQ(textOf(root, "no"), "false");
  EXPECT_EQ(textOf(root, "text"), "as it is");
  EXPECT_EQ(textOf(root, "host"), "Grüße");
  // Each element holds exactly one text node.
  for (const TiXmlElement* e = root.FirstChildElement(); e; e = e->NextSiblingElement()) {
    ASSERT_NE(e->FirstChild(), nullptr);
    EXPECT_EQ(e->FirstChild()->Type(), TiXmlNode::TINYXML_TEXT);
    // First and last child being the same node proves that there is just one.
    EXPECT_EQ(e->FirstChild(), e->LastChild());
  }
}

TEST(XmlElementsTest, FloatTextMatchesPrintfWhateverTheLocale) {
  for (float v : {0.0f, 0.5f, -0.5f, 1e-7f, 3.14159265f, 123456.789f, -1e10f}) {
    char expected[64];
    // Six decimals in at least eight columns: -0.5 gives the nine characters -0.500000.
    std::snprintf(expected, sizeof(expected), "%08f", double(v));
    EXPECT_EQ(formatXmlFloat(v), expected) << v;
  }
  // Infinities are padded with spaces, not zeros, up to eight columns.
  EXPECT_EQ(formatXmlFloat(std::numeric_limits<float>::infinity()), "     inf");
  EXPECT_EQ(formatXmlFloat(-std::numeric_limits<float>::infinity()), "    -inf");
  // A locale with a decimal comma changes nothing.
  if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8")) {
    EXPECT_EQ(formatXmlFloat(0.5f), "0.500000");
    // Restored because the locale is shared by the whole process.
    std::setlocale(LC_NUMERIC, "C");
  }
}

TEST(XmlElementsTest, CommentsAndIncludes) {
  TiXmlElement root("root");
  addXmlComment("made here", &root);
  addXmlHostComment(String("ü"), &root);
  addXmlInclude(Filename("/scenes/a b.zvs"), &root);
  TiXmlPrinter printer;
  root.Accept(&printer);
  EXPECT_EQ(printer.Str(),
            "<root>\n    <!--made here-->\n    <!--ü-->\n    <include>\n        <pathname>/scenes/a b.zvs</pathname>\n"
            "    </include>\n</root>\n");
}

}  // namespace
