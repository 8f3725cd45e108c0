/*
 * Pins down how a MasterBuffer sets up, accumulates into and clears its LayeredImage, and how the
 * layer array of a LayeredImage grows. Sources for accumulation come from fillLayered, which gives
 * every component one value so that sums are easy to predict. Accumulation adds the samples to the
 * buffer and raises a separate weight, which clearing leaves alone. One test fixes byte offsets
 * inside the objects, because a renderer library reads the same memory; reordering or resizing
 * members breaks that agreement even if the rest still passes.
 */
#include "sdk/image/MasterBuffer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "utils/errors/Exception.h"

namespace {

// Turns the outcome of an action into text, so a refusal and an unexpected success can both be
// compared with the expected message.
std::string exceptionOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const Zorvan::Exception& e) {
    return e.what();
  }
  return "(no exception)";
}

bool allZero(const float* data, uint64_t count) {
  for (uint64_t i = 0; i < count; ++i)
    if (data[i] != 0.0f) return false;
  return true;
}

// A layered image of `layers` w x h layers whose every component is `value`, with an alpha map of
// alphaChannels channels (none for 0) holding `value` too.
void fillLayered(LayeredImage& image, uint64_t layers, size_t w, size_t h, float value, uint32_t alphaChannels) {
  image.setNumLayers(layers);
  for (uint64_t i = 0; i < layers; ++i) {
    image.getLayer(i).image.resize(w, h);
    image.getLayer(i).image.fill({value, value, value});
  }
  // Without alpha channels the width and height are zeroed too, which leaves an empty map and
  // gives the fill below an empty range.
  image.getAlpha().reshape(alphaChannels ? uint32_t(w) : 0, alphaChannels ? uint32_t(h) : 0, alphaChannels);
  std::fill(image.getAlpha().getData(), image.getAlpha().getData() + image.getAlpha().getDataSize(), value);
}

}  // namespace

TEST(MasterBufferTest, RenderOfSixFortyByFourEightyWithSuperSamplingTwo) {
  // The layer size is (640 + 8) * 2 = 1296 by (480 + 8) * 2 = 976, while the final image size of
  // 640 x 480 is passed and kept separately.
  const MasterBuffer buffer((640 + 8) * 2, (480 + 8) * 2, 3, 640, 480, {"sun", "", "sky"}, false);
  const LayeredImage& layers = buffer.getLayeredImage();
  ASSERT_EQ(layers.getNumLayers(), 3u);
  EXPECT_EQ(layers.getCapacity(), 3u);
  for (uint64_t i = 0; i < 3; ++i) {
    const Image& image = layers.getLayer(i).image;
    EXPECT_EQ(image.getWidth(), 1296u);
    EXPECT_EQ(image.getHeight(), 976u);
    EXPECT_TRUE(allZero(image.getData(), 1296 * 976 * 3));
  }
  EXPECT_EQ(layers.getLayer(0).name.str(), "sun");
  EXPECT_TRUE(layers.getLayer(1).name.empty());
  EXPECT_EQ(layers.getLayer(2).name.str(), "sky");
  EXPECT_FALSE(layers.hasAlpha());
  EXPECT_EQ(layers.getAlpha().getWidth(), 0u);
  EXPECT_EQ(layers.getAlpha().getGamma(), 2.2f);
  EXPECT_EQ(buffer.getImageWidth(), 640);
  EXPECT_EQ(buffer.getImageHeight(), 480);
  EXPECT_EQ(buffer.getWeight(), 0.0);
}

TEST(MasterBufferTest, SharedRecordOffsetsAndTheLayerArrayCount) {
  // No names are given for the two layers, so the constructor must accept fewer names than layers.
  MasterBuffer buffer(4, 2, 2, 2, 1, {}, true);
  const auto offsetOf = [&buffer](const void* field) {
    // Casting to char pointers makes the difference a count of bytes from the start of the buffer
    // object.
    return static_cast<const char*>(field) - reinterpret_cast<const char*>(&buffer);
  };
  EXPECT_EQ(offsetOf(&buffer.getMutex()), 16);
  EXPECT_EQ(offsetOf(&buffer.getLayeredImage()), 80);
  EXPECT_EQ(offsetOf(&buffer.getLayeredImage().getAlpha()), 104);
  // The renderer library finds the layer count of the array in the 8 bytes before the first layer.
  const ImageLayer* first = &buffer.getLayeredImage().getLayer(0);
  uint64_t count = 0;
  // The count is copied out as bytes, so no uint64_t pointer has to be formed to memory in front
  // of the first layer.
  std::memcpy(&count, reinterpret_cast<const char*>(first) - 8, 8);
  EXPECT_EQ(count, 2u);
  EXPECT_EQ(reinterpret_cast<const char*>(&buffer.getLayeredImage().getLayer(1)) - reinterpret_cast<const char*>(first),
            48);
}

TEST(MasterBufferTest, ForegroundAlphaIsAZeroedOneChannelMap) {
  MasterBuffer buffer(1296, 976, 1, 640, 480, {""}, true);
  const ImageMap& alpha = buffer.getLayeredImage().getAlpha();
  EXPECT_EQ(alpha.getWidth(), 1296u);
  EXPECT_EQ(alpha.getHeight(), 976u);
  EXPECT_EQ(alpha.getNumChannels(), 1u);
  ASSERT_EQ(alpha.getDataSize(), 1296u * 976u);
  EXPECT_TRUE(allZero(alpha.getData(), alpha.getDataSize()));
}

TEST(MasterBufferTest, ClearWeightAndAccumulate) {
  MasterBuffer buffer(3, 2, 2, 1, 1, {"a", "b"}, true);
  LayeredImage samples;
  fillLayered(samples, 2, 3, 2, 0.5f, 1);
  buffer.addWeight(1.5);
  buffer.accumulate(samples, 2.0);
  buffer.accumulate(samples, 2.0);
  // The weight is 1.5 + 2.0 + 2.0 = 5.5, yet the pixels below are 0.5 + 0.5 = 1.0: the weight
  // passed to accumulate does not scale the samples.
  EXPECT_EQ(buffer.getWeight(), 5.5);
  EXPECT_EQ(buffer.getLayeredImage().getLayer(1).image.getPixelColour(2, 1), (Colour3f{1.0f, 1.0f, 1.0f}));
  // Index 5 is the last pixel of the 3 x 2 map, 1 * 3 + 2, matching pixel (2, 1) checked in the
  // layer above.
  EXPECT_EQ(buffer.getLayeredImage().getAlpha().getData()[5], 1.0f);
  buffer.clear();
  EXPECT_TRUE(allZero(buffer.getLayeredImage().getLayer(0).image.getData(), 18));
  EXPECT_TRUE(allZero(buffer.getLayeredImage().getAlpha().getData(), 6));
  // Clearing zeroes layers and alpha but keeps the weight, so a caller that wants a fresh start
  // must deal with the weight separately.
  EXPECT_EQ(buffer.getWeight(), 5.5);
}

TEST(MasterBufferTest, AccumulationRefusesMismatchesBeforeAddingAnything) {
  struct Case {
    const char* what;
    uint64_t layers;
    size_t width;
    uint32_t alphaChannels;
    std::string message;
  };
  // Each row differs from a 2 x 2 buffer with three layers and one alpha channel. The 3-wide row
  // also gets a 3-wide alpha map from fillLayered, so its message shows that layer sizes are
  // checked before alpha sizes.
  const Case cases[] = {
      {"2 layers into 3", 2, 2, 1, "Num layers differs"},
      {"other layer size", 3, 3, 1, "Dimensions not the same"},
      {"no alpha", 3, 2, 0, "Alpha channel presence differs"},
      {"alpha of 2 channels", 3, 2, 2, "Alpha channel dimensions differ"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MasterBuffer buffer(2, 2, 3, 1, 1, {}, true);
    LayeredImage source;
    fillLayered(source, c.layers, c.width, 2, 1.0f, c.alphaChannels);
    EXPECT_EQ(exceptionOf([&] { buffer.accumulate(source, 1.0); }), c.message);
    // All layers are checked, since a refusal found midway through adding would leave the earlier
    // ones changed; 12 is 2 * 2 pixels times three components.
    for (uint64_t i = 0; i < 3; ++i) EXPECT_TRUE(allZero(buffer.getLayeredImage().getLayer(i).image.getData(), 12));
    EXPECT_TRUE(allZero(buffer.getLayeredImage().getAlpha().getData(), 4));
    EXPECT_EQ(buffer.getWeight(), 0.0);
  }
}

TEST(MasterBufferTest, LayerArrayGrowsByHalfAndKeepsLayersInUse) {
  LayeredImage image;
  fillLayered(image, 2, 1, 1, 3.0f, 0);
  image.getLayer(1).name.assign("second");
  image.setNumLayers(3);
  EXPECT_EQ(image.getCapacity(), 3u);  // max(3, 2 + 1)
  image.setNumLayers(4);
  EXPECT_EQ(image.getCapacity(), 4u);  // max(4, 3 + 1)
  image.setNumLayers(5);
  EXPECT_EQ(image.getCapacity(), 6u);  // max(5, 4 + 2)
  EXPECT_EQ(image.getLayer(1).name.str(), "second");
  EXPECT_EQ(image.getLayer(1).image.getPixelColour(0, 0), (Colour3f{3.0f, 3.0f, 3.0f}));
  EXPECT_EQ(image.getLayer(4).image.getWidth(), 0u);
  // The expected 60 bytes count 1 x 1 x 3 floats for all five layers, although the last one is 0
  // wide, so the size is not a sum over the actual layer images.
  EXPECT_EQ(getLayeredImageByteSize(image), 5u * 12u);
}
