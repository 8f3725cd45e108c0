/*
 * Shrinks a float image by moving one precomputed square of filter weights over the source in
 * steps of the factor. The weights depend only on the filter and the factor, so they are worked
 * out once and reused for each output pixel. The destination must not be the source, because it is
 * resized before any source pixel is read.
 */
#include "sdk/image/Downsampling.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "sdk/image/FilterFunction.h"
#include "sdk/image/Image.h"
#include "sdk/image/ImageExcep.h"
#include "utils/memory/AlignedAllocation.h"

namespace {

// The N x N weights of one output pixel, in 64-byte aligned storage.
class WeightTable {
 public:
  WeightTable(int32_t n)
      : weights_(static_cast<float*>(alignedMalloc(uint64_t(n) * uint64_t(n) * sizeof(float), 64))) {}
  ~WeightTable() { alignedFree(weights_); }
  WeightTable(const WeightTable&) = delete;
  WeightTable& operator=(const WeightTable&) = delete;
  float& operator[](size_t index) { return weights_[index]; }

 private:
  float* weights_;
};

}  // namespace

void downsampleImage(int32_t factor, int32_t border, const FilterFunction& filter, const Image& source,
                     Image& destination, float maximum) {
  // A factor of 0 would divide by zero, a negative one would make negative sizes.
  if (factor < 1) throw ImageExcep("Downsampling factor must be at least 1");
  const int64_t margin = 2 * int64_t{border};
  // Sizes are compared as signed numbers, so an image narrower than its two borders gives 0.
  // Leftover pixels are dropped: size 10, border 1 and factor 3 give 8 / 3 = 2.
  const auto shrink = [factor, margin](size_t size) {
    return static_cast<int64_t>(size) > margin ? static_cast<size_t>((static_cast<int64_t>(size) - margin) / factor)
                                               : 0;
  };
  const size_t outWidth = shrink(source.getWidth());
  const size_t outHeight = shrink(source.getHeight());
  destination.resize(outWidth, outHeight);

  const double radius = filter.getSupportRadius();
  const double scaledRadius = radius * factor;
  const int32_t n = static_cast<int32_t>(std::ceil(2.0 * scaledRadius));
  WeightTable weights(n);
  // The 0.5 measures from pixel centres. A box filter with factor 2 has n = 2 and four weights of
  // 1/4.
  for (int32_t y = 0; y < n; ++y)
    for (int32_t x = 0; x < n; ++x)
      weights[y * n + x] =
          static_cast<float>(filter.eval(std::abs(x + 0.5 - scaledRadius) / factor) *
                             filter.eval(std::abs(y + 0.5 - scaledRadius) / factor) / (double(factor) * factor));

  // The first source pixel under output pixel 0: without a border, radius 1 and factor 2 give -1,
  // and n = 4 then covers -1 to 2.
  const int64_t start = static_cast<int64_t>(std::floor((0.5 - radius) * factor)) + border;
  const int64_t sourceWidth = static_cast<int64_t>(source.getWidth());
  const int64_t sourceHeight = static_cast<int64_t>(source.getHeight());
  for (size_t j = 0; j < outHeight; ++j)
    for (size_t i = 0; i < outWidth; ++i) {
      const int64_t x0 = start + static_cast<int64_t>(i) * factor;
      const int64_t y0 = start + static_cast<int64_t>(j) * factor;
      float sum[3] = {0.0f, 0.0f, 0.0f};
      // Window pixels beyond the edge add nothing, and the other weights are not rescaled.
      for (int64_t yy = std::max<int64_t>(y0, 0); yy < std::min(y0 + n, sourceHeight); ++yy)
        for (int64_t xx = std::max<int64_t>(x0, 0); xx < std::min(x0 + n, sourceWidth); ++xx) {
          const float weight = weights[(yy - y0) * n + (xx - x0)];
          const float* pixel = source.getPixel(xx, yy);
          for (int c = 0; c < 3; ++c) sum[c] += weight * pixel[c];
        }
      float* out = destination.getPixel(i, j);
      // A NaN sum fails both comparisons and comes out as maximum.
      for (int c = 0; c < 3; ++c) out[c] = sum[c] < 0.0f ? 0.0f : std::min(maximum, sum[c]);
    }
}
