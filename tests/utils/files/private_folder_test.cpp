// Private folders: made where asked, gone with their content when the object goes, and a folder that cannot be
// made says where and why.
#include "utils/files/PrivateFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "tests/support/FailureText.h"
#include "tests/support/TemporaryFolder.h"
#include "utils/errors/Exception.h"

namespace {

namespace fs = std::filesystem;
constexpr auto messageOf = testsupport::failureText<Zorvan::Exception>;

TEST(PrivateFolderTest, GoesWithItsContent) {
  testsupport::TemporaryFolder parent;
  // Declared outside the inner block so that the path can still be checked once the folder object
  // is destroyed.
  std::string path;
  {
    const PrivateFolder folder(parent.path(), "work_", "No folder.");
    path = folder.path();
    EXPECT_EQ(fs::path(path).parent_path(), parent.path());
    // Searching backwards from position 0 can match only at the start, so this tests the prefix
    // and leaves the rest of the name open.
    EXPECT_EQ(fs::path(path).filename().string().rfind("work_", 0), 0u);
    // A nested folder with a file in it needs a recursive removal; removing a single directory
    // fails while it holds anything.
    fs::create_directories(path + "/inner");
    std::ofstream(path + "/inner/file") << "bytes";
  }
  EXPECT_FALSE(fs::exists(path));
}

TEST(PrivateFolderTest, AFolderThatCannotBeMadeSaysWhy) {
  testsupport::TemporaryFolder parent;
  parent.write("file", "not a folder");
  const struct {
    std::string parent;
    std::string reason;
  } cases[] = {
      {parent / "missing", "No such file or directory"},
      {parent / "file", "Not a directory"},
      {parent.path() + "/" + std::string(300, 'n'), "File name too long"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reason);
    // The reason goes in before the closing full stop of the given text: "...'." becomes "...':
    // Not a directory."
    EXPECT_EQ(messageOf([&] { PrivateFolder(c.parent, "work_", "Failed to make a folder in '" + c.parent + "'."); }),
              "Failed to make a folder in '" + c.parent + "': " + c.reason + ".");
  }
}

}  // namespace
