/*
 * Sets up and updates a buffer of float layers, an optional alpha map and a running weight. The
 * constructor sizes and zeroes the layers; accumulate and addWeight then add to the totals under
 * the mutex, while clear zeroes the pixels and leaves weight_ as it is.
 */
#include "sdk/image/MasterBuffer.h"

#include <algorithm>
#include <cstddef>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
// The checks run at compile time, so no call is needed; being a member gives offsetof access to
// the private fields.
void MasterBuffer::assertLayout() {
  static_assert(sizeof(Mutex) <= 64);
  static_assert(sizeof(MasterBuffer) == 184 && alignof(MasterBuffer) == 8);
  // The virtual table pointer fills bytes 0 to 7. From 16, the mutex and its padding take 64
  // bytes, which puts layeredImage_ at 80.
  static_assert(offsetof(MasterBuffer, weight_) == 8);
  static_assert(offsetof(MasterBuffer, mutex_) == 16);
  static_assert(offsetof(MasterBuffer, layeredImage_) == 80);
  static_assert(offsetof(MasterBuffer, imageWidth_) == 160);
  static_assert(offsetof(MasterBuffer, imageHeight_) == 164);
  static_assert(offsetof(MasterBuffer, reserved0_) == 168);
  static_assert(offsetof(MasterBuffer, reserved1_) == 176);
}
#pragma GCC diagnostic pop

MasterBuffer::MasterBuffer(int32_t width, int32_t height, int32_t numLayers, int32_t imageWidth, int32_t imageHeight,
                           const std::vector<std::string>& layerNames, bool alpha)
    : imageWidth_(imageWidth), imageHeight_(imageHeight) {
  // Members built so far are destroyed by their own destructors when a step below throws.
  const uint64_t count = static_cast<uint64_t>(std::max(numLayers, 0));
  // A negative numLayers has become 0 here; cast directly, -1 would turn into a huge unsigned
  // count.
  layeredImage_.setNumLayers(count);
  for (uint64_t i = 0; i < count; ++i) {
    ImageLayer& layer = layeredImage_.getLayer(i);
    layer.image.resize(static_cast<size_t>(width), static_cast<size_t>(height));
    layer.image.zero();
    layer.name.assign(i < layerNames.size() ? layerNames[i] : std::string());
  }
  if (alpha) layeredImage_.getAlpha().reshape(static_cast<uint32_t>(width), static_cast<uint32_t>(height), 1);
}

MasterBuffer::~MasterBuffer() = default;

void MasterBuffer::clear() {
  for (uint64_t i = 0; i < layeredImage_.getNumLayers(); ++i) layeredImage_.getLayer(i).image.zero();
  ImageMap& alpha = layeredImage_.getAlpha();
  std::fill(alpha.getData(), alpha.getData() + alpha.getDataSize(), 0.0f);
}

void MasterBuffer::addWeight(double weight) {
  Lock lock(mutex_);
  weight_ += weight;
}

void MasterBuffer::accumulate(const LayeredImage& source, double weight) {
  // Held over both steps, so a thread that takes the mutex sees pixels and weight change together.
  Lock lock(mutex_);
  // The layers go first: when they do not match, the buffer keeps its weight too.
  accumulateLayers(layeredImage_, source);
  weight_ += weight;
}
