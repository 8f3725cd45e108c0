// FileHandle: owns one fopen stream and reports a file that cannot be opened.
#include "utils/files/FileHandle.h"

#include "utils/errors/Exception.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/support/TemporaryFolder.h"

namespace {

class FileHandleTest : public ::testing::Test {
 protected:
  testsupport::TemporaryFolder folder_{"zv-handle"};
  const std::string dir_ = folder_.path();
};

TEST_F(FileHandleTest, AMissingFileGivesTheExactMessage) {
  const std::string missing = dir_ + "/missing.xml";
  try {
    FileHandle handle(missing, "rb");
    FAIL() << "nothing thrown";
  } catch (const Zorvan::Exception& e) {
    EXPECT_EQ(e.what(), "Failed to open file '" + missing + "'.");
  }
}

TEST_F(FileHandleTest, ClosesItsStreamWhenDestroyed) {
  const std::string path = dir_ + "/f.txt";
  {
    FileHandle handle;
    EXPECT_EQ(handle.getFile(), nullptr);
    handle.open(path, "wb");
    ASSERT_NE(handle.getFile(), nullptr);
    ASSERT_EQ(fwrite("abc", 1, 3, handle.getFile()), 3u);
  }
  // The buffered bytes reached the file, so the stream was closed.
  FileHandle reader(path, "rb");
  char buffer[8] = {};
  EXPECT_EQ(fread(buffer, 1, sizeof(buffer), reader.getFile()), 3u);
  EXPECT_STREQ(buffer, "abc");
}

TEST_F(FileHandleTest, AFailedReopenKeepsTheOpenStream) {
  const std::string path = dir_ + "/f.txt";
  FileHandle handle(path, "wb");
  FILE* const first = handle.getFile();
  EXPECT_THROW(handle.open(dir_ + "/no/such/file", "rb"), Zorvan::Exception);
  EXPECT_EQ(handle.getFile(), first);

  handle.open(path, "rb");  // replaces, and closes, the first stream
  EXPECT_NE(handle.getFile(), nullptr);
}

}  // namespace
