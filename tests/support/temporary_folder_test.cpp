// The shared temporary folder: where it goes, that a folder it cannot make fails the fixture, and that it
// removes its own folder (read-only sub-folders included) and nothing beside it.
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <string>

#include "tests/support/FileReading.h"
#include "tests/support/ScopedEnv.h"

namespace {

namespace fs = std::filesystem;
using testsupport::ScopedEnv;
using testsupport::TemporaryFolder;

TEST(TemporaryFolderTest, FollowsAnAbsoluteTmpdirOnly) {
  const TemporaryFolder outer("zv_outer");
  {
    // Destroyed after inner, so TMPDIR has its earlier value back before the cases below.
    const ScopedEnv tmpdir("TMPDIR", outer.path());
    const TemporaryFolder inner("zv_inner");
    EXPECT_EQ(fs::path(inner.path()).parent_path(), fs::path(outer.path()));
    EXPECT_EQ(fs::path(inner.path()).filename().string().rfind("zv_inner_", 0), 0u);
    EXPECT_TRUE(fs::is_directory(inner.path()));
  }
  // A relative path fails temporaryRoot's test for a leading slash, so the folder does not depend
  // on the working directory.
  for (const char* ignored : {"relative/folder", ""}) {
    const ScopedEnv tmpdir("TMPDIR", std::string(ignored));
    EXPECT_EQ(testsupport::temporaryRoot(), "/tmp") << ignored;
  }
  const ScopedEnv unset("TMPDIR", std::nullopt);
  EXPECT_EQ(testsupport::temporaryRoot(), "/tmp");
}

TEST(TemporaryFolderTest, AFolderThatCannotBeMadeThrowsAndRemovesNothing) {
  const TemporaryFolder outer("zv_outer");
  const std::string kept = outer.write("kept.txt", "kept");
  // mkdtemp makes only the last folder of its path, so a parent that does not exist makes it fail.
  const ScopedEnv tmpdir("TMPDIR", outer / "missing");
  EXPECT_THROW(TemporaryFolder("zv_never"), std::runtime_error);
  EXPECT_EQ(testsupport::readFile(kept), "kept");
}

TEST(TemporaryFolderTest, RemovesItsOwnTreeAndNothingBeside) {
  const TemporaryFolder outer("zv_outer");
  // Shares its parent with the folder made below, where a removal reaching too far would show.
  const std::string neighbour = outer.write("neighbour.txt", "stays");
  std::string path;
  {
    const ScopedEnv tmpdir("TMPDIR", outer.path());
    const TemporaryFolder folder("zv_test");
    path = folder.path();
    fs::create_directories(folder / "locked/inner");
    folder.write("locked/inner/file.txt", "x");
    // The inner folder is locked first, since an ordinary user could not reach it once its parent
    // has no rights. To delete file.txt the destructor has to open up locked and then inner, from
    // the outside in.
    fs::permissions(folder / "locked/inner", fs::perms::owner_read | fs::perms::owner_exec);
    fs::permissions(folder / "locked", fs::perms::none);
  }
  // The folder's destructor has run at the end of the scope above; path was copied out to outlive
  // it.
  EXPECT_FALSE(fs::exists(path));
  EXPECT_EQ(testsupport::readFile(neighbour), "stays");
}

}  // namespace
