// MemMappedFile: whole-file maps, the empty file, and refusals that must not block or leak a descriptor.
#include "utils/MemMappedFile.h"

#include "utils/Exception.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/FailureText.h"
#include "tests/support/TemporaryFolder.h"

namespace {

class MemMappedFileTest : public ::testing::Test {
 protected:
  // Iterating the folder opens a descriptor of its own, which is counted too, so only the
  // difference between two counts means anything.
  static size_t openDescriptorCount() {
    size_t count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) ++count;
    return count;
  }

  testsupport::TemporaryFolder folder_{"zv-mmap"};
  // Declared after folder_, because members are initialised in that order and this one reads the
  // folder's path.
  const std::string dir_ = folder_.path();
};

std::string mapFailure(const std::string& path) {
  return testsupport::failureText<Zorvan::Exception>([&] { MemMappedFile file(path); });
}

TEST_F(MemMappedFileTest, MapsEveryByteOfTheFile) {
  // The explicit length carries the string past its embedded null, where it would otherwise end
  // after 8 bytes. The 16th byte is the literal's own terminator.
  const std::string bytes("v 1 2 3\n\0\xFF tail", 16);
  const MemMappedFile file(folder_.write("model.obj", bytes));
  ASSERT_EQ(file.fileSize(), bytes.size());
  ASSERT_NE(file.fileData(), nullptr);
  EXPECT_EQ(std::memcmp(file.fileData(), bytes.data(), bytes.size()), 0);
}

// mmap refuses a length of zero, so an empty file has to succeed without a mapping: null data here
// is a valid result, not a failure.
TEST_F(MemMappedFileTest, AnEmptyFileMapsNothing) {
  const MemMappedFile file(folder_.write("empty", ""));
  EXPECT_EQ(file.fileData(), nullptr);
  EXPECT_EQ(file.fileSize(), 0u);
}

TEST_F(MemMappedFileTest, RefusalsSayFileOpenFailedAndCloseTheDescriptor) {
  const std::string fifo = dir_ + "/fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);

  // Taken once before the refusals, so a descriptor left open by any one of them shows in the
  // final comparison.
  const size_t before = openDescriptorCount();
  EXPECT_EQ(mapFailure(dir_ + "/missing"), "File open failed: No such file or directory.");
  EXPECT_EQ(mapFailure(dir_), "File open failed: it is a folder, not a regular file.");
  // It must not wait for a writer.
  EXPECT_EQ(mapFailure(fifo), "File open failed: it is a FIFO, not a regular file.");
  // Without read permission the open itself would fail, with a different message.
  if (access("/dev/zero", R_OK) == 0) {
    EXPECT_EQ(mapFailure("/dev/zero"), "File open failed: it is a character device, not a regular file.");
  }
  EXPECT_EQ(openDescriptorCount(), before);
}

TEST_F(MemMappedFileTest, DestructionReleasesTheDescriptor) {
  const std::string path = folder_.write("f", "abc");
  const size_t before = openDescriptorCount();
  {
    // The inner scope destroys both objects before the second count, covering a file with a
    // mapping and one without.
    const MemMappedFile file(path);
    const MemMappedFile empty(folder_.write("e", ""));
  }
  EXPECT_EQ(openDescriptorCount(), before);
}

}  // namespace
