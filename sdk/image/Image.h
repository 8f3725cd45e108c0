// The renderer SDK's RGB float image: width x height pixels of three floats, row-major from row 0, in 64-byte
// aligned storage. The master buffer's light layers are Images that the renderer library fills in place, so the
// record below (40 bytes) and the virtual table order of Map2D are shared with it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "sdk/image/Colour3f.h"
#include "sdk/image/Map2D.h"

class ByteBitmap;
class InStream;
class OutStream;

class Image : public Map2D {
 public:
  // 0 x 0, still owning a (zero-byte) allocation.
  Image();
  // Storage for width x height pixels; the contents are not set.
  Image(size_t width, size_t height);
  Image(const Image& other);
  Image& operator=(const Image& other);
  ~Image() override;

  // Keeps storage and contents when the size is unchanged; otherwise new storage holding the block both sizes
  // share, the other pixels unset.
  void resize(size_t width, size_t height);
  void zero();

  size_t getWidth() const { return width_; }
  size_t getHeight() const { return height_; }
  float* getData() { return pixels_; }
  const float* getData() const { return pixels_; }
  float* getPixel(size_t x, size_t y) { return pixels_ + (x + y * width_) * 3; }
  const float* getPixel(size_t x, size_t y) const { return pixels_ + (x + y * width_) * 3; }
  void setPixel(size_t x, size_t y, const Colour3f& colour);

  Colour3f getPixelColour(size_t x, size_t y) const override;
  Colour3f sampleColour(float u, float v) const override;
  float sampleScalar(float u, float v) const override;
  size_t getMapWidth() const override { return width_; }
  size_t getMapHeight() const override { return height_; }
  bool queryFlag() const override { return false; }
  Reference<Image> convertToImage() const override;
  Reference<Image> getBlurredImage(Zorvan::TaskManager& taskManager) const override;
  Reference<Image> resizeToImage(int32_t size, bool& resized) const override;
  size_t getBytesPerPixel() const override { return 12; }

  // Component-wise arithmetic.
  void fill(const Colour3f& colour);
  void clampToOne();  // a NaN becomes 1
  void clamp(float lo, float hi);
  void scale(float factor);
  void pow(float exponent);
  // Throws ImageExcep "Dimensions not the same" unless both sizes are equal.
  void add(const Image& other);

  // Statistics; the luminance is 0.2126 r + 0.7152 g + 0.0722 b. Means of an empty image are NaN, extremes the
  // opposite end of the float range.
  double averageValue() const;
  float maxValue() const;
  float minValue() const;
  float maxLuminance() const;
  float minLuminance() const;
  double averageLuminance() const;
  // Scales every component by the reciprocal of the mean luminance; an empty image is left alone.
  void normaliseLuminance();
  uint64_t getByteSize() const { return static_cast<uint64_t>(width_) * height_ * 12; }

  // The source's pixels placed with their (0, 0) at (x, y) of this image; pixels falling outside are skipped.
  void pasteImage(const Image& source, int32_t x, int32_t y);
  void subImage(const Image& source, int32_t x, int32_t y);
  void addScaledImage(const Image& source, int32_t x, int32_t y, float factor);
  // Paints the colour through the mask's red channel at the given opacity.
  void blendColourMask(const Image& mask, int32_t x, int32_t y, const Colour3f& colour, float opacity);
  void blitToImage(Image& destination, int32_t x, int32_t y) const;
  // The rectangle [x0, x1) x [y0, y1), clipped to this image, with its clipped corner moved by (dx - x0, dy - y0).
  void blitRegionToImage(int32_t x0, int32_t y0, int32_t x1, int32_t y1, Image& destination, int32_t dx,
                         int32_t dy) const;

  // 8-bit conversions: a component c gives the integer part of c x 255, clamped to [0, 255].
  void copyToBitmap(ByteBitmap& bitmap) const;
  // The bitmap keeps its depth (3 or 4 bytes per pixel, a fourth byte keeps its value) and takes the region's size.
  void copyRegionToBitmap(ByteBitmap& bitmap, int32_t x0, int32_t y0, int32_t x1, int32_t y1) const;
  // Each component is (byte / 255) raised to gamma; a one-byte bitmap gives grey.
  void setFromBitmap(const ByteBitmap& bitmap, float gamma);

  // Replaces the image by the means of its factor x factor blocks, clamped to [0, 1].
  void downsample(int32_t factor);

  // Version 1, width and height, then the raw pixels.
  void writeToStream(OutStream& stream) const;
  // Refuses another version, and a size the stream cannot hold, with Zorvan::Exception before changing anything.
  void readFromStream(InStream& stream);

 private:
  static void assertLayout();

  float* pixels_;
  uint64_t width_;
  uint64_t height_;
};
