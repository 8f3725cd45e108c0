/*
 * Checks the float image map with a free number of channels: its storage, its lookups and its
 * stream format. A map starts with a shape but no floats, and resizeData or reshape supplies them,
 * so many checks turn on the difference between a shaped map and a filled one. Most lookups run on
 * an indexed map whose values spell out column, row and channel, which lets an expected number be
 * worked out by hand. The stream tests write to memory, read back, and then confirm that refused
 * input leaves the target as it was.
 */
#include "sdk/image/ImageMap.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "sdk/image/Image.h"
#include "utils/threads/TaskManager.h"
#include "utils/errors/Exception.h"
#include "utils/streams/MemoryInStream.h"
#include "utils/streams/MemoryOutStream.h"

namespace {

// Channel c of pixel (x, y) holds 100 x + 10 y + c.
Reference<ImageMap> makeIndexedMap(uint32_t width, uint32_t height, uint32_t channels) {
  // The constructor only records the shape, so the floats must be allocated before the loops write
  // through getData().
  Reference<ImageMap> map(new ImageMap(width, height, channels));
  // Widening the first factor makes the whole product 64-bit.
  map->resizeData(uint64_t{width} * height * channels);
  for (uint32_t y = 0; y < height; ++y)
    for (uint32_t x = 0; x < width; ++x)
      for (uint32_t c = 0; c < channels; ++c)
        map->getData()[(x + y * width) * channels + c] = 100.0f * x + 10.0f * y + c;
  return map;
}

}  // namespace

TEST(ImageMapTest, NewMapHoldsItsShapeAndTheGammaFieldButNoData) {
  ImageMap empty;
  EXPECT_EQ(empty.getDataSize(), 0u);
  EXPECT_EQ(empty.getData(), nullptr);
  EXPECT_EQ(empty.getGamma(), 2.2f);
  ImageMap map(3, 2, 2);
  EXPECT_EQ(map.getWidth(), 3u);
  EXPECT_EQ(map.getHeight(), 2u);
  EXPECT_EQ(map.getNumChannels(), 2u);
  EXPECT_EQ(map.getDataSize(), 0u);
  EXPECT_EQ(map.getDataCapacity(), 0u);
  EXPECT_EQ(map.getData(), nullptr);
  EXPECT_EQ(map.getGamma(), 2.2f);
  // Two channels of 4-byte floats.
  EXPECT_EQ(map.getBytesPerPixel(), 8u);

  // Sized by whoever fills it: zeros in 16-byte aligned storage.
  map.reshape(3, 2, 2);
  EXPECT_EQ(map.getDataSize(), 12u);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(map.getData()) % 16, 0u);
  EXPECT_EQ(std::vector<float>(map.getData(), map.getData() + 12), std::vector<float>(12, 0.0f));
}

TEST(ImageMapTest, MapNotYetFilledReadsAsZeros) {
  Zorvan::TaskManager manager(2);
  // No storage is ever given to this map, so each reader below has to cope with a null data
  // pointer.
  const ImageMap map(3, 2, 4);
  EXPECT_EQ(map.getPixelColour(2, 1), Colour3f());
  EXPECT_EQ(map.sampleColour(0.5f, 0.5f), Colour3f());
  EXPECT_EQ(map.sampleScalar(0.5f, 0.5f), 0.0f);
  EXPECT_EQ(map.convertToImage()->getPixelColour(2, 1), Colour3f());
  EXPECT_EQ(map.getBlurredImage(manager)->getPixelColour(2, 1), Colour3f());
  Reference<Map2D> alpha = map.extractAlphaChannel();
  EXPECT_EQ(alpha->getPixelColour(2, 1), Colour3f());

  MemoryOutStream out;
  // Even without storage the full 3 x 2 x 4 = 24 floats are written, which is why the map read
  // back has data.
  writeImageMap(map, out);
  MemoryInStream in(out.bytes());
  ImageMap read;
  readImageMap(in, read);
  EXPECT_EQ(read.getDataSize(), 24u);
  EXPECT_EQ(std::vector<float>(read.getData(), read.getData() + 24), std::vector<float>(24, 0.0f));
}

TEST(ImageMapTest, DataGrowsByHalfItsCapacityAndZeroesNewFloats) {
  ImageMap map(2, 2, 1);
  map.resizeData(4);
  map.getData()[3] = 7.0f;
  map.resizeData(5);
  EXPECT_EQ(map.getDataCapacity(), 6u);  // 4 + 4 / 2
  EXPECT_EQ(map.getData()[3], 7.0f);
  EXPECT_EQ(map.getData()[4], 0.0f);
  // Half as much again would be 6 + 3 = 9, less than the 20 asked for, so the capacity becomes
  // exactly 20.
  map.resizeData(20);
  EXPECT_EQ(map.getDataCapacity(), 20u);
  const float* storage = map.getData();
  // Shrinking keeps both the block and its old contents.
  map.resizeData(2);
  EXPECT_EQ(map.getData(), storage);
  // Growing within the capacity must zero the floats it brings back, or index 3 would still show
  // the 7 stored earlier.
  map.resizeData(4);
  EXPECT_EQ(map.getData()[3], 0.0f);
}

TEST(ImageMapTest, PixelColoursByChannelCount) {
  struct Case {
    uint32_t channels;
    Colour3f expected;  // pixel (1, 1)
    bool alpha;
  };
  // One or two channels give a grey from channel 0, three or four give a colour, and even counts
  // have alpha. With two channels the 111 in channel 1 therefore stays out of the colour.
  const Case cases[] = {
      {1, {110, 110, 110}, false},
      {2, {110, 110, 110}, true},
      {3, {110, 111, 112}, false},
      {4, {110, 111, 112}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.channels);
    const Reference<ImageMap> mapHold = makeIndexedMap(2, 2, c.channels);
    const ImageMap& map = *mapHold;
    EXPECT_EQ(map.getPixelColour(1, 1), c.expected);
    EXPECT_EQ(map.hasAlphaChannel(), c.alpha);
    EXPECT_EQ(map.convertToImage()->getPixelColour(1, 1), c.expected);
    // The last channel comes out whether or not the map counts as having alpha.
    Reference<Map2D> alpha = map.extractAlphaChannel();
    // Channel c of pixel (1, 1) is 110 + c, so four channels give 113 here.
    EXPECT_EQ(alpha->getPixelColour(1, 1).r, 110.0f + (c.channels - 1));
    EXPECT_EQ(alpha->getBytesPerPixel(), 4u);
  }
}

TEST(ImageMapTest, BilinearLookupsAtTheEdges) {
  const Reference<ImageMap> mapHold = makeIndexedMap(2, 2, 3);
  const ImageMap& map = *mapHold;
  struct Case {
    float u, v;
    Colour3f expected;
    // The first channel alone, not a mean: the last case expects 105, where the mean of its colour
    // would be 106.
    float scalar;
  };
  const Case cases[] = {
      {0.0f, 0.0f, {0, 1, 2}, 0},           // 1 - v = 1 has fraction 0: row 0
      {0.25f, 1.0f, {50, 51, 52}, 50},      // halfway between columns 0 and 1
      {0.75f, 1.0f, {50, 51, 52}, 50},      // halfway between column 1 and column 0, wrapped
      {0.0f, 0.5f, {10, 11, 12}, 10},       // row 1
      {-1e-10f, 1.0f, {0, 1, 2}, 0},        // rounds up to the width: held to the last column
      {0.5f, 0.25f, {105, 106, 107}, 105},  // x = 1, y = 1.5: halfway between rows 1 and 0
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "u " << c.u << " v " << c.v);
    EXPECT_EQ(map.sampleColour(c.u, c.v), c.expected);
    EXPECT_EQ(map.sampleScalar(c.u, c.v), c.scalar);
  }
  // Channel 1 is alpha here, so the interpolated 50 fills all three components and 51 does not
  // appear.
  EXPECT_EQ(makeIndexedMap(2, 2, 2)->sampleColour(0.25f, 1.0f), (Colour3f{50, 50, 50}));
}

TEST(ImageMapTest, StreamRoundTripAndRefusals) {
  const Reference<ImageMap> mapHold = makeIndexedMap(3, 2, 2);
  const ImageMap& map = *mapHold;
  MemoryOutStream out;
  writeImageMap(map, out);
  // Four header words (version, width, height, channels) take 16 bytes, and 3 x 2 x 2 floats take
  // 48.
  EXPECT_EQ(out.bytes().size(), 16u + 48u);
  MemoryInStream in(out.bytes());
  ImageMap read(1, 1, 1);
  readImageMap(in, read);
  EXPECT_EQ(read.getWidth(), 3u);
  EXPECT_EQ(read.getNumChannels(), 2u);
  EXPECT_EQ(std::vector<float>(read.getData(), read.getData() + 12),
            std::vector<float>(map.getData(), map.getData() + 12));

  struct Case {
    std::vector<uint32_t> words;
    std::string message;
  };
  // The second case declares 4 floats, 16 bytes, but has only 12 left. In the third the byte count
  // exceeds 64 bits, so a wrapped product must not pass the size check.
  const Case cases[] = {
      {{3, 1, 1, 1, 0}, "Unknown version 3, expected 1."},
      {{1, 2, 2, 1, 0, 0, 0}, "A map of 2 x 2 x 1 floats does not fit in the 12 bytes left in the stream."},
      {{1, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF},
       "A map of 4294967295 x 4294967295 x 4294967295 floats does not fit in the 0 bytes left in the stream."},
  };
  for (const Case& c : cases) {
    ImageMap target(1, 1, 1);
    // Gives the target one float; the constructor alone would leave the data size at 0, and the
    // last check could not tell whether the data survived.
    target.reshape(1, 1, 1);
    MemoryInStream words(c.words.data(), c.words.size() * 4);
    // Stays empty when nothing is thrown, so a missing exception fails the comparison.
    std::string message;
    try {
      readImageMap(words, target);
    } catch (const Zorvan::Exception& e) {
      message = e.what();
    }
    EXPECT_EQ(message, c.message);
    EXPECT_EQ(target.getWidth(), 1u);
    EXPECT_EQ(target.getDataSize(), 1u);
  }
}
