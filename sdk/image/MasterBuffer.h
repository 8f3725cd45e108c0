// The float accumulation buffer of one render: a weight, a recursive mutex, the layered image (one Image per light
// layer and an optional alpha map) and the picture's own size. The render buffer hands it to the renderer library,
// which accumulates samples into it in place, so the record (184 bytes) is shared with the library.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "sdk/image/LayeredImage.h"
#include "utils/threads/Mutex.h"

class MasterBuffer {
 public:
  // numLayers layers of width x height zeros named from layerNames (a layer without an entry gets an empty
  // name), and with `alpha` a zeroed one-channel alpha map of the same size. imageWidth and imageHeight are the
  // picture's size without the border and super-sampling.
  MasterBuffer(int32_t width, int32_t height, int32_t numLayers, int32_t imageWidth, int32_t imageHeight,
               const std::vector<std::string>& layerNames, bool alpha);
  MasterBuffer(const MasterBuffer&) = delete;
  MasterBuffer& operator=(const MasterBuffer&) = delete;
  virtual ~MasterBuffer();

  // Zeroes every layer and the alpha floats; takes no lock.
  void clear();
  void addWeight(double weight);
  // Adds the source's layers (unscaled) and alpha, and the weight, under the mutex.
  void accumulate(const LayeredImage& source, double weight);

  double getWeight() const { return weight_; }
  Mutex& getMutex() { return mutex_; }
  LayeredImage& getLayeredImage() { return layeredImage_; }
  const LayeredImage& getLayeredImage() const { return layeredImage_; }
  int32_t getImageWidth() const { return imageWidth_; }
  int32_t getImageHeight() const { return imageHeight_; }

 private:
  static void assertLayout();

  double weight_ = 0.0;
  Mutex mutex_;
  // The shared record leaves 64 bytes for the platform's mutex; this one is smaller.
  [[maybe_unused]] unsigned char mutexPadding_[64 - sizeof(Mutex)] = {};
  LayeredImage layeredImage_;
  int32_t imageWidth_;
  int32_t imageHeight_;
  [[maybe_unused]] uint64_t reserved0_ = 0;
  [[maybe_unused]] uint64_t reserved1_ = 0;
};
