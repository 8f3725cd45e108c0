// ZorvanXMLDoc: loading with its exact failure messages, root lookups, element text kept as written, and saving.
#include "utils/xml/ZorvanXMLDoc.h"

#include "utils/os/Road.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/FailureText.h"
#include "tests/support/FileReading.h"
#include "tests/support/NonRegularFiles.h"
#include "tests/support/ScopedFileStep.h"
#include "tests/support/TemporaryFolder.h"
#include "utils/xml/TinyXMLWrapper.h"

using testsupport::readFile;

namespace {

class ZorvanXMLDocTest : public ::testing::Test {
 protected:
  // The message of the ZorvanXMLDocExcep that loading path throws.
  static std::string loadFailure(const std::string& path) {
    return testsupport::failureText<ZorvanXMLDocExcep>([&] { ZorvanXMLDoc doc(path); });
  }

  testsupport::TemporaryFolder folder_{"zv-xmldoc"};
  const std::string dir_ = folder_.path();
};

TEST_F(ZorvanXMLDocTest, LoadFailureMessages) {
  const std::string missing = dir_ + "/missing.zvs";
  EXPECT_EQ(loadFailure(missing), "Failed to open file '" + missing + "': No such file or directory.");

  // The mismatched end tag starts at column 7 of line 3.
  const std::string badEndTag = folder_.write("bad.zvs", "<?xml version=\"1.0\"?>\n<scene>\n  <a>1</b>\n</scene>\n");
  EXPECT_EQ(loadFailure(badEndTag),
            "failed to load XML doc from path '" + badEndTag + "': Error reading end tag.  (Line 3, column 7.)");

  const std::string badAttribute = folder_.write("attr.zvs", "<a>\n<b x=\"1>\n</a>");
  EXPECT_EQ(loadFailure(badAttribute),
            "failed to load XML doc from path '" + badAttribute + "': Error parsing Element.  (Line 2, column 4.)");

  // TinyXML has no position for an empty document and reports 0 for both.
  const std::string empty = folder_.write("empty.zvs", "");
  EXPECT_EQ(loadFailure(empty),
            "failed to load XML doc from path '" + empty + "': Error document empty.  (Line 0, column 0.)");
}

TEST_F(ZorvanXMLDocTest, OnlyRegularFilesAreRead) {
  // A directory would report a bogus size and a FIFO would block the open.
  EXPECT_EQ(loadFailure(dir_), "Failed to open file '" + dir_ + "': it is a folder, not a regular file.");

  const std::string fifo = dir_ + "/pipe.zvs";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_EQ(loadFailure(fifo), "Failed to open file '" + fifo + "': it is a FIFO, not a regular file.");
}

// A FIFO put in the file's place just as the reader opens it is never opened: the reader reads the file it looked
// at, and never waits for a writer.
TEST_F(ZorvanXMLDocTest, AFifoSwappedInAsTheFileIsOpenedIsNotRead) {
  const std::string scene = folder_.write("scene.zvs", "<scene/>");
  const testsupport::FifoSwappedInOnOpen swap(scene);
  if (!OS::linuxRoad()) {
    // The path is opened again: what is opened is not the file looked at, and is refused unread.
    const std::string failure = testsupport::failureText<ZorvanXMLDocExcep>([&] { ZorvanXMLDoc doc(scene); });
    EXPECT_NE(failure.find("another file took its place while it was opened"), std::string::npos) << failure;
    EXPECT_TRUE(swap.swapped());
    return;
  }
  ZorvanXMLDoc doc(scene);
  EXPECT_EQ(doc.getRootElement()->ValueStr(), "scene");
  EXPECT_TRUE(swap.swapped());
}

// Another process truncates the document once the reader opened it and took its size: what is left is refused as
// changed, never parsed as the whole document (which would report a syntax error at the cut, or nothing at all when
// the cut falls after the root element).
TEST_F(ZorvanXMLDocTest, ADocumentThatShrinksWhileItIsReadIsRefused) {
  const std::string document = "<scene><name>a</name></scene>\n<!-- written by hand -->\n";
  const struct {
    const char* cut;
    off_t keptBytes;
  } cases[] = {{"inside the root element", 13}, {"after the root element", 29}, {"to nothing", 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.cut);
    const std::string path = folder_.write("shrinking.zvs", document);
    const testsupport::ScopedFileStep truncate([&](FileSteps::Step step, const std::string& read) {
      if (step == FileSteps::Step::AfterOpeningForReading && read == path) {
        ASSERT_EQ(::truncate(path.c_str(), c.keptBytes), 0);
      }
    });
    EXPECT_EQ(loadFailure(path), "Failed to read '" + path + "': it changed while it was read.");
  }
}

TEST_F(ZorvanXMLDocTest, RootLookups) {
  const std::string path =
      folder_.write("scene.zvs", "<?xml version=\"1.0\"?>\n<!-- made by hand -->\n<scene><a/></scene>\n");
  ZorvanXMLDoc doc(path);
  EXPECT_EQ(doc.getRootElement()->ValueStr(), "scene");
  EXPECT_EQ(doc.getRootElementNamed("scene"), doc.getRootElement());
  try {
    doc.getRootElementNamed("scenedata");
    FAIL() << "nothing thrown";
  } catch (const ZorvanXMLDocExcep& e) {
    EXPECT_EQ(e.what(), "Could not find root 'scenedata' element in file '" + path + "'.");
  }
}

TEST_F(ZorvanXMLDocTest, ADocumentWithoutElementsLoadsButHasNoRoot) {
  const std::string path = folder_.write("none.zvs", "<?xml version=\"1.0\"?>\n<!-- nothing else -->\n");
  ZorvanXMLDoc doc(path);
  try {
    doc.getRootElement();
    FAIL() << "nothing thrown";
  } catch (const ZorvanXMLDocExcep& e) {
    EXPECT_EQ(e.what(), "Could not find a root element in file '" + path + "'.");
  }
}

TEST_F(ZorvanXMLDocTest, MultiLineElementTextIsKeptByteForByte) {
  const std::string code = "  float f(float x)\n\t{\n\t\treturn  x * 2.0;\n\n\t}  \n\t";
  const std::string cdata = "\n    a  b\n\t\n";
  const std::string path =
      folder_.write("shader.zvs", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<scene>\n\t<shader>" + code +
                                      "</shader>\n\t<code><![CDATA[" + cdata + "]]></code>\n</scene>\n");
  ZorvanXMLDoc doc(path);
  const TiXmlElement& scene = *doc.getRootElementNamed("scene");
  EXPECT_EQ(TinyXMLWrapper::getChildContents(scene, "shader"), code);
  EXPECT_EQ(TinyXMLWrapper::getChildContents(scene, "code"), cdata);
}

TEST_F(ZorvanXMLDocTest, DocumentsLoadOnSeveralThreadsAtOnce) {
  const std::string text = "a  b\n\tc";
  const std::string path = folder_.write("t.zvs", "<v>" + text + "</v>");
  std::vector<std::string> results(4);
  std::vector<std::thread> threads;
  for (std::string& result : results)
    threads.emplace_back([&path, &result] {
      ZorvanXMLDoc doc(path);
      result = TinyXMLWrapper::getContents(*doc.getRootElement());
    });
  for (std::thread& thread : threads) thread.join();
  for (const std::string& result : results) EXPECT_EQ(result, text);
}

TEST_F(ZorvanXMLDocTest, SavedDocumentReadsBackAndReplacesTheOldFile) {
  const std::string source =
      folder_.write("in.zvs", "<?xml version=\"1.0\"?>\n<scene><name>a &amp; b</name></scene>\n");
  const std::string target = folder_.write("out.zvs", "old contents");
  ZorvanXMLDoc(source).saveDoc(target);

  ZorvanXMLDoc saved(target);
  EXPECT_EQ(TinyXMLWrapper::getChildContents(*saved.getRootElementNamed("scene"), "name"), "a & b");
  // Nothing but the two documents is left in the folder: the temporary file was renamed into place.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_), std::filesystem::directory_iterator()), 2);
}

TEST_F(ZorvanXMLDocTest, SaveFailures) {
  ZorvanXMLDoc doc(folder_.write("in.zvs", "<scene/>"));

  const std::string inMissingFolder = dir_ + "/no/such/folder/out.zvs";
  try {
    doc.saveDoc(inMissingFolder);
    FAIL() << "nothing thrown";
  } catch (const ZorvanXMLDocExcep& e) {
    EXPECT_EQ(e.what(), "Failed to open file '" + inMissingFolder + "' for writing: No such file or directory.");
  }

  // Only a regular file is replaced: a folder (or a FIFO, a socket, a link to a FIFO) at the target is refused
  // as a file that cannot be opened, before anything is written, and stays as it was.
  const std::string folder = dir_ + "/folder";
  ASSERT_TRUE(std::filesystem::create_directory(folder));
  folder_.write("folder/keep.txt", "kept");
  try {
    doc.saveDoc(folder);
    FAIL() << "nothing thrown";
  } catch (const ZorvanXMLDocExcep& e) {
    EXPECT_EQ(e.what(), "Failed to open file '" + folder + "' for writing: it is a folder, not a regular file.");
  }
  EXPECT_EQ(readFile(folder + "/keep.txt"), "kept");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_), std::filesystem::directory_iterator()), 2);
  for (const testsupport::NonRegularKind& kind : testsupport::nonRegularKinds()) {
    if (kind.kind == testsupport::NonRegular::Folder) continue;
    SCOPED_TRACE(kind.name);
    const std::string target = dir_ + "/" + kind.name;
    testsupport::makeNonRegular(target, kind.kind);
    const std::string before = testsupport::kindAt(target);
    EXPECT_THROW(doc.saveDoc(target), ZorvanXMLDocExcep);
    EXPECT_EQ(testsupport::kindAt(target), before);
  }
}

}  // namespace
