#include "sdk/image/GaussianBlur.h"

#include <algorithm>
#include <cmath>

#include "sdk/image/Image.h"
#include "utils/TaskManager.h"

namespace {

// The window of output position p covers input positions p - radius .. p + radius, wrapped into [0, size). Since
// the radius is below the size, the window is at most three contiguous runs: the part wrapped from the far end,
// the inside part and the part wrapped from the start, summed in that order (the order of the taps).
// gather(sum, tap, position) adds tap x input(position) to sum.
template <class Gather>
void sumWindow(int64_t p, int64_t size, const float* taps, int32_t radius, float sum[3], Gather gather) {
  const int64_t first = p - radius;
  const int64_t last = p + radius;
  int64_t t = 0;
  for (int64_t q = first; q < 0; ++q, ++t) gather(sum, taps[t], q + size);
  for (int64_t q = std::max<int64_t>(first, 0); q <= std::min(last, size - 1); ++q, ++t) gather(sum, taps[t], q);
  for (int64_t q = std::max(first, size); q <= last; ++q, ++t) gather(sum, taps[t], q - size);
}

template <class Task>
void dispatchBlurTasks(Zorvan::TaskManager& taskManager, BlurJob& job, int32_t firstRow, int32_t endRow) {
  if (firstRow >= endRow) return;
  const int64_t rows = int64_t{endRow} - firstRow;
  const int64_t n = std::min<int64_t>(static_cast<int64_t>(taskManager.getNumThreads()), rows);
  if (n == 0) return;
  const int64_t chunk = rows / n + (rows % n != 0 ? 1 : 0);
  for (int64_t k = 0; k < n; ++k) {
    const int64_t begin = firstRow + k * chunk;
    const int64_t end = std::min<int64_t>(firstRow + (k + 1) * chunk, endRow);
    if (begin >= end) continue;
    taskManager.addTask(new Task(&job, static_cast<int32_t>(begin), static_cast<int32_t>(end)));
  }
  taskManager.waitForTasksToComplete();
}

}  // namespace

float blurSigmaFor(size_t width, size_t height) { return 0.01f * static_cast<float>(std::max(width, height)); }

BlurKernel makeBlurKernel(float sigma, size_t width, size_t height) {
  const double s = sigma;
  // 1e-5 is the float constant widened, as the radius has always been computed.
  const double formula = std::sqrt(-2.0 * s * s * std::log(s * 2.5066282746310002 * static_cast<double>(1e-5f)));
  BlurKernel kernel;
  if (std::isnan(formula) || static_cast<int64_t>(formula) <= 0) {
    kernel.radius = 1;
  } else {
    const int64_t limit = std::min(static_cast<int64_t>(width) - 1, static_cast<int64_t>(height) - 1);
    kernel.radius = static_cast<int32_t>(std::max<int64_t>(0, std::min(static_cast<int64_t>(formula), limit)));
  }
  const int32_t numTaps = 2 * kernel.radius + 1;
  kernel.taps.resize(numTaps);
  const double inverseSigma = 1.0 / s;
  for (int32_t i = 0; i < numTaps; ++i) {
    const float d = static_cast<float>(i) - static_cast<float>(kernel.radius);
    const double dd = d;
    float w =
        static_cast<float>(std::exp(-0.5 * dd * dd * inverseSigma * inverseSigma) * inverseSigma * 0.3989422804014327);
    if (w < 1e-12f) w = 0.0f;
    kernel.taps[i] = w;
  }
  // The pairwise sum is the square of the taps' sum, so scaling by its inverse root makes them sum to 1.
  float pairSum = 0.0f;
  for (float a : kernel.taps)
    for (float b : kernel.taps) pairSum += a * b;
  const double normaliser = std::sqrt(static_cast<double>(1.0f / pairSum));
  for (float& tap : kernel.taps) tap = static_cast<float>(tap * normaliser);
  return kernel;
}

void gaussianBlur(const Image& source, Image& destination, Zorvan::TaskManager& taskManager, float sigma) {
  const BlurKernel kernel = makeBlurKernel(sigma, source.getWidth(), source.getHeight());
  Image temporary(source.getWidth(), source.getHeight());
  BlurJob job{&temporary, &source, &destination, kernel.taps.data(), kernel.radius};
  const int32_t height = static_cast<int32_t>(source.getHeight());
  dispatchXBlurTasks(taskManager, job, 0, height);
  dispatchYBlurTasks(taskManager, job, 0, height);
}

void dispatchXBlurTasks(Zorvan::TaskManager& taskManager, BlurJob& job, int32_t firstRow, int32_t endRow) {
  dispatchBlurTasks<XBlurTask>(taskManager, job, firstRow, endRow);
}

void dispatchYBlurTasks(Zorvan::TaskManager& taskManager, BlurJob& job, int32_t firstRow, int32_t endRow) {
  dispatchBlurTasks<YBlurTask>(taskManager, job, firstRow, endRow);
}

void XBlurTask::run(size_t) {
  const Image& source = *job_->source;
  Image& temporary = *job_->temporary;
  const int64_t width = static_cast<int64_t>(source.getWidth());
  for (int32_t y = firstRow_; y < endRow_; ++y) {
    const float* row = source.getPixel(0, y);
    for (int64_t x = 0; x < width; ++x) {
      float sum[3] = {0.0f, 0.0f, 0.0f};
      sumWindow(x, width, job_->taps, job_->radius, sum, [row](float* s, float tap, int64_t q) {
        const float* pixel = row + q * 3;
        s[0] += tap * pixel[0];
        s[1] += tap * pixel[1];
        s[2] += tap * pixel[2];
      });
      float* out = temporary.getPixel(x, y);
      out[0] = sum[0];
      out[1] = sum[1];
      out[2] = sum[2];
    }
  }
}

// Whole rows are accumulated tap by tap, in tap order, so each pixel sees the same sums as a per-pixel window
// while the rows are read front to back.
void YBlurTask::run(size_t) {
  const Image& temporary = *job_->temporary;
  Image& destination = *job_->destination;
  const int64_t rowFloats = static_cast<int64_t>(temporary.getWidth()) * 3;
  const int64_t height = static_cast<int64_t>(temporary.getHeight());
  const int32_t radius = job_->radius;
  for (int32_t y = firstRow_; y < endRow_; ++y) {
    float* out = destination.getPixel(0, y);
    std::fill(out, out + rowFloats, 0.0f);
    for (int32_t t = 0; t <= 2 * radius; ++t) {
      int64_t q = int64_t{y} - radius + t;
      if (q < 0)
        q += height;
      else if (q >= height)
        q -= height;
      const float tap = job_->taps[t];
      const float* in = temporary.getPixel(0, q);
      for (int64_t i = 0; i < rowFloats; ++i) out[i] += tap * in[i];
    }
  }
}
