// The separable Gaussian blur of float images: a horizontal and a vertical pass, each split by rows into tasks
// for a task manager's workers. Edges wrap around. Every output pixel is summed in one fixed order whatever the
// number of workers, so the result does not depend on it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "utils/Task.h"

class Image;

namespace Zorvan {
class TaskManager;
}

// The sigma of a map's blurred copy: 1% of its longer side.
float blurSigmaFor(size_t width, size_t height);

// The radius and the normalised taps (2 x radius + 1 of them) of the blur with this sigma over an image of this
// size.
struct BlurKernel {
  int32_t radius = 0;
  std::vector<float> taps;
};
BlurKernel makeBlurKernel(float sigma, size_t width, size_t height);

// destination, of the source's size, becomes the source blurred with sigma (> 0).
void gaussianBlur(const Image& source, Image& destination, Zorvan::TaskManager& taskManager, float sigma);

// What the tasks of one blur share; it lives on the stack of gaussianBlur.
struct BlurJob {
  Image* temporary;
  const Image* source;
  Image* destination;
  const float* taps;
  int32_t radius;
};

// A task of one blur pass over the rows [firstRow, endRow).
class BlurRowsTask : public Zorvan::Task {
 public:
  BlurRowsTask(BlurJob* job, int32_t firstRow, int32_t endRow) : job_(job), firstRow_(firstRow), endRow_(endRow) {}

 protected:
  BlurJob* job_;
  int32_t firstRow_;
  int32_t endRow_;
};

// Blurs its rows of the source along x into the temporary image.
class XBlurTask : public BlurRowsTask {
 public:
  using BlurRowsTask::BlurRowsTask;
  void run(size_t threadIndex) override;
};

// Blurs the temporary image along y into its rows of the destination.
class YBlurTask : public BlurRowsTask {
 public:
  using BlurRowsTask::BlurRowsTask;
  void run(size_t threadIndex) override;
};

// Split [firstRow, endRow) into at most one task per worker and wait until all have run.
void dispatchXBlurTasks(Zorvan::TaskManager& taskManager, BlurJob& job, int32_t firstRow, int32_t endRow);
void dispatchYBlurTasks(Zorvan::TaskManager& taskManager, BlurJob& job, int32_t firstRow, int32_t endRow);
