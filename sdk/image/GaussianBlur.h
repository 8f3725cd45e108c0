// The separable Gaussian blur of float images: a horizontal and a vertical pass, each split into many small tasks
// that a task manager's workers take as they come free, so that a worker slowed by other work holds up little.
// Edges wrap around. Every output pixel is summed in one fixed order whatever the number of workers, so the result
// does not depend on it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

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

// destination, of the source's size, becomes the source blurred with sigma (> 0); it may be the source itself. No
// temporary image: the horizontal pass goes into the destination, and each worker keeps one column strip of it
// (the image's height x 1 KB at most) while the vertical pass overwrites that strip.
void gaussianBlur(const Image& source, Image& destination, Zorvan::TaskManager& taskManager, float sigma);

// What the tasks of one blur share; it lives on the stack of gaussianBlur.
struct BlurJob {
  Image* temporary;
  const Image* source;
  Image* destination;
  const float* taps;
  int32_t radius;
};

// The horizontal pass (source to temporary) and the vertical pass (temporary to destination) of the rows
// [firstRow, endRow): split into tasks, which the call waits for. The temporary may be the source or the
// destination.
void dispatchXBlurTasks(Zorvan::TaskManager& taskManager, BlurJob& job, int32_t firstRow, int32_t endRow);
void dispatchYBlurTasks(Zorvan::TaskManager& taskManager, BlurJob& job, int32_t firstRow, int32_t endRow);
