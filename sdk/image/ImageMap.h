// The renderer SDK's multi-channel float map: width x height pixels of N floats, in 16-byte aligned storage that
// grows like the SDK's arrays. The master buffer's alpha channel is one, filled by the renderer library in place,
// so the record below (56 bytes) and the virtual table order of Map2D are shared with it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "sdk/image/Map2D.h"

class InStream;
class OutStream;

class ImageMap : public Map2D {
 public:
  // The shape is stored and the data left empty: whoever fills the map sizes it (reshape, resizeData).
  ImageMap(uint32_t width = 0, uint32_t height = 0, uint32_t channels = 0);
  ImageMap(const ImageMap&) = delete;
  ImageMap& operator=(const ImageMap&) = delete;
  ~ImageMap() override;

  uint32_t getWidth() const { return width_; }
  uint32_t getHeight() const { return height_; }
  uint32_t getNumChannels() const { return channels_; }
  float* getData() { return data_; }
  const float* getData() const { return data_; }
  uint64_t getDataSize() const { return dataSize_; }
  uint64_t getDataCapacity() const { return dataCapacity_; }
  float getGamma() const { return gamma_; }

  // Stores the shape and sizes the data to width x height x channels floats; floats beyond the old size are 0.
  void reshape(uint32_t width, uint32_t height, uint32_t channels);
  // Frees the data and empties the shape.
  void releaseData();
  // Grows by the larger of the need and half the capacity again; new floats are 0. Shrinking keeps the storage.
  void resizeData(uint64_t count);

  Colour3f getPixelColour(size_t x, size_t y) const override;
  Colour3f sampleColour(float u, float v) const override;
  float sampleScalar(float u, float v) const override;
  size_t getMapWidth() const override { return width_; }
  size_t getMapHeight() const override { return height_; }
  bool queryFlag() const override { return false; }
  bool hasAlphaChannel() const override { return channels_ == 2 || channels_ == 4; }
  // The last channel, whether or not the map counts as having alpha.
  Reference<Map2D> extractAlphaChannel() const override;
  Reference<Image> convertToImage() const override;
  Reference<Image> getBlurredImage(Zorvan::TaskManager& taskManager) const override;
  Reference<Image> resizeToImage(int32_t size, bool& resized) const override;
  size_t getBytesPerPixel() const override { return 4 * static_cast<size_t>(channels_); }

 private:
  static void assertLayout();
  // Whether the data covers the shape; a map constructed with a shape holds no data until it is filled, and
  // reads as zeros until then.
  bool holdsPixels() const;
  // Bilinear lookup of one channel.
  float sampleChannel(float u, float v, uint32_t channel) const;

  uint32_t width_;
  uint32_t height_;
  uint32_t channels_;
  float* data_;
  uint64_t dataSize_;
  uint64_t dataCapacity_;
  float gamma_;
};

// Version 1, width, height, channels, then the raw floats.
void writeImageMap(const ImageMap& map, OutStream& stream);
// Refuses another version, and a shape the stream cannot hold, with Zorvan::Exception before changing the map.
void readImageMap(InStream& stream, ImageMap& map);
