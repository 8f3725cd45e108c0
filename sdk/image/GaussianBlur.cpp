#include "sdk/image/GaussianBlur.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "sdk/image/Image.h"
#include "utils/errors/Check.h"
#include "utils/threads/Task.h"
#include "utils/threads/TaskManager.h"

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

// Rows of one band of the horizontal pass; floats of one column strip of the vertical pass, 1 KB at most: the
// strip's window of 2 x radius + 1 rows stays in a core's own cache while it slides down the image, so each row of
// the horizontal pass comes from memory about once.
constexpr int64_t kRowsPerBand = 8;
constexpr int64_t kStripFloats = 256;
// Strips of the vertical pass for each worker at least; floats of a cache line.
constexpr int64_t kStripsPerWorker = 4;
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

int64_t ceilDivide(int64_t a, int64_t b) { return (a + b - 1) / b; }

// One blur, cut into pieces that the manager's workers take as they come free: the bands of rows of the
// horizontal pass (source into the destination), then the column strips of the vertical pass (the destination's
// strip of every row copied to the worker's column, then summed back into the destination). Everything the pieces
// need is allocated and every piece queued before any starts: when memory runs out, the failure reaches the
// caller with every pixel as it was.
class BlurRun {
 public:
  BlurRun(const Image& source, Image& destination, const BlurKernel& kernel, int64_t workers)
      : source_(source),
        destination_(destination),
        taps_(kernel.taps.data()),
        radius_(kernel.radius),
        width_(static_cast<int64_t>(source.getWidth())),
        height_(static_cast<int64_t>(source.getHeight())),
        bands_(ceilDivide(height_, kRowsPerBand)),
        stripFloats_(stripFloatsFor(width_ * 3, workers)),
        strips_(ceilDivide(width_ * 3, stripFloats_)),
        // In place, each row is summed into the worker's row first: its window reads the row it replaces.
        rowFloats_(&source == &destination ? width_ * 3 : 0),
        scratchFloats_(rowFloats_ + height_ * std::min(stripFloats_, width_ * 3)),
        scratch_(std::make_unique_for_overwrite<float[]>(size_t(scratchFloats_ * workers))) {
    Zorvan::markUnwritten(scratch_.get(), size_t(scratchFloats_ * workers) * sizeof(float));
  }

  // Blocks until the run starts; false when it was called off.
  bool starts() const {
    state_.wait(kWaiting);
    return state_.load() == kStarted;
  }
  void start(bool goesAhead) {
    state_.store(goesAhead ? kStarted : kCalledOff);
    state_.notify_all();
  }

  // Pieces 0 .. bands - 1 are the bands of the horizontal pass, the rest the strips of the vertical pass, which
  // wait until every band is done.
  int64_t pieces() const { return bands_ + strips_; }

  void runPiece(int64_t piece, size_t threadIndex) {
    float* const scratch = scratch_.get() + threadIndex * size_t(scratchFloats_);
    if (piece < bands_) {
      blurBand(piece, scratch);
      if (++bandsDone_ == bands_) bandsDone_.notify_all();
      return;
    }
    for (int64_t done = bandsDone_.load(); done < bands_; done = bandsDone_.load()) bandsDone_.wait(done);
    blurStrip(piece - bands_, scratch + rowFloats_);
  }

 private:
  // The vertical pass cuts a row into a multiple of the workers' count of strips, at least kStripsPerWorker per
  // worker, so that the last round of strips keeps every worker busy; strips are whole cache lines of floats
  // where they can be.
  static int64_t stripFloatsFor(int64_t rowFloats, int64_t workers) {
    const int64_t rounds = std::max(kStripsPerWorker, ceilDivide(rowFloats, kStripFloats * workers));
    const int64_t wantedFloats = ceilDivide(ceilDivide(rowFloats, rounds * workers), kLineFloats) * kLineFloats;
    return std::clamp(wantedFloats, kLineFloats, kStripFloats);
  }

  void blurBand(int64_t band, float* row) {
    const int64_t end = std::min(height_, (band + 1) * kRowsPerBand);
    for (int64_t y = band * kRowsPerBand; y < end; ++y) {
      float* out = destination_.getPixel(0, size_t(y));
      blurRowAlongX(source_.getPixel(0, size_t(y)), rowFloats_ ? row : out, width_, taps_, radius_);
      if (rowFloats_) std::copy(row, row + rowFloats_, out);
    }
  }

  // Each output row is summed tap by tap, in tap order, so each float sees the same sums as its own window.
  void blurStrip(int64_t strip, float* column) {
    const int64_t firstFloat = strip * stripFloats_;
    const int64_t count = std::min(stripFloats_, width_ * 3 - firstFloat);
    for (int64_t q = 0; q < height_; ++q) {
      const float* in = destination_.getPixel(0, size_t(q)) + firstFloat;
      std::copy(in, in + count, column + q * count);
    }
    for (int64_t y = 0; y < height_; ++y) {
      float* out = destination_.getPixel(0, size_t(y)) + firstFloat;
      std::fill(out, out + count, 0.0f);
      for (int32_t t = 0; t <= 2 * radius_; ++t) {
        int64_t q = y - radius_ + t;
        if (q < 0)
          q += height_;
        else if (q >= height_)
          q -= height_;
        addScaled(out, column + q * count, taps_[t], count);
      }
    }
  }

  static constexpr int kWaiting = 0, kStarted = 1, kCalledOff = 2;

  const Image& source_;
  Image& destination_;
  const float* taps_;
  const int32_t radius_;
  const int64_t width_, height_;
  const int64_t bands_, stripFloats_, strips_;
  const int64_t rowFloats_, scratchFloats_;
  std::unique_ptr<float[]> scratch_;
  std::atomic<int> state_{kWaiting};
  std::atomic<int64_t> bandsDone_{0};
};

// One piece of a blur.
class BlurTask : public Zorvan::Task {
 public:
  BlurTask(BlurRun& run, int64_t piece) : run_(run), piece_(piece) {}

  void run(size_t threadIndex) override {
    if (run_.starts()) run_.runPiece(piece_, threadIndex);
  }

 private:
  BlurRun& run_;
  int64_t piece_;
};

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
  const int64_t workers = static_cast<int64_t>(taskManager.getNumThreads());
  if (workers == 0) {
    // A manager without workers would never run a queued piece: the calling thread runs them, in queue order.
    BlurRun run(source, destination, kernel, 1);
    run.start(true);
    for (int64_t piece = 0; piece < run.pieces(); ++piece) run.runPiece(piece, 0);
    return;
  }
  BlurRun run(source, destination, kernel, workers);
  try {
    // The queue is first in, first out: a strip is taken only once every band has been taken, so its wait for
    // the bands never holds up a worker that a band still needs.
    for (int64_t piece = 0; piece < run.pieces(); ++piece) taskManager.addTask(new BlurTask(run, piece));
  } catch (...) {
    run.start(false);
    taskManager.waitForTasksToComplete();
    throw;
  }
  run.start(true);
  taskManager.waitForTasksToComplete();
}
