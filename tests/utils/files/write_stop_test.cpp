// A stop asked for during a long write: the write ends within a slice of bytes with ECANCELED, and a replaced file
// keeps its old content with no temporary file left beside it. The stop cannot be taken back, so this program
// holds these tests alone.
#include "utils/files/WriteStop.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/FileReading.h"
#include "tests/support/TemporaryFolder.h"
#include "utils/files/FileReplacement.h"
#include "utils/files/FileUtils.h"
#include "utils/files/FileIO.h"

namespace {

TEST(WriteStop, ALongWriteEndsWithinASliceAndTheReplacedFileStays) {
  // The reader asks for the stop once the first bytes have come, then takes what the writer still sends.
  int ends[2];
  ASSERT_EQ(::pipe(ends), 0);
  size_t received = 0;
  std::thread reader([&] {
    std::vector<char> buffer(1 << 16);
    for (ssize_t got; (got = ::read(ends[0], buffer.data(), buffer.size())) > 0;) {
      if (received == 0) WriteStop::request();
      received += size_t(got);
    }
  });
  const std::vector<char> bytes(8 * WriteStop::kSliceBytes, 'x');
  const int error = FileIO::writeAll(ends[1], bytes.data(), bytes.size());
  ::close(ends[1]);
  reader.join();
  ::close(ends[0]);
  EXPECT_EQ(error, ECANCELED);
  EXPECT_GT(received, 0u);
  EXPECT_LE(received, WriteStop::kSliceBytes);

  // Every later write fails before its first byte, and the file it would replace keeps what it held.
  testsupport::TemporaryFolder folder{"zv-write-stop"};
  const std::string path = folder.write("scene.zvs", "old");
  {
    FileReplacement replacement(path);
    ASSERT_TRUE(replacement.isOpen());
    EXPECT_FALSE(replacement.write("new", 3));
    EXPECT_EQ(replacement.reason(), FileIO::systemReason(ECANCELED));
    EXPECT_FALSE(replacement.commit());
  }
  EXPECT_EQ(testsupport::readFile(path), "old");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 1);
}

}  // namespace
