// FileContents: every byte of the file, the empty file, refusals that must not block or leak a descriptor, and a
// file that changes size while it is read.
#include "utils/files/FileContents.h"

#include "utils/errors/Exception.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/FailureText.h"
#include "tests/support/ScopedFileStep.h"
#include "tests/support/TemporaryFolder.h"

namespace {

class FileContentsTest : public ::testing::Test {
 protected:
  static size_t openDescriptorCount() {
    size_t count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) ++count;
    return count;
  }

  testsupport::TemporaryFolder folder_{"zv-contents"};
  const std::string dir_ = folder_.path();
};

std::string readFailure(const std::string& path) {
  return testsupport::failureText<Zorvan::Exception>([&] { FileContents file(path); });
}

TEST_F(FileContentsTest, HoldsEveryByteOfTheFile) {
  const std::string bytes("v 1 2 3\n\0\xFF tail", 16);
  const FileContents file(folder_.write("model.obj", bytes));
  ASSERT_EQ(file.size(), bytes.size());
  ASSERT_NE(file.data(), nullptr);
  EXPECT_EQ(std::memcmp(file.data(), bytes.data(), bytes.size()), 0);
}

TEST_F(FileContentsTest, AnEmptyFileHoldsNothing) {
  const FileContents file(folder_.write("empty", ""));
  EXPECT_EQ(file.data(), nullptr);
  EXPECT_EQ(file.size(), 0u);
}

TEST_F(FileContentsTest, RefusalsSayFileOpenFailedAndCloseTheDescriptor) {
  const std::string fifo = dir_ + "/fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);

  const size_t before = openDescriptorCount();
  EXPECT_EQ(readFailure(dir_ + "/missing"), "File open failed: No such file or directory.");
  EXPECT_EQ(readFailure(dir_), "File open failed: it is a folder, not a regular file.");
  // It must not wait for a writer.
  EXPECT_EQ(readFailure(fifo), "File open failed: it is a FIFO, not a regular file.");
  if (access("/dev/zero", R_OK) == 0) {
    EXPECT_EQ(readFailure("/dev/zero"), "File open failed: it is a character device, not a regular file.");
  }
  EXPECT_EQ(openDescriptorCount(), before);
}

// Another process truncates the file, or appends to it, after the first of its reads: a map of the file would end
// the process with SIGBUS at the first page past the new end; the copy is refused instead, and nothing leaks.
TEST_F(FileContentsTest, AFileThatShrinksOrGrowsBetweenTwoReadsIsRefused) {
  const std::string path = folder_.write("model.obj", std::string((size_t(9) << 20) + 5, 'v'));
  const struct {
    const char* change;
    off_t newSize;
  } cases[] = {{"truncated", 1 << 20}, {"emptied", 0}, {"grown", (off_t(10) << 20)}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.change);
    ASSERT_EQ(::truncate(path.c_str(), (off_t(9) << 20) + 5), 0);
    const size_t before = openDescriptorCount();
    {
      const testsupport::ScopedFileStep change([&](FileSteps::Step step, const std::string& read) {
        if (step == FileSteps::Step::BetweenReads && read == path) {
          ASSERT_EQ(::truncate(path.c_str(), c.newSize), 0);
        }
      });
      EXPECT_EQ(readFailure(path), "File read failed: it changed while it was read.");
    }
    EXPECT_EQ(openDescriptorCount(), before);
  }
}

// The system's files whose size reads 0 however much they hold are said to be such files; an empty file that grows
// once opened changed while it was read.
TEST_F(FileContentsTest, AFileWhoseSizeTheSystemDoesNotTellIsSaidToBeOne) {
  const std::string grown = folder_.write("grown.obj", "");
  const testsupport::ScopedFileStep grow([&](FileSteps::Step step, const std::string& path) {
    if (step == FileSteps::Step::AfterOpeningForReading && path == grown) std::ofstream(path) << "v 1 2 3\n";
  });
  const std::string untold =
      "File read failed: it is a file whose size the system does not tell (its size reads 0, yet it holds bytes).";
  const struct {
    std::string path;
    std::string failure;
  } cases[] = {
      {"/proc/self/environ", untold},
      {"/proc/self/status", untold},
      {grown, "File read failed: it changed while it was read."},
  };
  for (const auto& c : cases) EXPECT_EQ(readFailure(c.path), c.failure) << c.path;
}

}  // namespace
