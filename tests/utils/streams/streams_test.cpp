/*
 * Checks the text output streams, one into a file and one into memory, and the helpers that read
 * doubles and length-prefixed strings from a binary input. Given a path, the file stream writes a
 * new file beside the target and puts it in place on close(), so the tests read the target after
 * closing. A failure sticks: later writes are ignored and close() returns false. The input side is
 * served from memory by a stream that counts its bulk reads, which shows whether a helper asked
 * for data at all.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <locale>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/FileReading.h"
#include "tests/support/NonRegularFiles.h"
#include "tests/support/ScopedFileSizeLimit.h"
#include "tests/support/TemporaryFolder.h"
#include "utils/streams/BufferOStream.h"
#include "utils/streams/InStream.h"
#include "utils/streams/OFStream.h"
#include "utils/streams/OStream.h"
#include "utils/text/ZorvanString.h"

using Zorvan::BufferOStream;
using Zorvan::OFStream;
using Zorvan::String;

namespace {

using testsupport::readFile;

// Gives each test a folder to itself, so that the sum of bytes in it counts just what that test
// wrote.
class OFStreamTest : public ::testing::Test {
 protected:
  std::string path(const std::string& name) const { return folder_ / name; }
  // The bytes of every file in the folder, the new file a stream writes beside its target included.
  uint64_t bytesInFolder() const {
    uint64_t bytes = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder_.path()))
      if (entry.is_regular_file()) bytes += entry.file_size();
    return bytes;
  }

  testsupport::TemporaryFolder folder_{"ofstream_test"};
};

// A numeric punctuation that a process locale could bring: decimal comma and digit grouping.
struct CommaNumpunct : std::numpunct<char> {
  char do_decimal_point() const override { return ','; }
  char do_thousands_sep() const override { return '.'; }
  // The byte 3 groups digits in threes. An ordinary stream with this locale would print 123456 as
  // 123.456 and 0.3127 as 0,3127.
  std::string do_grouping() const override { return "\3"; }
};

// Serves bytes from memory and counts the readData calls.
class MemoryInStream : public InStream {
 public:
  explicit MemoryInStream(std::vector<unsigned char> bytes) : bytes_(std::move(bytes)) {}

  // Goes to readBytes directly, so reading a length prefix does not count as a readData call.
  uint32_t readUInt32() override {
    uint32_t value = 0;
    readBytes(&value, sizeof value);
    return value;
  }
  void readData(void* buffer, uint64_t count) override {
    ++readDataCalls;
    readBytes(buffer, count);
  }
  uint64_t bytesRemaining() const override { return bytes_.size() - position_; }

  int readDataCalls = 0;

 private:
  // Checks before copying, so a refused read leaves the position where it was. This also keeps
  // position_ within the size, and the subtraction in bytesRemaining cannot wrap.
  void readBytes(void* buffer, uint64_t count) {
    if (count > bytesRemaining()) throw std::runtime_error("short read");
    std::memcpy(buffer, bytes_.data() + position_, count);
    position_ += count;
  }

  std::vector<unsigned char> bytes_;
  uint64_t position_ = 0;
};

// The length is given apart from the bytes, so a test can claim a length that does not match them.
// It is copied in host byte order, as readUInt32 reads it.
std::vector<unsigned char> lengthPrefixed(uint32_t length, const std::string& bytes) {
  std::vector<unsigned char> data(sizeof length);
  std::memcpy(data.data(), &length, sizeof length);
  data.insert(data.end(), bytes.begin(), bytes.end());
  return data;
}

}  // namespace

TEST_F(OFStreamTest, WriteDoubleGivesSixSignificantDigits) {
  struct Case {
    double value;
    const char* text;
  };
  // Six significant digits with trailing zeros dropped, and an exponent from 1e6 upwards: 123456
  // still prints plainly, while 1234567 is rounded to 1.23457e+06.
  const Case cases[] = {
      {1.0, "1"},
      {0.3333333333, "0.333333"},
      {1.0 / 3.0, "0.333333"},
      {2500000.0, "2.5e+06"},
      {0.0000001, "1e-07"},
      {0.1, "0.1"},
      {-0.5, "-0.5"},
      {123456.0, "123456"},
      {1234567.0, "1.23457e+06"},
  };
  for (const Case& c : cases) {
    const std::string file = path("number.txt");
    {
      // The braces matter: with parentheses, this line would declare a function taking a String
      // named file.
      OFStream stream{String(file)};
      ASSERT_TRUE(stream.isOpen());
      stream.writeDouble(c.value);
      EXPECT_TRUE(stream.close());
    }
    EXPECT_EQ(readFile(file), c.text);
  }
}

TEST_F(OFStreamTest, NumbersDoNotFollowTheProcessLocale) {
  // The locale takes ownership of the new facet. The stream is made after the switch, since
  // streams take up the global locale when they are constructed.
  const std::locale previous = std::locale::global(std::locale(std::locale::classic(), new CommaNumpunct));
  {
    OFStream stream{String(path("white_point.txt"))};
    stream.writeDouble(0.3127);
    stream.writeString(String(" "));
    stream.writeDouble(2500000.0);
    stream.writeString(String(" "));
    stream.writeDouble(123456.0);
    EXPECT_TRUE(stream.close());
  }
  std::locale::global(previous);
  EXPECT_EQ(readFile(path("white_point.txt")), "0.3127 2.5e+06 123456");
}

TEST_F(OFStreamTest, WriteStringWritesBytesUnchangedAndNothingForEmpty) {
  // The explicit length keeps the zero byte and the 0xFF after it; without it the string would end
  // after the fifth byte.
  const std::string bytes("<a>\t\n\0\xFF", 7);
  {
    OFStream stream{String(path("bytes.txt"))};
    stream.writeString(String());
    stream.writeString(String(bytes));
    stream.writeString(String(""));
    EXPECT_TRUE(stream.close());
  }
  EXPECT_EQ(readFile(path("bytes.txt")), bytes);

  {
    OFStream stream{String(path("empty.txt"))};
    stream.writeString(String());
    EXPECT_TRUE(stream.close());
  }
  EXPECT_TRUE(std::filesystem::exists(path("empty.txt")));
  EXPECT_EQ(std::filesystem::file_size(path("empty.txt")), 0u);
}

// The new content takes the old file's place only once it is all written and the stream is closed.
TEST_F(OFStreamTest, ClosingReplacesAnExistingFile) {
  // The temporary ofstream closes at the end of the statement, so the old content is in the file
  // before the stream opens.
  std::ofstream(path("scene.zvs")) << "old content that is longer";
  {
    OFStream stream{String(path("scene.zvs"))};
    stream.writeString(String("new"));
    EXPECT_EQ(readFile(path("scene.zvs")), "old content that is longer");
    EXPECT_TRUE(stream.close());
  }
  EXPECT_EQ(readFile(path("scene.zvs")), "new");
}

// A writer that an exception leaves half-way never closes its stream: the old file stays whole and the new one,
// with its first half held or written, goes, whether the window or the file holds that half.
TEST_F(OFStreamTest, AnExceptionHalfWayThroughAWriteLeavesTheOldFile) {
  const std::string target = path("scene.zvs");
  std::ofstream(target) << "the whole old scene";
  for (const size_t half : {size_t(10), size_t(3) << 20}) {
    SCOPED_TRACE(half);
    EXPECT_THROW(
        {
          OFStream stream{String(target)};
          ASSERT_TRUE(stream.isOpen());
          stream.append(std::string(half, 'n'));
          throw std::runtime_error("a node that cannot be written");
        },
        std::runtime_error);
    EXPECT_EQ(readFile(target), "the whole old scene");
    // The sum must be the 19 bytes of the old file; a leftover holding the 3 MiB half would show
    // here.
    EXPECT_EQ(bytesInFolder(), readFile(target).size()) << "the new file is removed";
  }
}

// Something that is no regular file is not written into: a FIFO would hold the open until a reader came.
TEST_F(OFStreamTest, AFifoOrAFolderIsNotOpenedAndLeftAsItIs) {
  for (const testsupport::NonRegular kind : {testsupport::NonRegular::Fifo, testsupport::NonRegular::Folder}) {
    const std::string target = path("target" + std::to_string(int(kind)));
    testsupport::makeNonRegular(target, kind);
    const std::string before = testsupport::kindAt(target);
    {
      OFStream stream{String(target)};
      EXPECT_FALSE(stream.isOpen()) << before;
      EXPECT_EQ(stream.error(), EEXIST) << before;
      // Writing to the failed stream must have no effect: kindAt below still has to find the same
      // kind of thing.
      stream.writeString(String("text"));
      EXPECT_FALSE(stream.close()) << before;
    }
    EXPECT_EQ(testsupport::kindAt(target), before);
  }
}

// A file nobody may write is not written over, and the stream says why with the system's reason, whatever errno
// held before.
TEST_F(OFStreamTest, AFileNobodyMayWriteFailsTheStreamWithItsReason) {
  const std::string target = path("kept.zvs");
  std::ofstream(target) << "old";
  // Replacing a file by renaming needs write permission on the folder, not on the file. The folder
  // stays writable here, so the refusal has to come from a look at the target itself.
  ASSERT_EQ(::chmod(target.c_str(), 0444), 0);
  errno = 0;
  {
    OFStream stream{String(target)};
    EXPECT_FALSE(stream.isOpen());
    EXPECT_EQ(stream.error(), EACCES);
    stream.writeString(String("new"));
    EXPECT_FALSE(stream.close());
    // The reason survives the ignored write and the failed close.
    EXPECT_EQ(stream.error(), EACCES);
  }
  EXPECT_EQ(readFile(target), "old");
}

TEST_F(OFStreamTest, MissingDirectoryLeavesAFailedStreamThatIgnoresWrites) {
  const std::string file = path("no/such/dir/scene.zvs");
  {
    OFStream stream{String(file)};
    EXPECT_FALSE(stream.isOpen());
    EXPECT_FALSE(stream.good());
    stream.writeString(String("text"));
    stream.writeDouble(1.5);
    EXPECT_FALSE(stream.close());
  }
  EXPECT_FALSE(std::filesystem::exists(file));

  // A stream constructed without a path or descriptor counts as not open.
  OFStream noFile;
  EXPECT_FALSE(noFile.isOpen());
}

// The writers append many small pieces; the file must get them all in order, and it must be written while the
// writing goes on rather than held until the end. Pieces larger than the stream's block go straight through.
TEST_F(OFStreamTest, ManyPiecesReachTheFileInOrderWhileWritingGoesOn) {
  const std::string file = path("large.zvs");
  std::string expected;
  {
    OFStream stream{String(file)};
    ASSERT_TRUE(stream.isOpen());
    // Odd sizes go through writeString and even ones through append. One pass adds 3215669 bytes
    // plus 40 tabs, so the loop ends after two passes with 6431418 bytes, above the 6291456 it
    // asks for.
    const size_t sizes[] = {1, 7, 0, 300, 4096, 65537, 3 << 20};
    uint32_t seed = 1;
    while (expected.size() < (6u << 20)) {
      for (const size_t size : sizes) {
        std::string piece(size, '\0');
        // The fixed seed gives the same text on every run, and the unsigned product wraps by
        // definition. Varying letters make a swapped or repeated piece visible, which a constant
        // fill would hide.
        for (char& c : piece) c = static_cast<char>('a' + (seed = seed * 1103515245u + 12345u) % 26);
        if (size % 2 == 1)
          stream.writeString(String(piece));
        else
          stream.append(piece);
        expected += piece;
      }
      stream.appendTabs(40);
      expected.append(40, '\t');
    }
    // The bytes reach the new file beside the target while the writing goes on; the target comes at the close.
    EXPECT_FALSE(std::filesystem::exists(file));
    // More than half, here over 3215709 of 6431418 bytes, must already be on disk. A stream that
    // kept everything until the close would fail this.
    EXPECT_GT(bytesInFolder(), expected.size() / 2);
    EXPECT_TRUE(stream.close());
  }
  // Comparing inside EXPECT_TRUE keeps a mismatch from printing megabytes of text.
  EXPECT_TRUE(readFile(file) == expected);
}

// A block of text made elsewhere reaches the file after what the window holds; the stream can write through a
// descriptor it is given.
TEST_F(OFStreamTest, BlocksFollowWhatTheWindowHoldsThroughAGivenDescriptor) {
  const std::string file = path("blocks.zvs");
  // With a descriptor the stream knows no target name, so the file is created here under its final
  // name. O_EXCL makes the open fail if something is already there.
  const int descriptor = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  ASSERT_GE(descriptor, 0);
  std::string expected;
  {
    OFStream stream{descriptor};
    ASSERT_TRUE(stream.isOpen());
    // The small "<" before each block is still in the window when the block arrives, so it has to
    // be written first. The fill letter follows from the size: 3 gives 'd', 5000 gives 'i' and 3
    // MiB gives 'o', which tells the blocks apart.
    for (const size_t size : {size_t(3), size_t(0), size_t(5000), size_t(3) << 20, size_t(1)}) {
      const std::string block(size, static_cast<char>('a' + size % 26));
      stream.append(std::string_view("<"));
      stream.appendBlock(block.data(), block.size());
      expected += "<" + block;
    }
    stream.append(std::string_view("end"));
    expected += "end";
    EXPECT_TRUE(stream.good());
    EXPECT_TRUE(stream.close());
    EXPECT_FALSE(stream.isOpen());
  }
  EXPECT_TRUE(readFile(file) == expected);
}

TEST_F(OFStreamTest, NoDescriptorOrAFullDiskFailsTheStream) {
  OFStream none{-1};
  EXPECT_FALSE(none.isOpen());
  EXPECT_FALSE(none.good());
  none.appendBlock("x", 1);
  EXPECT_FALSE(none.close());

  OFStream stream{String(path("full.zvs"))};
  ASSERT_TRUE(stream.isOpen());
  // Set after the open, so that the open itself succeeds; the 100000-byte block then cannot fit
  // within 1000 bytes.
  testsupport::ScopedFileSizeLimit limit(1000);
  const std::string block(100000, 'b');
  stream.appendBlock(block.data(), block.size());
  // The failure shows right after the block, before any close.
  EXPECT_FALSE(stream.good());
  EXPECT_FALSE(stream.close());
  EXPECT_FALSE(std::filesystem::exists(path("full.zvs")));
}

TEST(BufferOStream, AppendsKeepTheBufferGrowthAndOrder) {
  BufferOStream stream;
  stream.appendTabs(2);
  stream.append('<');
  stream.append(std::string_view("a>"));
  stream.writeDouble(0.5);
  stream.writeString(String("</a>"));
  EXPECT_EQ(std::string(stream.data(), stream.size()), "\t\t<a>0.5</a>");
}

// The memory stream writes as many digits as are needed to read the same double back, so a third
// gets sixteen digits here and six in the file stream. Code writing through the base can therefore
// give different text for one value.
TEST(BufferOStream, WriteDoubleAppendsTheShortestRoundTripText) {
  BufferOStream stream;
  stream.writeDouble(1.0 / 3.0);
  stream.writeString(String(" "));
  stream.writeDouble(0.1);
  EXPECT_EQ(std::string(stream.data(), stream.size()), "0.3333333333333333 0.1");
}

TEST(BufferOStream, GrowsLikeAString) {
  BufferOStream stream;
  // No buffer exists before the first byte, and an empty write does not make one.
  EXPECT_EQ(stream.data(), nullptr);
  stream.writeString(String());
  EXPECT_EQ(stream.data(), nullptr);

  struct Step {
    const char* text;
    uint64_t capacity;
  };
  // The new capacity is the larger of the size needed and one and a half times the old capacity,
  // rounded down. From 3, needing 5 gives 5 (against 4); from 5, needing 6 gives 7; the seventh
  // byte fits; from 7, needing 17 gives 17 (against 10).
  const Step steps[] = {{"abc", 3}, {"de", 5}, {"f", 7}, {"g", 7}, {"hijklmnopq", 17}};
  std::string expected;
  for (const Step& step : steps) {
    stream.writeString(String(step.text));
    expected += step.text;
    EXPECT_EQ(stream.capacity(), step.capacity) << step.text;
  }
  EXPECT_EQ(std::string(stream.data(), stream.size()), expected);
}

TEST_F(OFStreamTest, BothStreamsTakeTheSameWritesThroughTheBase) {
  const auto writeElement = [](Zorvan::OStream& out) {
    out.writeString(String(1, '\t'));
    out.writeString(String("<gain>"));
    // 0.25 reads the same in six digits and in shortest form, so one expected text serves both
    // streams.
    out.writeDouble(0.25);
    out.writeString(String("</gain>\n"));
  };
  BufferOStream buffer;
  writeElement(buffer);
  {
    OFStream file{String(path("element.txt"))};
    writeElement(file);
    EXPECT_TRUE(file.close());
  }
  EXPECT_EQ(std::string(buffer.data(), buffer.size()), "\t<gain>0.25</gain>\n");
  EXPECT_EQ(readFile(path("element.txt")), "\t<gain>0.25</gain>\n");
}

TEST(InStream, ReadDoubleTakesEightBytesInHostOrder) {
  // 1.5 is 0x3FF8000000000000; little-endian on the target.
  MemoryInStream stream({0, 0, 0, 0, 0, 0, 0xF8, 0x3F});
  EXPECT_EQ(stream.readDouble(), 1.5);
  // The eight bytes are fetched with a single call, not in two halves.
  EXPECT_EQ(stream.readDataCalls, 1);
}

TEST(InStream, ReadStringFromStream) {
  MemoryInStream text(lengthPrefixed(5, std::string("a\0bcd", 5)));
  EXPECT_EQ(readStringFromStream(text), std::string("a\0bcd", 5));
  // One call for the whole text, zero byte included; the prefix came through readUInt32 and is not
  // counted.
  EXPECT_EQ(text.readDataCalls, 1);

  MemoryInStream empty(lengthPrefixed(0, "unread"));
  EXPECT_EQ(readStringFromStream(empty), "");
  // A zero length returns before any bulk read and leaves the six bytes after the prefix for the
  // next reader.
  EXPECT_EQ(empty.readDataCalls, 0);
  EXPECT_EQ(empty.bytesRemaining(), 6u);
}

TEST(InStream, ALengthBeyondTheRemainingBytesIsRefusedBeforeAllocating) {
  // The prefix takes four bytes, which leaves the three of "abc". The length is compared with
  // bytesRemaining first, so a damaged prefix cannot ask for 4 GiB of memory.
  MemoryInStream stream(lengthPrefixed(0xFFFFFFFFu, "abc"));
  try {
    readStringFromStream(stream);
    FAIL() << "expected InStreamExcep";
  } catch (const InStreamExcep& e) {
    EXPECT_EQ(e.what(), "String length 4294967295 exceeds the 3 bytes left in the stream.");
  }
  EXPECT_EQ(stream.readDataCalls, 0);
}
