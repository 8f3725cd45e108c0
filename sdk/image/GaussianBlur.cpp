#include "sdk/image/GaussianBlur.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "sdk/image/Image.h"
#include "utils/Task.h"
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

// Rows of one task of the horizontal pass; floats of one column strip of the vertical pass, 1 KB at most: the
// strip's window of 2 x radius + 1 rows stays in a core's own cache while it slides down the image, so each row of
// the temporary image comes from memory about once.
constexpr int64_t kRowsPerTask = 8;
constexpr int64_t kStripFloats = 256;
// The vertical pass cuts a row into a multiple of the workers' count of strips, at least this many per worker, so
// that the last round of strips keeps every worker busy; strips are whole cache lines of floats where they can be.
constexpr int64_t kTasksPerWorker = 4;
constexpr int64_t kLineFloats = 16;
// Floats of a row summed together in the horizontal pass: with their window they stay in the first-level cache.
constexpr int64_t kRunFloats = 1536;

// Four floats a vector, two vectors a step: what every x86-64 processor has, without the compiler spilling
// wider vectors it cannot hold in registers.
using Floats = float __attribute__((vector_size(16)));
constexpr int64_t kStepFloats = 2 * int64_t(sizeof(Floats) / sizeof(float));

// out[i] += tap * in[i] for i < count: each element rounded exactly as the plain loop rounds it.
void addScaled(float* __restrict out, const float* __restrict in, float tap, int64_t count) {
  const Floats taps = Floats{} + tap;
  int64_t i = 0;
  for (; i + kStepFloats <= count; i += kStepFloats) {
    Floats a[2], b[2];
    std::memcpy(a, out + i, sizeof a);
    std::memcpy(b, in + i, sizeof b);
    a[0] += taps * b[0];
    a[1] += taps * b[1];
    std::memcpy(out + i, a, sizeof a);
  }
  for (; i < count; ++i) out[i] += tap * in[i];
}

// One row along x into out. Where the window lies inside the row, runs of floats are summed tap by tap, which
// gives each float the same sums in the same order as its own window; the wrapped ends go pixel by pixel.
void blurRowAlongX(const float* row, float* out, int64_t width, const float* taps, int32_t radius) {
  const int64_t lowEnd = std::min<int64_t>(radius, width);
  const int64_t highBegin = std::max<int64_t>(width - radius, lowEnd);
  for (int64_t f = lowEnd * 3; f < highBegin * 3; f += kRunFloats) {
    const int64_t count = std::min(kRunFloats, highBegin * 3 - f);
    std::fill(out + f, out + f + count, 0.0f);
    for (int32_t t = 0; t <= 2 * radius; ++t) addScaled(out + f, row + f + 3 * (int64_t{t} - radius), taps[t], count);
  }
  const auto edge = [&](int64_t x) {
    float sum[3] = {0.0f, 0.0f, 0.0f};
    sumWindow(x, width, taps, radius, sum, [row](float* s, float tap, int64_t q) {
      const float* pixel = row + q * 3;
      s[0] += tap * pixel[0];
      s[1] += tap * pixel[1];
      s[2] += tap * pixel[2];
    });
    std::copy(sum, sum + 3, out + x * 3);
  };
  for (int64_t x = 0; x < lowEnd; ++x) edge(x);
  for (int64_t x = highBegin; x < width; ++x) edge(x);
}

// The rows [firstRow, endRow) of the source along x into the temporary image. When the two are one image, each row
// is summed into a row of its own first: its window reads the row it replaces.
class XBlurTask : public Zorvan::Task {
 public:
  XBlurTask(const BlurJob& job, int32_t firstRow, int32_t endRow) : job_(job), firstRow_(firstRow), endRow_(endRow) {}

  void run(size_t) override {
    const int64_t width = static_cast<int64_t>(job_.source->getWidth());
    const bool inPlace = job_.source == job_.temporary;
    std::vector<float> row(inPlace ? size_t(width) * 3 : 0);
    for (int32_t y = firstRow_; y < endRow_; ++y) {
      float* out = job_.temporary->getPixel(0, y);
      blurRowAlongX(job_.source->getPixel(0, y), inPlace ? row.data() : out, width, job_.taps, job_.radius);
      if (inPlace) std::copy(row.begin(), row.end(), out);
    }
  }

 private:
  const BlurJob& job_;
  int32_t firstRow_, endRow_;
};

// One column of a worker's own: the floats of a strip of every row of the temporary image.
struct ColumnScratch {
  std::unique_ptr<float[]> floats;
  int64_t size = 0;

  float* reserve(int64_t count) {
    if (size < count) {
      floats = std::make_unique_for_overwrite<float[]>(size_t(count));
      size = count;
    }
    return floats.get();
  }
};

// The floats [firstFloat, endFloat) of the rows [firstRow, endRow) along y, from the temporary image into the
// destination. The strip of every row of the temporary is copied into the worker's column first, so the temporary
// may be the destination itself: no other task reads or writes these floats. Each output row is summed tap by
// tap, in tap order, so each float sees the same sums as its own window.
class YBlurTask : public Zorvan::Task {
 public:
  YBlurTask(const BlurJob& job, std::vector<ColumnScratch>& columns, int32_t firstRow, int32_t endRow,
            int64_t firstFloat, int64_t endFloat)
      : job_(job),
        columns_(columns),
        firstRow_(firstRow),
        endRow_(endRow),
        firstFloat_(firstFloat),
        endFloat_(endFloat) {}

  void run(size_t threadIndex) override {
    const Image& temporary = *job_.temporary;
    const int64_t height = static_cast<int64_t>(temporary.getHeight());
    const int32_t radius = job_.radius;
    const int64_t count = endFloat_ - firstFloat_;
    float* column = columns_[threadIndex].reserve(height * count);
    for (int64_t q = 0; q < height; ++q) {
      const float* in = temporary.getPixel(0, q) + firstFloat_;
      std::copy(in, in + count, column + q * count);
    }
    for (int32_t y = firstRow_; y < endRow_; ++y) {
      float* out = job_.destination->getPixel(0, y) + firstFloat_;
      std::fill(out, out + count, 0.0f);
      for (int32_t t = 0; t <= 2 * radius; ++t) {
        int64_t q = int64_t{y} - radius + t;
        if (q < 0)
          q += height;
        else if (q >= height)
          q -= height;
        addScaled(out, column + q * count, job_.taps[t], count);
      }
    }
  }

 private:
  const BlurJob& job_;
  std::vector<ColumnScratch>& columns_;
  int32_t firstRow_, endRow_;
  int64_t firstFloat_, endFloat_;
};

int64_t ceilDivide(int64_t a, int64_t b) { return (a + b - 1) / b; }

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
  // The horizontal pass goes into the destination, which the vertical pass then overwrites strip by strip.
  BlurJob job{&destination, &source, &destination, kernel.taps.data(), kernel.radius};
  const int32_t height = static_cast<int32_t>(source.getHeight());
  dispatchXBlurTasks(taskManager, job, 0, height);
  dispatchYBlurTasks(taskManager, job, 0, height);
}

void dispatchXBlurTasks(Zorvan::TaskManager& taskManager, BlurJob& job, int32_t firstRow, int32_t endRow) {
  if (firstRow >= endRow) return;
  for (int64_t y = firstRow; y < endRow; y += kRowsPerTask)
    taskManager.addTask(
        new XBlurTask(job, static_cast<int32_t>(y), static_cast<int32_t>(std::min<int64_t>(y + kRowsPerTask, endRow))));
  taskManager.waitForTasksToComplete();
}

void dispatchYBlurTasks(Zorvan::TaskManager& taskManager, BlurJob& job, int32_t firstRow, int32_t endRow) {
  const int64_t rowFloats = static_cast<int64_t>(job.destination->getWidth()) * 3;
  if (firstRow >= endRow || rowFloats == 0) return;
  const int64_t workers = std::max<int64_t>(1, static_cast<int64_t>(taskManager.getNumThreads()));
  const int64_t rounds = std::max(kTasksPerWorker, ceilDivide(rowFloats, kStripFloats * workers));
  const int64_t wantedFloats = ceilDivide(ceilDivide(rowFloats, rounds * workers), kLineFloats) * kLineFloats;
  const int64_t stripFloats = std::clamp(wantedFloats, kLineFloats, kStripFloats);
  std::vector<ColumnScratch> columns(static_cast<size_t>(workers));
  for (int64_t f = 0; f < rowFloats; f += stripFloats)
    taskManager.addTask(new YBlurTask(job, columns, firstRow, endRow, f, std::min(f + stripFloats, rowFloats)));
  taskManager.waitForTasksToComplete();
}
