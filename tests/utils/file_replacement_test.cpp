#include "utils/FileReplacement.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "tests/support/FileReading.h"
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

  // A folder at the target cannot be replaced by a file.
  fs::create_directory(dir_ / "folder");
  {
    FileReplacement overFolder((dir_ / "folder").string());
    ASSERT_TRUE(overFolder.isOpen());
    EXPECT_FALSE(overFolder.commit());
  }
  EXPECT_TRUE(fs::is_directory(dir_ / "folder"));
  EXPECT_EQ(entries(), 1u);
}

}  // namespace
