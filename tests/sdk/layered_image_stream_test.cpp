/*
 * Exercises the binary stream form of a LayeredImage by writing it with writeLayeredImage, reading
 * it with readLayeredImage and feeding the reader bytes built by hand. A stream opens with a
 * version word of 1, goes on with chunks that start with tag 100 and a channel name, and closes
 * with tag 101. StreamBuilder composes such bytes without the writer, so a mistake shared by
 * writer and reader cannot hide behind a round trip. readError turns the outcome of a read into
 * text, and several expected texts depend on which of the reader's checks fires first.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "sdk/image/LayeredImage.h"
#include "utils/errors/Exception.h"
#include "utils/streams/MemoryInStream.h"
#include "utils/streams/MemoryOutStream.h"

namespace {

// Builds a stream the way a writer would, item by item.
class StreamBuilder {
 public:
  StreamBuilder& word(uint32_t value) {
    out_.writeUInt32(value);
    return *this;
  }
  StreamBuilder& text(const std::string& value) {
    // A string is stored as a four-byte length and then its characters, so "layers" takes 10 bytes
    // and an empty name takes 4.
    out_.writeString(value);
    return *this;
  }
  // A w x h image in its stream form, every float `value`.
  StreamBuilder& image(uint32_t w, uint32_t h, float value) {
    word(1).word(w).word(h);
    // Widening w before multiplying keeps the product from wrapping at 32 bits. With three floats
    // per pixel, a 0 x 0 image has no data and consists of its 12 header bytes alone.
    const std::vector<float> floats(size_t(w) * h * 3, value);
    out_.writeData(floats.data(), floats.size() * 4);
    return *this;
  }
  // The reference points into the builder, so the bytes of a temporary StreamBuilder must be
  // copied or used up within the same expression, as the tests here do.
  const std::vector<unsigned char>& bytes() const { return out_.bytes(); }

 private:
  MemoryOutStream out_;
};

// Only Zorvan::Exception is turned into text; another exception type escapes and fails the test.
// The caller owns the image, so it can still be inspected after a refusal.
std::string readError(const std::vector<unsigned char>& bytes, LayeredImage& image) {
  MemoryInStream in(bytes);
  try {
    readLayeredImage(in, image);
  } catch (const Zorvan::Exception& e) {
    return e.what();
  }
  return "(no exception)";
}

}  // namespace

TEST(LayeredImageStreamTest, RoundTripWithAlpha) {
  LayeredImage image;
  image.setNumLayers(2);
  image.getLayer(0).name.assign("diffuse");
  image.getLayer(0).image.resize(2, 1);
  image.getLayer(0).image.fill({1.0f, 2.0f, 3.0f});
  image.getLayer(1).image.resize(2, 1);
  image.getLayer(1).image.fill({4.0f, 5.0f, 6.0f});
  image.getAlpha().reshape(2, 1, 1);
  image.getAlpha().getData()[1] = 0.5f;

  MemoryOutStream out;
  writeLayeredImage(image, out);
  const std::vector<unsigned char> expected =
      StreamBuilder().word(1).word(100).text("layers").word(2).text("diffuse").word(1).word(2).word(1).bytes();
  // Guards the comparison below, which reads expected.size() bytes of the output and would run
  // past the end of a shorter one.
  ASSERT_GT(out.bytes().size(), expected.size());
  EXPECT_TRUE(std::equal(expected.begin(), expected.end(), out.bytes().begin()));
  // The sum is 150 bytes: version, tag, channel name and layer count, then name, header and floats
  // for each of the two layers, then the alpha chunk's tag, name, 16-byte header and two floats,
  // and last the end tag.
  EXPECT_EQ(out.bytes().size(), 4 + 4 + 10 + 4 + (11 + 12 + 24) + (4 + 12 + 24) + 4 + 9 + 16 + 8 + 4u);

  LayeredImage read;
  EXPECT_EQ(readError(out.bytes(), read), "(no exception)");
  ASSERT_EQ(read.getNumLayers(), 2u);
  EXPECT_EQ(read.getLayer(0).name.str(), "diffuse");
  EXPECT_TRUE(read.getLayer(1).name.empty());
  EXPECT_EQ(read.getLayer(1).image.getPixelColour(1, 0), (Colour3f{4.0f, 5.0f, 6.0f}));
  ASSERT_TRUE(read.hasAlpha());
  EXPECT_EQ(read.getAlpha().getData()[1], 0.5f);
  EXPECT_EQ(getLayeredImageByteSize(read), 2u * 24u + 8u);
}

// The second "layers" chunk replaces the result of the first instead of adding to it: two layers,
// then one, leave a single layer named "c".
TEST(LayeredImageStreamTest, ChunksInAnyOrderAndALaterLayersChunkWins) {
  const std::vector<unsigned char> bytes = StreamBuilder()
                                               .word(1)
                                               .word(100)
                                               .text("layers")
                                               .word(2)
                                               .text("a")
                                               .image(1, 1, 1.0f)
                                               .text("b")
                                               .image(1, 1, 2.0f)
                                               .word(100)
                                               .text("layers")
                                               .word(1)
                                               .text("c")
                                               .image(1, 1, 3.0f)
                                               .word(101)
                                               .bytes();
  LayeredImage image;
  EXPECT_EQ(readError(bytes, image), "(no exception)");
  ASSERT_EQ(image.getNumLayers(), 1u);
  EXPECT_EQ(image.getLayer(0).name.str(), "c");
  EXPECT_FALSE(image.hasAlpha());
}

TEST(LayeredImageStreamTest, AThousandLayersAreReadAndOneMoreIsRefused) {
  StreamBuilder thousand;
  thousand.word(1).word(100).text("layers").word(1000);
  for (int i = 0; i < 1000; ++i) thousand.text("").image(0, 0, 0.0f);
  thousand.word(101);
  LayeredImage image;
  EXPECT_EQ(readError(thousand.bytes(), image), "(no exception)");
  EXPECT_EQ(image.getNumLayers(), 1000u);

  LayeredImage refused;
  // No bytes follow the count, so this message also shows that the limit is checked before the
  // test of whether the layers fit in the rest of the stream.
  EXPECT_EQ(readError(StreamBuilder().word(1).word(100).text("layers").word(1001).bytes(), refused),
            "Too many layers.");
  EXPECT_EQ(refused.getNumLayers(), 0u);
}

TEST(LayeredImageStreamTest, Refusals) {
  struct Case {
    const char* what;
    std::vector<unsigned char> bytes;
    std::string message;
  };
  // In the case with three layers, one empty name (4 bytes) and one empty image (12 bytes) follow
  // the count. That makes the 16 bytes in the message, enough for one minimal layer but not for
  // three.
  const Case cases[] = {
      {"version 2", StreamBuilder().word(2).bytes(), "Unknown version 2, expected 1."},
      {"tag 102", StreamBuilder().word(1).word(102).bytes(), "Unknown chunk type '102'"},
      {"channel 'depth'", StreamBuilder().word(1).word(100).text("depth").bytes(), "Unknown channel name 'depth'"},
      {"more layers than bytes",
       StreamBuilder().word(1).word(100).text("layers").word(3).text("").image(0, 0, 0).bytes(),
       "3 layers do not fit in the 16 bytes left in the stream."},
      {"no end tag", StreamBuilder().word(1).bytes(), "Read of 4 bytes with only 0 left in the stream."},
      {"a name longer than the rest", StreamBuilder().word(1).word(100).word(50).bytes(),
       "String length 50 exceeds the 0 bytes left in the stream."},
      {"an image larger than the rest",
       StreamBuilder().word(1).word(100).text("layers").word(1).text("x").word(1).word(2).word(2).bytes(),
       "An image of 2 x 2 pixels does not fit in the 0 bytes left in the stream."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LayeredImage image;
    EXPECT_EQ(readError(c.bytes, image), c.message);
  }
}

TEST(LayeredImageStreamTest, EveryTruncationIsRefused) {
  LayeredImage image;
  image.setNumLayers(1);
  image.getLayer(0).name.assign("key");
  image.getLayer(0).image.resize(1, 1);
  image.getLayer(0).image.zero();
  image.getAlpha().reshape(1, 1, 1);
  MemoryOutStream out;
  writeLayeredImage(image, out);
  // The bound excludes the full length, so the longest prefix lacks just the last byte of the end
  // tag and must be refused as well.
  for (size_t length = 0; length < out.bytes().size(); ++length) {
    SCOPED_TRACE(length);
    const std::vector<unsigned char> prefix(out.bytes().begin(), out.bytes().begin() + length);
    LayeredImage read;
    EXPECT_NE(readError(prefix, read), "(no exception)");
  }
}
