/*
 * Checks the three-component float image: storage and copies, bilinear sampling, statistics,
 * arithmetic, clipped pasting, byte bitmap conversion, scaling and streaming. Many tests start
 * from an indexed image whose pixels encode their own position, so a pixel that lands in the wrong
 * place shows up by value. Argument errors arrive as ImageExcep and stream errors as
 * Zorvan::Exception, and the tests for both also confirm that the target kept its old contents.
 * Expected values are often computed in the same float steps as the image uses, because several
 * comparisons are exact.
 */
#include "sdk/image/Image.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "sdk/image/ByteBitmap.h"
#include "sdk/image/ImageExcep.h"
#include "utils/errors/Exception.h"
#include "utils/streams/MemoryInStream.h"
#include "utils/streams/MemoryOutStream.h"

namespace {

// An image whose pixel (x, y) is (x, y, x + 10 y), so every position is recognisable.
Image makeIndexed(size_t width, size_t height) {
  Image image(width, height);
  for (size_t y = 0; y < height; ++y)
    for (size_t x = 0; x < width; ++x) image.setPixel(x, y, {float(x), float(y), float(x + 10 * y)});
  return image;
}

// Relies on rows being packed without padding, three floats to a pixel.
std::vector<float> floatsOf(const Image& image) {
  return std::vector<float>(image.getData(), image.getData() + image.getWidth() * image.getHeight() * 3);
}

// Catches ImageExcep only; another type escapes and fails the calling test. The fixed text for a
// normal return cannot equal an expected message, so a missing throw is noticed too.
std::string imageExcepOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const ImageExcep& e) {
    return e.what();
  }
  return "(no exception)";
}

}  // namespace

TEST(ImageTest, EmptyImageOwnsAlignedStorageAndReportsItsShape) {
  Image empty;
  // Even a 0 x 0 image has a non-null data pointer, so null is no test for emptiness.
  EXPECT_NE(empty.getData(), nullptr);
  EXPECT_EQ(empty.getWidth(), 0u);
  // An image not held by a Reference counts 0; the one returned by convertToImage further down
  // counts 1.
  EXPECT_EQ(empty.getRefCount(), 0);
  Image sized(5, 3);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(sized.getData()) % 64, 0u);
  EXPECT_EQ(sized.getBytesPerPixel(), 12u);
  // 5 x 3 pixels of 12 bytes each.
  EXPECT_EQ(sized.getByteSize(), 180u);
  EXPECT_FALSE(sized.queryFlag());
  EXPECT_FALSE(sized.hasAlphaChannel());
  EXPECT_TRUE(sized.extractAlphaChannel().isNull());
}

TEST(ImageTest, ResizeKeepsTheSharedBlock) {
  Image image = makeIndexed(4, 3);
  const float* before = image.getData();
  image.resize(4, 3);
  EXPECT_EQ(image.getData(), before);  // same size: same storage

  // The row length drops from 4 to 2, so kept pixels move in memory while their coordinates stay
  // the same. Only the shared 2 columns by 3 rows are compared; nothing is claimed about the
  // contents of rows 3 and 4.
  image.resize(2, 5);
  EXPECT_EQ(image.getWidth(), 2u);
  EXPECT_EQ(image.getHeight(), 5u);
  for (size_t y = 0; y < 3; ++y)
    for (size_t x = 0; x < 2; ++x)
      EXPECT_EQ(image.getPixelColour(x, y), (Colour3f{float(x), float(y), float(x + 10 * y)}));
}

TEST(ImageTest, AssignmentAndConversionCopyThePixels) {
  Image source = makeIndexed(3, 2);
  Image target;
  target = source;
  EXPECT_EQ(floatsOf(target), floatsOf(source));
  // Self-assignment has to leave the pixels intact, which a copy that first cleared its target
  // would not.
  target = target;
  EXPECT_EQ(floatsOf(target), floatsOf(source));
  Reference<Image> copy = source.convertToImage();
  EXPECT_EQ(copy->getRefCount(), 1);
  // A different address shows that the conversion copies the pixels instead of sharing them.
  EXPECT_NE(copy->getData(), source.getData());
  EXPECT_EQ(floatsOf(*copy), floatsOf(source));
}

TEST(ImageTest, BilinearLookupsAtTheEdges) {
  // A 2 x 2 image: (0,0) = 0, (1,0) = 1, (0,1) = 2, (1,1) = 3 in every component. v grows towards row 0.
  Image image(2, 2);
  // i runs along the rows: i = 3 lands at (3 % 2, 3 / 2) = (1, 1).
  for (int i = 0; i < 4; ++i) image.setPixel(i % 2, i / 2, {float(i), float(i), float(i)});
  struct Case {
    float u, v, expected;
  };
  const Case cases[] = {
      {0.0f, 0.0f, 0.0f},     // 1 - v = 1 has fraction 0: pixel (0, 0) with full weight
      {0.5f, 1.0f, 1.0f},     // fv = 0: row 0; x = 1: pixel (1, 0)
      {0.25f, 1.0f, 0.5f},    // halfway between (0, 0) and (1, 0)
      {0.75f, 1.0f, 0.5f},    // halfway between (1, 0) and (0, 0), wrapped
      {0.0f, 0.5f, 2.0f},     // fv = 0.5: row 1
      {0.0f, 0.75f, 1.0f},    // y = 0.5: halfway between rows 0 and 1
      {1.25f, 1.0f, 0.5f},    // u wraps
      {-0.75f, 1.0f, 0.5f},   // negative u: fraction -0.75 + 1
      {-1e-10f, 1.0f, 0.0f},  // fraction rounds to 1.0: held to the last column, full weight wrapped to column 0
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "u " << c.u << " v " << c.v);
    EXPECT_FLOAT_EQ(image.sampleColour(c.u, c.v).r, c.expected);
    // The scalar is the sum of the components times a float constant near one third, so the
    // expectation repeats that arithmetic.
    EXPECT_FLOAT_EQ(image.sampleScalar(c.u, c.v), c.expected * 3 * 0.33333334f);
  }
}

TEST(ImageTest, OnePixelImageSamplesItsPixelEverywhere) {
  Image image(1, 1);
  image.setPixel(0, 0, {0.25f, 0.5f, 1.0f});
  // Every neighbour wraps back to the single pixel, so whatever the weights are, the result is
  // that pixel, even for a negative coordinate.
  for (float u : {0.0f, 0.3f, 0.99f, -2.5f}) EXPECT_EQ(image.sampleColour(u, u), (Colour3f{0.25f, 0.5f, 1.0f}));
}

TEST(ImageTest, Statistics) {
  Image image(2, 1);
  image.setPixel(0, 0, {1.0f, 2.0f, 3.0f});
  image.setPixel(1, 0, {0.0f, 0.0f, 6.0f});
  // Written in float with the weights in red, green, blue order, since the luminance extremes are
  // compared exactly. lum0 is about 1.8596 and lum1 about 0.4332.
  const float lum0 = 0.2126f * 1.0f + 0.7152f * 2.0f + 0.0722f * 3.0f;
  const float lum1 = 0.0722f * 6.0f;
  // Each pixel's mean is taken in float and the means are summed in double. Both pixels add up to
  // 6, so the average is about 2.
  EXPECT_DOUBLE_EQ(image.averageValue(), (double(6.0f * 0.33333334f) + double(6.0f * 0.33333334f)) / 2);
  // The extremes are taken over single components, so the maximum is the blue 6 of the second
  // pixel, not a pixel mean.
  EXPECT_EQ(image.maxValue(), 6.0f);
  EXPECT_EQ(image.minValue(), 0.0f);
  EXPECT_EQ(image.maxLuminance(), lum0);
  EXPECT_EQ(image.minLuminance(), lum1);
  EXPECT_DOUBLE_EQ(image.averageLuminance(), (double(lum0) + double(lum1)) / 2);
  // Scales the pixels so that their average luminance becomes 1; float rounding is why the check
  // allows a tolerance.
  image.normaliseLuminance();
  EXPECT_NEAR(image.averageLuminance(), 1.0, 1e-6);

  Image empty;
  // With no pixels the averages are NaN, and the extremes keep their starting values: the lowest
  // float for a maximum, the highest for a minimum. Callers have to expect these from an empty
  // image.
  EXPECT_TRUE(std::isnan(empty.averageValue()));
  EXPECT_TRUE(std::isnan(empty.averageLuminance()));
  EXPECT_EQ(empty.maxValue(), -std::numeric_limits<float>::max());
  EXPECT_EQ(empty.minValue(), std::numeric_limits<float>::max());
  EXPECT_EQ(empty.maxLuminance(), -std::numeric_limits<float>::max());
  EXPECT_EQ(empty.minLuminance(), std::numeric_limits<float>::max());
  empty.normaliseLuminance();  // nothing to scale
}

TEST(ImageTest, ComponentArithmetic) {
  Image image(3, 1);
  image.setPixel(0, 0, {-1.0f, 0.5f, 2.0f});
  image.setPixel(1, 0, {NAN, 4.0f, 1.0f});
  image.setPixel(2, 0, {0.25f, 9.0f, 16.0f});
  Image clamped = image;
  // Only the upper side is limited, so -1 stays, while NaN becomes 1.
  clamped.clampToOne();
  EXPECT_EQ(floatsOf(clamped), (std::vector<float>{-1, 0.5f, 1, 1, 1, 1, 0.25f, 1, 1}));
  Image ranged = image;
  // Both sides are limited here: -1 rises to 0, and NaN again ends at the upper bound, 3.
  ranged.clamp(0.0f, 3.0f);
  EXPECT_EQ(floatsOf(ranged), (std::vector<float>{0, 0.5f, 2, 3, 3, 1, 0.25f, 3, 3}));
  Image powered(1, 1);
  powered.setPixel(0, 0, {4.0f, 9.0f, 16.0f});
  // The square roots 2, 3 and 4 are then doubled to 4, 6 and 8.
  powered.pow(0.5f);
  powered.scale(2.0f);
  EXPECT_EQ(powered.getPixelColour(0, 0), (Colour3f{4.0f, 6.0f, 8.0f}));
  powered.fill({1.0f, 1.0f, 1.0f});
  // Source and target are the same image, so each component must be read before it is overwritten:
  // 1 + 1 = 2.
  powered.add(powered);
  EXPECT_EQ(powered.getPixelColour(0, 0), (Colour3f{2.0f, 2.0f, 2.0f}));
}

TEST(ImageTest, ArgumentChecksThrowBeforeChangingAnything) {
  Image image = makeIndexed(4, 4);
  const std::vector<float> before = floatsOf(image);
  ByteBitmap grey(2, 2, 1, nullptr);
  ByteBitmap twoBytes(2, 2, 2, nullptr);
  struct Case {
    const char* what;
    std::function<void()> action;
    std::string message;
  };
  const Case cases[] = {
      {"add of another size", [&] { image.add(Image(4, 3)); }, "Dimensions not the same"},
      {"region into a 1-byte bitmap", [&] { image.copyRegionToBitmap(grey, 0, 0, 1, 1); }, "BytesPP != 3"},
      {"setFromBitmap of 2 bytes", [&] { image.setFromBitmap(twoBytes, 1.0f); },
       "Image bytes per pixel must be 1 or 3."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(imageExcepOf(c.action), c.message);
    // Compares every float, so a check that came after a partial change would be caught.
    EXPECT_EQ(floatsOf(image), before);
  }
  struct Region {
    int32_t x0, y0, x1, y1;
  };
  // End coordinates are exclusive. The regions fail in turn for a negative start, an end of 5
  // beyond the width of 4, no width (2 to 2), and an end row above the start row.
  for (const Region& r : {Region{-1, 0, 2, 2}, Region{0, 0, 5, 2}, Region{2, 0, 2, 2}, Region{0, 3, 4, 2}}) {
    ByteBitmap bitmap;
    EXPECT_EQ(imageExcepOf([&] { image.copyRegionToBitmap(bitmap, r.x0, r.y0, r.x1, r.y1); }),
              "Region coordinates are invalid");
    // A width of still 0 shows that the region is checked before the bitmap is resized.
    EXPECT_EQ(bitmap.getWidth(), 0u);
  }
}

TEST(ImageTest, PastingAndBlittingClipToTheTarget) {
  const Image source = makeIndexed(2, 2);
  Image target(3, 3);
  target.zero();
  target.pasteImage(source, 2, -1);  // only source (0, 1) lands, at (2, 0)
  EXPECT_EQ(target.getPixelColour(2, 0), (Colour3f{0, 1, 10}));
  EXPECT_EQ(target.getPixelColour(2, 1), (Colour3f{}));
  // Adds 2 x (0, 1, 10) to the pasted (0, 1, 10), giving (0, 3, 30); subtracting the source once
  // then leaves (0, 2, 20).
  target.addScaledImage(source, 2, -1, 2.0f);
  EXPECT_EQ(target.getPixelColour(2, 0), (Colour3f{0, 3, 30}));
  target.subImage(source, 2, -1);
  EXPECT_EQ(target.getPixelColour(2, 0), (Colour3f{0, 2, 20}));

  Image mask(1, 1);
  mask.setPixel(0, 0, {0.5f, 0.0f, 0.0f});
  // The red component of the mask is the blend weight; its zero green and blue have no effect. For
  // blue that is 20 x 0.5 + 10 x 0.5 = 15.
  target.blendColourMask(mask, 2, 0, {10.0f, 10.0f, 10.0f}, 1.0f);
  EXPECT_EQ(target.getPixelColour(2, 0), (Colour3f{5.0f, 6.0f, 15.0f}));  // half the old value + 0.5 x 10

  Image destination(3, 3);
  destination.zero();
  // The object is the source and the argument is the target, the reverse of pasteImage.
  source.blitToImage(destination, -1, 1);  // source column 1 lands in column 0, rows 1 and 2
  EXPECT_EQ(destination.getPixelColour(0, 1), (Colour3f{1, 0, 1}));
  EXPECT_EQ(destination.getPixelColour(0, 2), (Colour3f{1, 1, 11}));
  EXPECT_EQ(destination.getPixelColour(1, 1), (Colour3f{}));

  const Image big = makeIndexed(4, 4);
  Image region(4, 4);
  region.zero();
  // Column -1 does not exist in the source, yet it still takes up its place: target column 0 stays
  // black and the rest is not shifted left.
  big.blitRegionToImage(-1, 1, 2, 3, region, 0, 0);  // columns 0, 1 of rows 1, 2 land at (1, 0) .. (2, 1)
  EXPECT_EQ(region.getPixelColour(0, 0), (Colour3f{}));
  EXPECT_EQ(region.getPixelColour(1, 0), (Colour3f{0, 1, 10}));
  EXPECT_EQ(region.getPixelColour(2, 1), (Colour3f{1, 2, 21}));
}

TEST(ImageTest, BitmapConversionsClampAndTruncate) {
  Image image(5, 1);
  image.setPixel(0, 0, {-0.5f, 0.0f, 0.5f});
  image.setPixel(1, 0, {1.0f, 1.5f, NAN});
  image.setPixel(2, 0, {0.999f, 0.002f, 2.0f});
  image.setPixel(3, 0, {0.1f, 0.2f, 0.3f});
  image.setPixel(4, 0, {1.5f / 255.0f, 254.5f / 255.0f, 0.75f});
  ByteBitmap bitmap;
  image.copyToBitmap(bitmap);
  ASSERT_EQ(bitmap.getSize(), 15u);
  // Values are clamped to 0..1, multiplied by 255 and cut, not rounded: 0.5 gives 127.5 and so
  // 127, and 0.999 gives 254.7 and so 254. NaN becomes 0.
  const std::vector<int> expected = {0, 0, 127, 255, 255, 0, 254, 0, 255, 25, 51, 76, 1, 254, 191};
  EXPECT_EQ(std::vector<int>(bitmap.getData(), bitmap.getData() + 15), expected);

  ByteBitmap rgba(1, 1, 4, nullptr);
  // Marks the fourth byte, to show below that the copy leaves it alone.
  rgba.getData()[3] = 77;
  // Columns 1 and 2 are copied, which widens the bitmap to 2 but keeps its 4 bytes per pixel. The
  // 77 survives in the first pixel, and the fourth byte of the added pixel is 0.
  image.copyRegionToBitmap(rgba, 1, 0, 3, 1);
  EXPECT_EQ(rgba.getWidth(), 2u);
  EXPECT_EQ(rgba.getBytesPerPixel(), 4u);
  EXPECT_EQ(std::vector<int>(rgba.getData(), rgba.getData() + 8), (std::vector<int>{255, 255, 0, 77, 254, 0, 255, 0}));

  const unsigned char grey[] = {0, 255};
  ByteBitmap greyBitmap(2, 1, 1, grey);
  Image fromGrey;
  // The exponent 2.2 leaves 0 and 1 unchanged, so bytes 0 and 255 have exact expectations; the
  // single grey byte fills all three components.
  fromGrey.setFromBitmap(greyBitmap, 2.2f);
  EXPECT_EQ(fromGrey.getPixelColour(0, 0), (Colour3f{}));
  EXPECT_FLOAT_EQ(fromGrey.getPixelColour(1, 0).g, 1.0f);
  const unsigned char rgb[] = {51, 102, 255};
  ByteBitmap rgbBitmap(1, 1, 3, rgb);
  // With exponent 1 the result is just byte / 255: 51 gives 0.2 and 102 gives 0.4. The reused
  // image also has to shrink from two pixels to one.
  fromGrey.setFromBitmap(rgbBitmap, 1.0f);
  EXPECT_EQ(fromGrey.getWidth(), 1u);
  EXPECT_FLOAT_EQ(fromGrey.getPixelColour(0, 0).r, 0.2f);
  EXPECT_FLOAT_EQ(fromGrey.getPixelColour(0, 0).g, 0.4f);
}

TEST(ImageTest, DownsamplingFourByFourGivesClampedBlockMeans) {
  Image image(4, 4);
  const float values[4][4] = {
      {0.0f, 0.2f, 1.0f, 3.0f}, {0.2f, 0.6f, 1.0f, 1.0f}, {-1.0f, -1.0f, 0.4f, 0.4f}, {-1.0f, 0.6f, 0.4f, 0.0f}};
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) image.setPixel(x, y, {values[y][x], values[y][x] * 0.5f, 0.25f});
  // Each 2 x 2 block is averaged first and clamped afterwards. The lower left block shows the
  // order: -1, -1, -1 and 0.6 average to -0.6, hence 0, whereas clamping first would give 0.15.
  image.downsample(2);
  ASSERT_EQ(image.getWidth(), 2u);
  ASSERT_EQ(image.getHeight(), 2u);
  EXPECT_FLOAT_EQ(image.getPixelColour(0, 0).r, 0.25f);  // (0 + 0.2 + 0.2 + 0.6) / 4
  EXPECT_FLOAT_EQ(image.getPixelColour(1, 0).r, 1.0f);   // mean 1.5, clamped to 1
  EXPECT_FLOAT_EQ(image.getPixelColour(0, 1).r, 0.0f);   // mean -0.6, clamped to 0
  EXPECT_FLOAT_EQ(image.getPixelColour(1, 1).r, 0.3f);
  EXPECT_FLOAT_EQ(image.getPixelColour(1, 0).g, 0.75f);
  EXPECT_FLOAT_EQ(image.getPixelColour(1, 1).b, 0.25f);
  EXPECT_EQ(imageExcepOf([&] { image.downsample(0); }), "Downsampling factor must be at least 1");
}

TEST(ImageTest, ResizeToImageKeepsTheAspectAndSamplesBilinearly) {
  const Image wide = makeIndexed(8, 4);
  bool resized = false;
  // The argument limits the longer side: 8 x 4 becomes 4 x 2.
  Reference<Image> half = wide.resizeToImage(4, resized);
  EXPECT_TRUE(resized);
  ASSERT_EQ(half->getWidth(), 4u);
  ASSERT_EQ(half->getHeight(), 2u);
  // Pixel (j, i) samples u = j / 4 and v = (1 - i) / 2, so 1 - v is 1/2 for row 0 (source row 2) and 1, whose
  // fraction is 0, for row 1 (source row 0); columns land on x = 2 j.
  EXPECT_EQ(half->getPixelColour(1, 1), wide.getPixelColour(2, 0));
  EXPECT_EQ(half->getPixelColour(3, 0), wide.getPixelColour(6, 2));
  // Here the height is the longer side, so 6 becomes 3 and the width is halved with it, from 2 to
  // 1.
  Reference<Image> tall = makeIndexed(2, 6).resizeToImage(3, resized);
  EXPECT_EQ(tall->getWidth(), 1u);
  EXPECT_EQ(tall->getHeight(), 3u);
}

TEST(ImageTest, StreamRoundTripAndRefusals) {
  const Image image = makeIndexed(3, 2);
  MemoryOutStream out;
  image.writeToStream(out);
  // Three header words (version, width, height) take 12 bytes, and six pixels of 12 bytes take 72.
  EXPECT_EQ(out.bytes().size(), 12u + 72u);
  MemoryInStream in(out.bytes());
  Image read;
  read.readFromStream(in);
  EXPECT_EQ(floatsOf(read), floatsOf(image));
  // The read stops exactly at the end of the image, which matters when more data follows in the
  // same stream.
  EXPECT_EQ(in.bytesRemaining(), 0u);

  struct Case {
    const char* what;
    std::vector<uint32_t> words;
    std::string message;
  };
  // The second case needs 2 x 12 = 24 bytes and has 12. In the third the true byte count does not
  // fit in 64 bits, so the refusal cannot depend on a wrapped product.
  const Case cases[] = {
      {"version 2", {2, 1, 1}, "Unknown version 2, expected 1."},
      {"more pixels than bytes",
       {1, 2, 1, 0, 0, 0},
       "An image of 2 x 1 pixels does not fit in the 12 bytes left in the stream."},
      {"a size whose byte count wraps",
       {1, 0xFFFFFFFF, 0xFFFFFFFF},
       "An image of 4294967295 x 4294967295 pixels does not fit in the 0 bytes left in the stream."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Its single pixel is (0, 0, 0), which is why the unchanged target is compared with a default
    // colour.
    Image target = makeIndexed(1, 1);
    MemoryInStream words(c.words.data(), c.words.size() * 4);
    std::string message;
    try {
      target.readFromStream(words);
    } catch (const Zorvan::Exception& e) {
      message = e.what();
    }
    EXPECT_EQ(message, c.message);
    EXPECT_EQ(target.getWidth(), 1u);
    EXPECT_EQ(target.getPixelColour(0, 0), (Colour3f{}));
  }
}
