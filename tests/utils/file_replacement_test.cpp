#include "utils/FileReplacement.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "tests/support/FileReading.h"
#include "tests/support/NonRegularFiles.h"
#include "tests/support/TemporaryFolder.h"

namespace {

using testsupport::readFile;
using testsupport::writeFile;

namespace fs = std::filesystem;

class FileReplacementTest : public testing::Test {
 protected:
  size_t entries() const {
    return static_cast<size_t>(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()));
  }

  testsupport::TemporaryFolder folder_{"file-replacement"};
  const fs::path dir_{folder_.path()};
};

TEST_F(FileReplacementTest, CommitPutsTheNewContentInPlace) {
  const std::string target = (dir_ / "scene.zvs").string();
  writeFile(target, "old");
  {
    FileReplacement replacement(target);
    ASSERT_TRUE(replacement.isOpen());
    EXPECT_EQ(fs::path(replacement.temporaryPath()).parent_path(), dir_);
    writeFile(replacement.temporaryPath(), "new");
    EXPECT_EQ(readFile(target), "old");
    EXPECT_TRUE(replacement.commit());
  }
  EXPECT_EQ(readFile(target), "new");
  EXPECT_EQ(entries(), 1u);
}

// A writer may take over the temporary file's descriptor instead of opening the file again; it is taken once.
TEST_F(FileReplacementTest, TheTemporaryFileCanBeWrittenThroughItsDescriptor) {
  const std::string target = (dir_ / "mesh.zvmesh").string();
  writeFile(target, "old");
  {
    FileReplacement replacement(target);
    const int descriptor = replacement.takeDescriptor();
    ASSERT_GE(descriptor, 0);
    EXPECT_EQ(replacement.takeDescriptor(), -1);
    ASSERT_EQ(::write(descriptor, "new", 3), 3);
    ASSERT_EQ(::close(descriptor), 0);
    EXPECT_EQ(readFile(target), "old");
    EXPECT_TRUE(replacement.commit());
  }
  EXPECT_EQ(readFile(target), "new");
  // Not taken, the descriptor is closed with the replacement and the temporary file removed.
  { FileReplacement untaken(target); }
  EXPECT_EQ(entries(), 1u);
}

TEST_F(FileReplacementTest, AnUncommittedReplacementLeavesTheOldFileAndNoTemporary) {
  const std::string target = (dir_ / "scene.zvs").string();
  writeFile(target, "old");
  {
    FileReplacement replacement(target);
    writeFile(replacement.temporaryPath(), "half");
  }
  EXPECT_EQ(readFile(target), "old");
  EXPECT_EQ(entries(), 1u);
}

TEST_F(FileReplacementTest, TwoReplacementsOfOneTargetUseDistinctTemporaries) {
  const std::string target = (dir_ / "a").string();
  FileReplacement first(target), second(target);
  EXPECT_NE(first.temporaryPath(), second.temporaryPath());
}

// The temporary name must fit wherever the target's name fits, also when that name is as long as the file
// system allows.
TEST_F(FileReplacementTest, TargetWithTheLongestNameCanBeReplaced) {
  const long longest = pathconf(dir_.c_str(), _PC_NAME_MAX);
  ASSERT_GT(longest, 12);
  const std::string target = (dir_ / std::string(size_t(longest), 'n')).string();
  writeFile(target, "old");
  {
    FileReplacement replacement(target);
    ASSERT_TRUE(replacement.isOpen());
    EXPECT_EQ(fs::path(replacement.temporaryPath()).parent_path(), dir_);
    writeFile(replacement.temporaryPath(), "new");
    EXPECT_TRUE(replacement.commit());
  }
  EXPECT_EQ(readFile(target), "new");
  EXPECT_EQ(entries(), 1u);

  // A target without a folder part lies in the working folder, and so does its temporary file.
  FileReplacement relative("relative-target");
  EXPECT_EQ(relative.temporaryPath().find('/'), std::string::npos);
}

TEST_F(FileReplacementTest, FailuresAreReported) {
  FileReplacement inMissingFolder((dir_ / "missing" / "a").string());
  EXPECT_FALSE(inMissingFolder.isOpen());
  EXPECT_FALSE(inMissingFolder.commit());
  EXPECT_EQ(inMissingFolder.refusal(), "");
}

// Only a regular file is replaced: whatever else stands at the target stays as it is, with no temporary file
// beside it, and the refusal says what it is.
TEST_F(FileReplacementTest, TargetsThatAreNoRegularFilesAreRefusedAndLeftAlone) {
  for (const testsupport::NonRegularKind& kind : testsupport::nonRegularKinds()) {
    SCOPED_TRACE(kind.name);
    const std::string target = (dir_ / kind.name).string();
    testsupport::makeNonRegular(target, kind.kind);
    const size_t before = entries();
    const std::string what = testsupport::kindAt(target);
    {
      FileReplacement replacement(target);
      EXPECT_FALSE(replacement.isOpen());
      EXPECT_EQ(replacement.takeDescriptor(), -1);
      EXPECT_FALSE(replacement.commit());
      if (kind.kind == testsupport::NonRegular::LinkToFifo)
        EXPECT_EQ(replacement.refusal(), "it leads to '" + target + ".fifo', which is a FIFO, not a regular file");
      else
        EXPECT_EQ(replacement.refusal(), "it is a " + what + ", not a regular file");
      EXPECT_EQ(replacementRefusal(target), replacement.refusal());
    }
    EXPECT_EQ(testsupport::kindAt(target), what);
    EXPECT_EQ(entries(), before);
  }
  // A device of the system, only looked at.
  FileReplacement device("/dev/null");
  EXPECT_FALSE(device.isOpen());
  EXPECT_EQ(device.refusal(), "it is a character device, not a regular file");
  EXPECT_EQ(testsupport::kindAt("/dev/null"), "character device");
}

// A FIFO made at the target while the new content is written is not replaced either.
TEST_F(FileReplacementTest, ATargetThatChangesKindBeforeTheCommitIsRefused) {
  const std::string target = (dir_ / "out.png").string();
  {
    FileReplacement replacement(target);
    ASSERT_TRUE(replacement.isOpen());
    testsupport::makeNonRegular(target, testsupport::NonRegular::Fifo);
    EXPECT_FALSE(replacement.commit());
    EXPECT_EQ(replacement.refusal(), "it became a FIFO while it was written");
  }
  EXPECT_EQ(testsupport::kindAt(target), "FIFO");
  EXPECT_EQ(entries(), 1u);
}

// A symbolic link is followed through every further link, relative ones from the folder the link lies in: the
// file it names is replaced (or made, when the link dangles) and the links stay.
TEST_F(FileReplacementTest, SymbolicLinksAreFollowedAndStay) {
  fs::create_directory(dir_ / "real");
  writeFile((dir_ / "real" / "scene.zvs").string(), "old");
  fs::create_symlink("real/scene.zvs", dir_ / "inner");
  fs::create_symlink(dir_ / "inner", dir_ / "outer");
  fs::create_symlink("real/made.zvs", dir_ / "dangling");
  for (const char* link : {"outer", "dangling"}) {
    SCOPED_TRACE(link);
    FileReplacement replacement((dir_ / link).string());
    ASSERT_TRUE(replacement.isOpen());
    EXPECT_EQ(fs::path(replacement.temporaryPath()).parent_path(), dir_ / "real");
    writeFile(replacement.temporaryPath(), "new");
    EXPECT_TRUE(replacement.commit());
    EXPECT_EQ(testsupport::kindAt((dir_ / link).string()), "symbolic link");
  }
  EXPECT_EQ(readFile((dir_ / "real" / "scene.zvs").string()), "new");
  EXPECT_EQ(readFile((dir_ / "real" / "made.zvs").string()), "new");
  EXPECT_EQ(testsupport::kindAt((dir_ / "inner").string()), "symbolic link");

  // Links that lead round in a circle name no file.
  fs::create_symlink("loop-b", dir_ / "loop-a");
  fs::create_symlink("loop-a", dir_ / "loop-b");
  FileReplacement loop((dir_ / "loop-a").string());
  EXPECT_FALSE(loop.isOpen());
  EXPECT_EQ(loop.refusal(), "its symbolic links lead on without end");
}

}  // namespace
