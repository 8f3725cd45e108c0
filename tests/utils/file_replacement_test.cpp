#include "utils/FileReplacement.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

namespace fs = std::filesystem;

class FileReplacementTest : public testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "file-replacement-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override { fs::remove_all(dir_); }

  static std::string contents(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  static void write(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }
  size_t entries() const {
    return static_cast<size_t>(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()));
  }

  fs::path dir_;
};

TEST_F(FileReplacementTest, CommitPutsTheNewContentInPlace) {
  const std::string target = (dir_ / "scene.zvs").string();
  write(target, "old");
  {
    FileReplacement replacement(target);
    ASSERT_TRUE(replacement.isOpen());
    EXPECT_EQ(fs::path(replacement.temporaryPath()).parent_path(), dir_);
    write(replacement.temporaryPath(), "new");
    EXPECT_EQ(contents(target), "old");
    EXPECT_TRUE(replacement.commit());
  }
  EXPECT_EQ(contents(target), "new");
  EXPECT_EQ(entries(), 1u);
}

TEST_F(FileReplacementTest, AnUncommittedReplacementLeavesTheOldFileAndNoTemporary) {
  const std::string target = (dir_ / "scene.zvs").string();
  write(target, "old");
  {
    FileReplacement replacement(target);
    write(replacement.temporaryPath(), "half");
  }
  EXPECT_EQ(contents(target), "old");
  EXPECT_EQ(entries(), 1u);
}

TEST_F(FileReplacementTest, TwoReplacementsOfOneTargetUseDistinctTemporaries) {
  const std::string target = (dir_ / "a").string();
  FileReplacement first(target), second(target);
  EXPECT_NE(first.temporaryPath(), second.temporaryPath());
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
