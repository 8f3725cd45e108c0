// The separable Gaussian blur of float images: a horizontal and a vertical pass, each split into many small pieces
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
// (the image's height x 1 KB at most) while the vertical pass overwrites that strip. Everything the blur needs is
// allocated before it writes: when memory runs out, std::bad_alloc is thrown and the destination is unchanged. A
// manager without workers has the calling thread do the work.
void gaussianBlur(const Image& source, Image& destination, Zorvan::TaskManager& taskManager, float sigma);
