/*
 * Checks the Gaussian blur bit for bit against a slow blur written out pixel by pixel. The kernel
 * is tested first on its own: its radius, symmetry and sum. The reference then uses that same
 * kernel, so a mismatch there points at the blur passes and not at the taps. Further tests vary
 * the number of worker threads, blur in place, and make allocations fail one after another.
 */
#include "sdk/image/GaussianBlur.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <numeric>
#include <vector>

#include "sdk/image/Image.h"
#include "sdk/image/ImageMap.h"
#include "tests/support/FailingAllocation.h"
#include "utils/threads/TaskManager.h"

namespace {

// Deterministic, uneven content.
Image makeNoise(size_t width, size_t height) {
  // Unsigned arithmetic wraps at 2^32, so the sequence is the same on every run. The shift keeps
  // 24 bits, which a float holds exactly, and the division brings them into the range from 0 up to
  // but not including 1. The first state is 87628868, which gives 342300 / 16777216, about 0.0204.
  Image image(width, height);
  uint32_t state = 12345;
  for (size_t i = 0; i < width * height * 3; ++i) {
    state = state * 1664525u + 1013904223u;
    image.getData()[i] = float(state >> 8) / float(1 << 24);
  }
  return image;
}

// The blur written out per pixel with wrapped indices, the same tap order.
Image referenceBlur(const Image& source, const BlurKernel& kernel) {
  // Signed 64-bit values, because x - r + t goes below zero near the left and top edges.
  const int64_t w = source.getWidth(), h = source.getHeight(), r = kernel.radius;
  Image temporary(w, h), result(w, h);
  for (int64_t y = 0; y < h; ++y)
    for (int64_t x = 0; x < w; ++x)
      for (int c = 0; c < 3; ++c) {
        float sum = 0.0f;
        // The remainder of a negative number is negative in C++, so the width is added before a
        // second remainder. With x = 0, r = 4, t = 0 and w = 100, -4 becomes 96. The taps are
        // added from t = 0 upwards, as float sums depend on the order and the comparison is exact.
        for (int64_t t = 0; t <= 2 * r; ++t) sum += kernel.taps[t] * source.getPixel(((x - r + t) % w + w) % w, y)[c];
        temporary.getPixel(x, y)[c] = sum;
      }
  for (int64_t y = 0; y < h; ++y)
    for (int64_t x = 0; x < w; ++x)
      for (int c = 0; c < 3; ++c) {
        float sum = 0.0f;
        // The second pass reads the finished first pass, wrapping over the height in the same way.
        for (int64_t t = 0; t <= 2 * r; ++t)
          sum += kernel.taps[t] * temporary.getPixel(x, ((y - r + t) % h + h) % h)[c];
        result.getPixel(x, y)[c] = sum;
      }
  return result;
}

// The sizes are compared first, so memcmp does not run past the smaller image. Comparing bytes
// allows no rounding difference and even tells 0 from -0.
bool sameBits(const Image& a, const Image& b) {
  return a.getWidth() == b.getWidth() && a.getHeight() == b.getHeight() &&
         std::memcmp(a.getData(), b.getData(), a.getByteSize()) == 0;
}

}  // namespace

TEST(GaussianBlurTest, RadiusAndTapsFollowSigmaAndImageSize) {
  struct Case {
    float sigma;
    size_t width, height;
    int32_t radius;
  };
  const Case cases[] = {
      {1.0f, 100, 40, 4},      // getBlurredImage of 100 x 40
      {10.0f, 1000, 800, 40},  // getBlurredImage of 1000 x 800
      {0.1f, 100, 100, 1},     // the formula gives 0: three taps
      {1e5f, 100, 100, 1},     // no real root: three taps
      {10.0f, 30, 20, 19},     // held to the smaller side - 1
      {10.0f, 1, 50, 0},       // a 1-pixel side: one tap
      {2.5f, 64, 64, 10},      // 10.9987 truncates to 10
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "sigma " << c.sigma);
    const BlurKernel kernel = makeBlurKernel(c.sigma, c.width, c.height);
    EXPECT_EQ(kernel.radius, c.radius);
    ASSERT_EQ(kernel.taps.size(), size_t(2 * c.radius + 1));
    EXPECT_NEAR(std::accumulate(kernel.taps.begin(), kernel.taps.end(), 0.0), 1.0, 1e-5);
    // Mirrored taps must be exactly equal, not merely close.
    for (size_t i = 0; i < kernel.taps.size(); ++i) EXPECT_EQ(kernel.taps[i], kernel.taps[kernel.taps.size() - 1 - i]);
  }
  EXPECT_EQ(makeBlurKernel(10.0f, 1, 50).taps, std::vector<float>{1.0f});
  // Sigma follows the larger side, whichever it is: 100 gives 1 and 1000 gives 10.
  EXPECT_EQ(blurSigmaFor(100, 40), 1.0f);
  EXPECT_EQ(blurSigmaFor(800, 1000), 10.0f);
}

TEST(GaussianBlurTest, SigmaOneTapsAreTheNormalisedGaussian) {
  const BlurKernel kernel = makeBlurKernel(1.0f, 100, 40);
  double sum = 0.0;
  for (int d = -4; d <= 4; ++d) sum += std::exp(-0.5 * d * d);
  // Radius 4 gives nine taps, so distance d sits at index d + 4 and the centre at index 4.
  for (int d = -4; d <= 4; ++d) EXPECT_NEAR(kernel.taps[d + 4], std::exp(-0.5 * d * d) / sum, 1e-6) << d;
}

TEST(GaussianBlurTest, MatchesThePerPixelSumsWithEveryThreadCount) {
  struct Case {
    size_t width, height;
    float sigma;
  };
  // A small image; rows wider than the runs and the column strips the passes work in, with a window shorter and
  // longer than the image is high.
  const Case cases[] = {{37, 23, 3.0f}, {600, 31, 4.0f}, {700, 9, 1.5f}};
  for (const Case& c : cases) {
    const Image source = makeNoise(c.width, c.height);
    const Image expected = referenceBlur(source, makeBlurKernel(c.sigma, c.width, c.height));
    // No workers at all: the calling thread blurs.
    for (size_t threads : {0, 1, 2, 3, 8}) {
      SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << ", " << threads << " threads");
      Zorvan::TaskManager manager(threads);
      Image result(c.width, c.height);
      gaussianBlur(source, result, manager, c.sigma);
      EXPECT_TRUE(sameBits(result, expected));
      // Source and destination are the same image here, so the result must not depend on pixels
      // already overwritten.
      Image inPlace(source);
      gaussianBlur(inPlace, inPlace, manager, c.sigma);
      EXPECT_TRUE(sameBits(inPlace, expected)) << "blurred in place";
    }
  }
}

TEST(GaussianBlurTest, OnePixelImagesAndConstantImagesKeepTheirValues) {
  Zorvan::TaskManager manager(2);
  Image single(1, 1);
  single.setPixel(0, 0, {0.25f, 0.5f, 0.75f});
  Reference<Image> blurred = single.getBlurredImage(manager);  // sigma 0.01: three taps, all wrapping onto itself
  EXPECT_NEAR(blurred->getPixelColour(0, 0).r, 0.25f, 1e-6);
  EXPECT_NEAR(blurred->getPixelColour(0, 0).b, 0.75f, 1e-6);

  Image row(9, 1);
  for (size_t x = 0; x < 9; ++x) row.setPixel(x, 0, {float(x), 0.0f, 1.0f});
  Image copied(9, 1);
  gaussianBlur(row, copied, manager, 5.0f);  // smaller side 1: radius 0, one tap of 1
  EXPECT_TRUE(sameBits(copied, row));
}

TEST(GaussianBlurTest, MapBlursItsGreyValue) {
  Zorvan::TaskManager manager(3);
  ImageMap map(12, 8, 3);
  map.resizeData(12 * 8 * 3);
  // The values repeat every 7 entries while a pixel has 3, so the channels of a pixel differ and
  // their mean changes along the row.
  for (uint64_t i = 0; i < map.getDataSize(); ++i) map.getData()[i] = float(i % 7);
  Reference<Image> blurred = map.getBlurredImage(manager);
  Image grey(12, 8);
  for (size_t y = 0; y < 8; ++y)
    for (size_t x = 0; x < 12; ++x) {
      const float* p = map.getData() + (x + y * 12) * 3;
      // The grey value is summed first and then multiplied by this constant. Dividing by 3 could
      // differ in the last bit, which the exact comparison below would report.
      const float v = (p[0] + p[1] + p[2]) * 0.33333334f;
      grey.setPixel(x, y, {v, v, v});
    }
  EXPECT_TRUE(sameBits(*blurred, referenceBlur(grey, makeBlurKernel(blurSigmaFor(12, 8), 12, 8))));
}

TEST(GaussianBlurTest, RunningOutOfMemoryIsThrownBeforeAnyPixelIsWritten) {
  // Every allocation of the blur fails in turn, the first one up to the one after the last.
  Zorvan::TaskManager manager(4);
  const Image source = makeNoise(64, 40);
  const Image expected = referenceBlur(source, makeBlurKernel(2.0f, 64, 40));
  bool fired = true;
  // The counter is how many allocations succeed before one fails. If a blur needed three, rounds
  // 0, 1 and 2 would throw, and round 3 would complete, leave fired false and end the loop.
  for (long succeeding = 0; fired; ++succeeding) {
    SCOPED_TRACE(testing::Message() << "allocation " << succeeding << " fails");
    Image inPlace(source);
    Image destination(64, 40);
    destination.zero();
    bool thrown = false;
    // Armed after the images are made, so that their own allocations are not counted.
    testsupport::failAllocationAfter(succeeding);
    try {
      gaussianBlur(inPlace, inPlace, manager, 2.0f);
    } catch (const std::bad_alloc&) {
      thrown = true;
    }
    fired = testsupport::disarmAllocationFailure();
    // An armed failure that was hit must reach the caller as bad_alloc, and without one nothing
    // may be thrown.
    EXPECT_EQ(thrown, fired);
    // After a failure the image blurred in place must still be its untouched source.
    EXPECT_TRUE(sameBits(inPlace, thrown ? source : expected));
    // The separate destination is tried only in the round where the blur in place went through.
    // Should that call need more allocations and throw, the destination must still be all zero.
    if (thrown) continue;
    testsupport::failAllocationAfter(succeeding);
    try {
      gaussianBlur(source, destination, manager, 2.0f);
    } catch (const std::bad_alloc&) {
      thrown = true;
    }
    EXPECT_EQ(thrown, testsupport::disarmAllocationFailure());
    if (thrown) {
      Image zero(64, 40);
      zero.zero();
      EXPECT_TRUE(sameBits(destination, zero));
    } else {
      EXPECT_TRUE(sameBits(destination, expected));
    }
  }
}
