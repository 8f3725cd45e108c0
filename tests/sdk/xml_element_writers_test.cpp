/*
 * Checks, character by character, the XML text that the element writers produce. Most tests pass a
 * lambda to testsupport::writtenText, which gives back what the lambda wrote to its stream, and
 * compare that with a literal including its tabs and final newline. String values get a second
 * check: the written element is parsed with TinyXML and its joined text must equal the value that
 * went in. ItemNode is a small scene node that lets the shared head of UID and name be tested
 * without a real node type.
 */
#include "sdk/scene/XMLElementWriters.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>

#include "sdk/scene/NodeVisitor.h"
#include "sdk/scene/SceneNode.h"
#include "utils/streams/BufferOStream.h"
#include "tests/support/NodeXml.h"

namespace Zorvan {
namespace {

// The element is always named "n", and the result keeps the indentation and the final newline, so
// expected texts must include both.
std::string stringElement(const std::string& value, unsigned depth = 0) {
  return testsupport::writtenText([&](OStream& s) { writeStringElement(s, depth, "n", String(value)); });
}

// A node whose element is "item" with one number field, the shape most node writers share.
class ItemNode : public SceneNode {
 public:
  int32_t getType() const override { return NODE_TYPE_SPHERE; }
  // Gives a default-constructed reference, not a copy, so this node does not suit tests that need
  // a working clone.
  Reference<SceneNode> clone() const override { return Reference<SceneNode>(); }
  void remapReferences(const UIDNodeMap&) override {}
  // The opening and closing tags use the caller's depth and the fields one more, so at depth 1 the
  // item lines get one tab and the fields two.
  void writeXML(OStream& stream, unsigned depth, const WriteOptions&) const override {
    writeOpenTag(stream, depth, "item");
    writeUIDAndName(stream, depth + 1);
    writeDoubleElement(stream, depth + 1, "size", size);
    writeCloseTag(stream, depth, "item");
  }
  void doVisit(NodeVisitor&) override {}
  uint32_t getMaxLayerIndex() const override { return 0; }
  bool referencesNode(const SceneNode*) const override { return false; }
  Vector<uint32_t> getDependencyUIDs() const override { return Vector<uint32_t>(); }
  bool doIsEqual(const SceneNode& other) const override { return SceneNode::doIsEqual(other); }

  double size = 0.0;
};

TEST(XMLElementWriters, WorkedExampleNodeElement) {
  Reference<ItemNode> node(new ItemNode());
  node->setUID(7);
  node->setName("Ball");
  node->size = 0.5;
  EXPECT_EQ(testsupport::writtenText([&](OStream& s) { node->writeXML(s, 1, WriteOptions()); }),
            "\t<item>\n\t\t<uid>7</uid>\n\t\t<name>Ball</name>\n\t\t<size>0.5</size>\n\t</item>\n");
}

TEST(XMLElementWriters, TagLines) {
  EXPECT_EQ(testsupport::writtenText([](OStream& s) { writeOpenTag(s, 0, "scene"); }), "<scene>\n");
  EXPECT_EQ(testsupport::writtenText([](OStream& s) { writeCloseTag(s, 3, "scene"); }), "\t\t\t</scene>\n");
  EXPECT_EQ(testsupport::writtenText([](OStream& s) { writeEmptyElement(s, 1, "autofocus"); }), "\t<autofocus/>\n");
}

TEST(XMLElementWriters, NumberAndBoolElements) {
  struct Case {
    // A std::function lets lambdas with and without captures share one table.
    std::function<void(OStream&)> write;
    const char* expected;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  // Exponents carry neither a plus sign nor padding, as in 1e21, and negative zero keeps its sign.
  // One third stops at sixteen digits, which is enough to read back as the same double.
  const Case cases[] = {
      {[](OStream& s) { writeDoubleElement(s, 0, "d", 1.0); }, "<d>1</d>\n"},
      {[](OStream& s) { writeDoubleElement(s, 0, "d", 0.0000001); }, "<d>1e-7</d>\n"},
      {[](OStream& s) { writeDoubleElement(s, 0, "d", 1e21); }, "<d>1e21</d>\n"},
      {[](OStream& s) { writeDoubleElement(s, 0, "d", -0.0); }, "<d>-0</d>\n"},
      {[](OStream& s) { writeDoubleElement(s, 0, "d", 1.0 / 3.0); }, "<d>0.3333333333333333</d>\n"},
      {[&](OStream& s) { writeDoubleElement(s, 0, "d", nan); }, "<d>NaN</d>\n"},
      {[&](OStream& s) { writeDoubleElement(s, 0, "d", inf); }, "<d>Inf</d>\n"},
      {[&](OStream& s) { writeDoubleElement(s, 0, "d", -inf); }, "<d>-Inf</d>\n"},
      {[](OStream& s) { writeUIntElement(s, 1, "u", 4294967295u); }, "\t<u>4294967295</u>\n"},
      {[](OStream& s) { writeIntElement(s, 1, "i", -1); }, "\t<i>-1</i>\n"},
      {[](OStream& s) { writeBoolElement(s, 0, "b", true); }, "<b>true</b>\n"},
      {[](OStream& s) { writeBoolElement(s, 0, "b", false); }, "<b>false</b>\n"},
      {[](OStream& s) {
         writeVec3Element(s, 2, "v", Vec3d{1, 0.5, -2});
       },
       "\t\t<v>1 0.5 -2</v>\n"},
      {[](OStream& s) { writeVec2Element(s, 0, "translation", 0.25, -3); }, "<translation>0.25 -3</translation>\n"},
      {[](OStream& s) {
         // The two off-diagonal values differ in sign, so writing the array in any order but its
         // stored one would change the text.
         const double m[4] = {1, 0.5, -0.5, 2};
         writeMatrix2Element(s, 0, "matrix", m);
       },
       "<matrix>1 0.5 -0.5 2</matrix>\n"},
      {[](OStream& s) {
         // Produces two sibling elements at the same depth with no element around them; a caller
         // that needs a wrapper writes it itself, as the keyframe output shows.
         writeAxisAngleElement(AxisAngle{Vec3d{0, 0, 1}, 1.5}, s, 1);
       },
       "\t<axis>0 0 1</axis>\n\t<angle>1.5</angle>\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(testsupport::writtenText(c.write), c.expected);
}

TEST(XMLElementWriters, NumberTexts) {
  EXPECT_EQ(toString(4294967295u).toStdString(), "4294967295");
  EXPECT_EQ(toString(0u).toStdString(), "0");
  EXPECT_EQ(toString(0.1).toStdString(), "0.1");
}

TEST(XMLElementWriters, StringElementEscapesText) {
  struct Case {
    const char* value;
    const char* content;
  };
  // A lone tab or line break between other characters becomes a character reference, and a single
  // inner space stays as it is. An ampersand is kept only when it starts a complete hexadecimal
  // reference; a named entity has its ampersand escaped, so it reads back as the same literal
  // text.
  const Case cases[] = {
      {"a b", "a b"},
      {"a\nb", "a&#x0A;b"},
      {"a\tb\rc", "a&#x09;b&#x0D;c"},
      {"x < y & z", "x &lt; y &amp; z"},
      {"it's \"word\"", "it&apos;s &quot;word&quot;"},
      {"a > b", "a &gt; b"},
      {"&#x41;", "&#x41;"},
      {"&amp;", "&amp;amp;"},
      {"", ""},
      {"caf\xC3\xA9 \x7F", "caf\xC3\xA9 \x7F"},
      // A reference that is not well formed is text, not markup.
      {"&#x<b/>;", "&amp;#x&lt;b/&gt;;"},
      {"&#x;", "&amp;#x;"},
      {"&#x41", "&amp;#x41"},
      {"]]>", "]]&gt;"},
  };
  for (const Case& c : cases) EXPECT_EQ(stringElement(c.value), std::string("<n>") + c.content + "</n>\n") << c.value;
  EXPECT_EQ(stringElement("a b", 2), "\t\t<n>a b</n>\n");
}

TEST(XMLElementWriters, StringElementUsesCDATAForWhitespaceAnXMLReaderWouldChange) {
  // What selects CDATA here is whitespace at either end or two whitespace characters in a row.
  // Markup characters inside it stay unescaped, as the last value shows.
  const char* const values[] = {"a  b", "a\r\nb", " a", "a ", "\t", "a\t b", "x <&> y "};
  for (const char* value : values)
    EXPECT_EQ(stringElement(value), std::string("<n><![CDATA[") + value + "]]></n>\n") << value;
}

TEST(XMLElementWriters, CDATAValueHoldingSectionEndIsSplit) {
  // The section is closed after the two brackets and a new one opens before the greater-than sign,
  // so neither holds the full end marker. Two markers in a value therefore give three sections.
  EXPECT_EQ(stringElement(" a]]>b"), "<n><![CDATA[ a]]]]><![CDATA[>b]]></n>\n");
  EXPECT_EQ(stringElement(" ]]>]]> "), "<n><![CDATA[ ]]]]><![CDATA[>]]]]><![CDATA[> ]]></n>\n");
}

// What an XML reader makes of the element's text: all text and CDATA pieces joined.
std::string readBack(const std::string& element) {
  // This TinyXML setting is static, so it must come before Parse and stays in force for later
  // parses in the process. With condensing on, the parser would collapse whitespace runs and hide
  // the differences these tests look for.
  TiXmlBase::SetCondenseWhiteSpace(false);
  TiXmlDocument document;
  document.Parse(element.c_str(), nullptr, TIXML_ENCODING_UTF8);
  EXPECT_FALSE(document.Error()) << element << ": " << document.ErrorDesc();
  std::string text;
  const TiXmlElement* root = document.RootElement();
  // The expectation above does not stop the function, so a failed parse can arrive here without a
  // root.
  if (!root) return text;
  // A split CDATA value arrives as several text nodes, hence the joining. Child elements are
  // skipped, so a name wrongly written as markup would lose characters and fail the comparison.
  for (const TiXmlNode* child = root->FirstChild(); child; child = child->NextSibling())
    if (const TiXmlText* piece = child->ToText()) text += piece->Value();
  return text;
}

TEST(XMLElementWriters, NamesReadBackUnchanged) {
  const char* const names[] = {
      "]]>",
      "<",
      "a < b",
      "&#x<b/>;",
      "Tom & Jerry's \"show\"",
      "line\nbreak",
      // Leading whitespace puts the whole name in CDATA, where nothing is markup.
      " ]]> < &#x41; &#x<b/>; ",
      "  ]]>]]>",
  };
  for (const char* name : names) {
    Reference<ItemNode> node(new ItemNode());
    node->setName(name);
    const std::string element =
        testsupport::writtenText([&](OStream& s) { writeStringElement(s, 0, "name", node->getName()); });
    EXPECT_EQ(readBack(element), name) << element;
  }
}

TEST(XMLElementWriters, WellFormedCharacterReferenceInTextIsKeptAsAReference) {
  // Writers put references in on purpose; the reader resolves them.
  EXPECT_EQ(readBack(stringElement("&#x41;")), "A");
  // The first reference is complete and resolves to A; the second has no hexadecimal digit after
  // the x, so it stays text.
  EXPECT_EQ(readBack(stringElement("x&#x41;y &#x<b/>;")), "xAy &#x<b/>;");
}

TEST(XMLElementWriters, XmlEncodeMatchesElementText) {
  EXPECT_EQ(xmlEncode(String("a<b>&\"'\n&#x41;&#xZ;")).toStdString(),
            "a&lt;b&gt;&amp;&quot;&apos;&#x0A;&#x41;&amp;#xZ;");
  EXPECT_EQ(xmlEncode(String()).toStdString(), "");
}

TEST(XMLElementWriters, PathElementJoinsRelativePathsOnlyWhenAskedTo) {
  struct Case {
    const char* path;
    const char* sceneDirectory;
    bool absolutePaths;
    const char* expected;
  };
  // Joining needs the flag, a relative non-empty path and a non-empty scene directory. It happens
  // before the text is encoded, so the double space in the last case puts the whole joined path in
  // CDATA.
  const Case cases[] = {
      {"textures/a.png", "/scenes/s1", true, "/scenes/s1/textures/a.png"},
      {"textures/a.png", "/scenes/s1", false, "textures/a.png"},
      {"/img/a.png", "/scenes/s1", true, "/img/a.png"},
      {"/img/a.png", "/scenes/s1", false, "/img/a.png"},
      {"textures/a.png", "", true, "textures/a.png"},
      {"", "/scenes/s1", true, ""},
      {"my  tex.png", "/s", true, "<![CDATA[/s/my  tex.png]]>"},
  };
  for (const Case& c : cases) {
    WriteOptions options;
    options.sceneDirectory = c.sceneDirectory;
    options.absolutePaths = c.absolutePaths;
    EXPECT_EQ(testsupport::writtenText([&](OStream& s) { writePathElement(s, 1, "path", String(c.path), options); }),
              std::string("\t<path>") + c.expected + "</path>\n")
        << c.path;
  }
}

TEST(XMLElementWriters, UIDAndNameHead) {
  Reference<ItemNode> node(new ItemNode());
  // A node with no UID set writes the largest 32-bit unsigned value, and an empty name still gets
  // its opening and closing tags.
  EXPECT_EQ(testsupport::writtenText([&](OStream& s) { node->writeUIDAndName(s, 0); }),
            "<uid>4294967295</uid>\n<name></name>\n");
  node->setUID(12);
  node->setName(" Ball");
  EXPECT_EQ(testsupport::writtenText([&](OStream& s) { node->writeUIDAndName(s, 2); }),
            "\t\t<uid>12</uid>\n\t\t<name><![CDATA[ Ball]]></name>\n");
}

TEST(XMLElementWriters, KeyframeElement) {
  KeyFrame key;
  // The axis is never assigned below, so the expected axis line rests on this default. The extra
  // parentheses keep the macro from splitting its argument at the commas inside the braces.
  EXPECT_EQ(key.axis, (Vec3d{0, 0, 1}));
  key.time = 0.5;
  key.pos = Vec3d{1, 2, 3};
  key.angle = 0.25;
  EXPECT_EQ(testsupport::writtenText([&](OStream& s) { writeKeyframeElement(key, s, 2); }),
            "\t\t<keyframe>\n"
            "\t\t\t<time>0.5</time>\n"
            "\t\t\t<pos>1 2 3</pos>\n"
            "\t\t\t<rotation_quaternion>\n"
            "\t\t\t\t<axis>0 0 1</axis>\n"
            "\t\t\t\t<angle>0.25</angle>\n"
            "\t\t\t</rotation_quaternion>\n"
            "\t\t</keyframe>\n");
}

}  // namespace
}  // namespace Zorvan
