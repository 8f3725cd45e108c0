#include "source/PzvmArchive.h"

#include "platform/host/harness/HostHarness.h"
#include "source/HostStringConversion.h"
#include "tests/source/ArchiveWriting.h"
#include "tests/source/PluginTestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

namespace {

namespace fs = plugintest::fs;
using plugintest::ArchiveEntry;
using plugintest::readFile;
using plugintest::writeArchive;
using ::testing::ElementsAre;
using testsupport::TemporaryFolder;

class PzvmArchiveTest : public testing::Test {
 protected:
  Filename unpack(const std::vector<ArchiveEntry>& entries, const PzvmLimits& limits = PzvmLimits()) {
    writeArchive(work_ / "material.pzvm", entries);
    return unpackPzvmArchive(Filename(toHostString(work_ / "material.pzvm")), Filename(toHostString(destination())),
                             limits);
  }
  std::string destination() const { return work_ / "out/unpacked"; }
  // Everything in the work folder except the archive itself.
  std::vector<std::string> filesWritten() const {
    std::vector<std::string> files;
    for (auto& e : fs::recursive_directory_iterator(work_.path()))
      if (e.path().filename() != "material.pzvm") files.push_back(fs::relative(e.path(), work_.path()).string());
    std::sort(files.begin(), files.end());
    return files;
  }

  HostHarness host_;
  TemporaryFolder work_;
};

TEST_F(PzvmArchiveTest, GoodArchiveYieldsItsMaterialFile) {
  Filename found = unpack({{"textures/", ""},
                           {"textures/wood.jpg", "jpeg bytes"},
                           {"readme.txt", "hello"},
                           {"wood.zvm", "<scenedata/>"},
                           {"z_other.zvm", "<scenedata/>"}});
  EXPECT_EQ(toStdString(found), destination() + "/wood.zvm");
  EXPECT_EQ(readFile(destination() + "/wood.zvm"), "<scenedata/>");
  EXPECT_EQ(readFile(destination() + "/textures/wood.jpg"), "jpeg bytes");
  // Each entry looked at is named on the console, up to the material file.
  EXPECT_THAT(host_.console(), ElementsAre("readme.txt", "textures", "wood.zvm"));
}

TEST_F(PzvmArchiveTest, ArchiveWithoutMaterialFileIsNotFoundAndKeepsItsFiles) {
  EXPECT_FALSE(unpack({{"a.txt", "a"}, {"sub/b.ZVM.txt", "b"}}).Content());
  EXPECT_TRUE(fs::exists(destination() + "/a.txt"));
  EXPECT_TRUE(fs::exists(destination() + "/sub/b.ZVM.txt"));
}

TEST_F(PzvmArchiveTest, SuffixIsComparedWithoutCase) {
  EXPECT_EQ(toStdString(unpack({{"Mat.ZVM", "x"}})), destination() + "/Mat.ZVM");
}

TEST_F(PzvmArchiveTest, EntriesLeavingTheDestinationRefuseTheWholeArchive) {
  for (const char* evil :
       {"../evil.zvm", "a/../../evil.zvm", "/tmp/evil.zvm", "..\\evil.zvm", "C:/evil.zvm", "a/./../../../evil.zvm"}) {
    Filename found = unpack({{"good.zvm", "fine"}, {evil, "evil"}});
    EXPECT_FALSE(found.Content()) << evil;
    EXPECT_THAT(filesWritten(), ElementsAre()) << evil;
  }
  EXPECT_FALSE(fs::exists("/tmp/evil.zvm"));
  EXPECT_TRUE(host_.console().empty());
}

TEST_F(PzvmArchiveTest, PathsThatStayInsideAreFine) {
  EXPECT_EQ(toStdString(unpack({{"a/../b/./m.zvm", "m"}})), "");
  EXPECT_EQ(readFile(destination() + "/b/m.zvm"), "m");
}

TEST_F(PzvmArchiveTest, SymbolicLinksAreSkipped) {
  Filename found = unpack({{"link.zvm", "/etc/passwd", true}, {"real.zvm", "r"}});
  EXPECT_EQ(toStdString(found), destination() + "/real.zvm");
  EXPECT_FALSE(fs::exists(fs::symlink_status(destination() + "/link.zvm")));
}

TEST_F(PzvmArchiveTest, LimitsRefuseTheArchive) {
  PzvmLimits fewEntries;
  fewEntries.maxEntries = 2;
  EXPECT_FALSE(unpack({{"a", "1"}, {"b", "2"}, {"c.zvm", "3"}}, fewEntries).Content());
  EXPECT_THAT(filesWritten(), ElementsAre());

  PzvmLimits fewBytes;
  fewBytes.maxTotalBytes = 10;
  EXPECT_FALSE(unpack({{"a.zvm", "123456"}, {"b", "789012"}}, fewBytes).Content());
  EXPECT_THAT(filesWritten(), ElementsAre());

  fewBytes.maxTotalBytes = 12;
  EXPECT_EQ(toStdString(unpack({{"a.zvm", "123456"}, {"b", "789012"}}, fewBytes)), destination() + "/a.zvm");
}

// An entry whose bytes run past the limit although its declared size did not: the archive is refused during the
// unpacking, and what was written before it goes again.
TEST_F(PzvmArchiveTest, ArchiveRefusedWhileUnpackingLeavesNothingBehind) {
  writeArchive(work_ / "material.pzvm", {{"first/a.txt", "a"}, {"m.zvm", std::string(100000, 'm')}});
  std::string bytes = readFile(work_ / "material.pzvm");
  // The central directory record of "m.zvm" and its local header get an uncompressed size of 5 bytes.
  const size_t record = bytes.rfind("PK\x01\x02");
  ASSERT_NE(record, std::string::npos);
  ASSERT_EQ(bytes.compare(record + 46, 5, "m.zvm"), 0);
  const std::uint32_t lie = 5;
  std::uint32_t local = 0;
  std::memcpy(&local, &bytes[record + 42], 4);
  std::memcpy(&bytes[record + 24], &lie, 4);
  std::memcpy(&bytes[local + 22], &lie, 4);
  plugintest::writeFile(work_ / "material.pzvm", bytes);

  PzvmLimits limits;
  limits.maxTotalBytes = 1000;
  const Filename found =
      unpackPzvmArchive(Filename(toHostString(work_ / "material.pzvm")), Filename(toHostString(destination())), limits);
  EXPECT_FALSE(found.Content());
  EXPECT_THAT(filesWritten(), ElementsAre());

  // Files that were in the destination before stay.
  fs::create_directories(destination());
  plugintest::writeFile(destination() + "/kept.txt", "earlier");
  unpackPzvmArchive(Filename(toHostString(work_ / "material.pzvm")), Filename(toHostString(destination())), limits);
  EXPECT_THAT(filesWritten(), ElementsAre("out", "out/unpacked", "out/unpacked/kept.txt"));
}

TEST_F(PzvmArchiveTest, MaterialFileIsARegularFile) {
  fs::create_directories(destination());
  fs::create_symlink("/etc/hostname", destination() + "/0.zvm");
  Filename found = unpack({{"a.zvm/", ""}, {"a.zvm/inner.txt", "x"}, {"b.zvm", "real"}});
  EXPECT_EQ(toStdString(found), destination() + "/b.zvm");
}

TEST_F(PzvmArchiveTest, ArchiveThatIsNoZipFileIsLookedThroughAsItIs) {
  plugintest::writeFile(work_ / "material.pzvm", "not a zip file");
  fs::create_directories(destination());
  plugintest::writeFile(destination() + "/left.zvm", "earlier");
  Filename found =
      unpackPzvmArchive(Filename(toHostString(work_ / "material.pzvm")), Filename(toHostString(destination())));
  EXPECT_EQ(toStdString(found), destination() + "/left.zvm");
}

}  // namespace
