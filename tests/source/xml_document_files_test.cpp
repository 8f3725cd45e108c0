#include "source/XmlDocumentFiles.h"

#include "source/XmlElements.h"
#include "tests/source/PluginTestSupport.h"
#include "tests/support/ScopedFileSizeLimit.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string>

namespace {

using plugintest::readFile;
using plugintest::writeFile;
using testsupport::TemporaryFolder;

std::string textOf(const TiXmlNode& parent, const char* name) {
  const TiXmlElement* e = parent.FirstChildElement(name);
  return e && e->GetText() ? e->GetText() : "";
}

TEST(XmlDocumentFilesTest, SavedMarkupReadsBackUnchanged) {
  TemporaryFolder dir;
  TiXmlDocument doc;
  auto* root = new TiXmlElement("root");
  doc.LinkEndChild(root);
  addXmlTextElement("PATH", "/a<b>&c \"d\"", root);
  ASSERT_TRUE(saveXmlDocument(doc, dir / "doc.xml"));
  EXPECT_EQ(readFile(dir / "doc.xml"), "<root>\n    <PATH>/a&lt;b&gt;&amp;c &quot;d&quot;</PATH>\n</root>\n");

  TiXmlDocument back;
  ASSERT_TRUE(loadXmlDocument(back, dir / "doc.xml"));
  EXPECT_EQ(textOf(*back.FirstChildElement("root"), "PATH"), "/a<b>&c \"d\"");
}

TEST(XmlDocumentFilesTest, LoadReportsAFileThatCannotBeOpenedOrIsRefused) {
  TemporaryFolder dir;
  TiXmlDocument doc;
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
TEST(XmlDocumentFilesTest, FailedSaveLeavesTheOldFileAndNoTemporary) {
  TemporaryFolder dir;
  writeFile(dir / "settings.cfg", "old contents");
  TiXmlDocument doc;
  auto* root = new TiXmlElement("global_settings");
  doc.LinkEndChild(root);
  addXmlTextElement("PATH", std::string(4096, 'p'), root);

  bool saved = true;
  {
    testsupport::ScopedFileSizeLimit limit(100);
    saved = saveXmlDocument(doc, dir / "settings.cfg");
  }

  EXPECT_FALSE(saved);
  EXPECT_EQ(readFile(dir / "settings.cfg"), "old contents");
  EXPECT_EQ(std::distance(plugintest::fs::directory_iterator(dir.path()), plugintest::fs::directory_iterator()), 1);

  EXPECT_FALSE(saveXmlDocument(doc, dir / "no/such/folder/file.xml"));
}

}  // namespace
