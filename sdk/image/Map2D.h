// A 2-D map of colours that can be looked up by pixel or sampled by texture position. The renderer library holds
// images and maps by pointer and calls these operations through the virtual table, so their order is fixed:
// nothing may be inserted before the last of them.
#pragma once

#include <cstddef>
#include <cstdint>

#include "sdk/image/Colour3f.h"
#include "utils/refcounting/RefCounted.h"
#include "utils/refcounting/Reference.h"

class Image;

namespace Zorvan {
class TaskManager;
}

class Map2D : public RefCounted {
 public:
  ~Map2D() override = default;

  // The caller keeps x < width and y < height; nothing is checked.
  virtual Colour3f getPixelColour(size_t x, size_t y) const = 0;
  // Bilinear lookup at a texture position; u and v wrap around, v grows towards row 0.
  virtual Colour3f sampleColour(float u, float v) const = 0;
  virtual float sampleScalar(float u, float v) const = 0;
  virtual size_t getMapWidth() const = 0;
  virtual size_t getMapHeight() const = 0;
  virtual bool queryFlag() const = 0;
  virtual bool hasAlphaChannel() const { return false; }
  virtual Reference<Map2D> extractAlphaChannel() const { return Reference<Map2D>(); }
  virtual Reference<Image> convertToImage() const = 0;
  // A copy blurred with a sigma of 1% of the longer side, its rows split over the manager's workers.
  virtual Reference<Image> getBlurredImage(Zorvan::TaskManager& taskManager) const = 0;
  // A copy whose longer side is `size` pixels, sampled bilinearly; `resized` is set to true.
  virtual Reference<Image> resizeToImage(int32_t size, bool& resized) const = 0;
  virtual size_t getBytesPerPixel() const = 0;

 protected:
  Map2D() = default;
  Map2D(const Map2D&) = default;
  Map2D& operator=(const Map2D&) = default;
};

// resizeToImage for any map: the target size from the map's own width and height, each pixel a sampleColour.
Reference<Image> resizeMapToImage(const Map2D& map, int32_t size, bool& resized);
