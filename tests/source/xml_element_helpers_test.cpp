/*
 * Checks the helpers that append typed elements to a TinyXML tree, and the pair of functions that
 * save and load whole documents. The element tests build a root on the stack, fill it, and compare
 * its text nodes or its printed markup with exact strings. The document tests each work in a
 * temporary folder: they save a tree and look at the bytes on disk, or write raw bytes and see
 * what loading makes of them. Failure to open or write comes back as false, while malformed markup
 * shows only as nodes that are absent.
 */
#include "source/XmlElementHelpers.h"

#include "tests/source/PluginTestSupport.h"
#include "tests/support/ScopedFileSizeLimit.h"

#include <gtest/gtest.h>

#include <clocale>
#include <csignal>
#include <iterator>
#include <limits>
#include <sys/resource.h>

namespace {

using plugintest::readFile;
using plugintest::writeFile;
using testsupport::TemporaryFolder;

// A child that is absent and a child without text both give an empty string, so either one fails a
// comparison instead of dereferencing null.
std::string textOf(const TiXmlNode& parent, const char* name) {
  const TiXmlElement* e = parent.FirstChildElement(name);
  return e && e->GetText() ? e->GetText() : "";
}

TEST(XmlElementHelpersTest, TypedElementsHoldTheirTexts) {
  TiXmlElement root("root");
  addXmlFloatElement("half", &root, 0.5f);
  addXmlFloatElement("minus", &root, -0.5f);
  addXmlFloatElement("twelve", &root, 12.5f);
  addXmlIntElement("int", -3, &root);
  // With the flag true the second and third components change places: (1, 2, 3) is written as 1,
  // 3, 2.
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
    // An assertion, not an expectation, because the next line calls Type() through this pointer.
    ASSERT_NE(e->FirstChild(), nullptr);
    EXPECT_EQ(e->FirstChild()->Type(), TiXmlNode::TINYXML_TEXT);
    EXPECT_EQ(e->FirstChild(), e->LastChild());
  }
}

TEST(XmlElementHelpersTest, FloatTextMatchesPrintfWhateverTheLocale) {
  for (float v : {0.0f, 0.5f, -0.5f, 1e-7f, 3.14159265f, 123456.789f, -1e10f}) {
    char expected[64];
    // Width 8 with six decimals: 0.5 fills it exactly as 0.500000, and 1e-7 rounds to 0.000000.
    std::snprintf(expected, sizeof(expected), "%08f", double(v));
    EXPECT_EQ(formatXmlFloat(v), expected) << v;
  }
  // The zero flag of printf does not pad infinities, so spaces fill the eight columns: five before
  // inf, four before -inf.
  EXPECT_EQ(formatXmlFloat(std::numeric_limits<float>::infinity()), "     inf");
  EXPECT_EQ(formatXmlFloat(-std::numeric_limits<float>::infinity()), "    -inf");
  // A locale with a decimal comma changes nothing.
  if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8")) {
    EXPECT_EQ(formatXmlFloat(0.5f), "0.500000");
    // The locale belongs to the whole process, so it is put back for the tests that follow. Where
    // de_DE is not installed, setlocale returns null and this check does not run.
    std::setlocale(LC_NUMERIC, "C");
  }
}

TEST(XmlElementHelpersTest, CommentsAndIncludes) {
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

TEST(XmlElementHelpersTest, SavedMarkupReadsBackUnchanged) {
  TemporaryFolder dir;
  TiXmlDocument doc;
  auto* root = new TiXmlElement("root");
  // The document owns the linked root and deletes it, which is why the root comes from new and is
  // not freed here.
  doc.LinkEndChild(root);
  addXmlTextElement("PATH", "/a<b>&c \"d\"", root);
  ASSERT_TRUE(saveXmlDocument(doc, dir / "doc.xml"));
  EXPECT_EQ(readFile(dir / "doc.xml"), "<root>\n    <PATH>/a&lt;b&gt;&amp;c &quot;d&quot;</PATH>\n</root>\n");

  TiXmlDocument back;
  ASSERT_TRUE(loadXmlDocument(back, dir / "doc.xml"));
  EXPECT_EQ(textOf(*back.FirstChildElement("root"), "PATH"), "/a<b>&c \"d\"");
}

TEST(XmlElementHelpersTest, LoadReportsAFileThatCannotBeOpenedOrIsRefused) {
  TemporaryFolder dir;
  TiXmlDocument doc;
  // The document starts with a node, so the check after the empty file would fail if no load had
  // cleared it.
  doc.LinkEndChild(new TiXmlElement("old"));
  EXPECT_FALSE(loadXmlDocument(doc, dir / "missing.xml"));

  writeFile(dir / "empty.xml", "");
  EXPECT_TRUE(loadXmlDocument(doc, dir / "empty.xml"));
  EXPECT_EQ(doc.FirstChild(), nullptr);

  // Malformed: opened, and the caller finds fewer nodes than it expects.
  writeFile(dir / "bad.xml", "</global_settings>");
  EXPECT_TRUE(loadXmlDocument(doc, dir / "bad.xml"));
  EXPECT_EQ(doc.FirstChildElement("global_settings"), nullptr);

  // Refused before TinyXML sees it, as every XML file is: here a multi-byte sequence cut off at the end.
  writeFile(dir / "cut.xml", "<?xml version=\"1.0\"?><global_settings><PATH>\xF0");
  EXPECT_FALSE(loadXmlDocument(doc, dir / "cut.xml"));
}

// A write that the system cuts short (here: a file size limit) fails the save; the old file stays as it was
// and no temporary file is left beside it.
TEST(XmlElementHelpersTest, FailedSaveLeavesTheOldFileAndNoTemporary) {
  TemporaryFolder dir;
  writeFile(dir / "settings.cfg", "old contents");
  TiXmlDocument doc;
  auto* root = new TiXmlElement("global_settings");
  doc.LinkEndChild(root);
  // 4096 characters are far more than the limit of 100 set below lets through.
  addXmlTextElement("PATH", std::string(4096, 'p'), root);

  // Starts as true, so that only a failure reported by the save itself can satisfy the check.
  bool saved = true;
  {
    // The limit lasts for this block only; the checks below run without it.
    testsupport::ScopedFileSizeLimit limit(100);
    saved = saveXmlDocument(doc, dir / "settings.cfg");
  }

  EXPECT_FALSE(saved);
  EXPECT_EQ(readFile(dir / "settings.cfg"), "old contents");
  // The one entry is settings.cfg itself; a temporary file left behind would make two.
  EXPECT_EQ(std::distance(plugintest::fs::directory_iterator(dir.path()), plugintest::fs::directory_iterator()), 1);

  // Missing parent folders are not created: the save fails.
  EXPECT_FALSE(saveXmlDocument(doc, dir / "no/such/folder/file.xml"));
}

}  // namespace
