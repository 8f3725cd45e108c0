// The 8-bit image into which the renderer library writes the tonemapped picture: width x height pixels of
// `bytes per pixel` bytes, rows from row 0, in 16-byte aligned storage. The record (48 bytes, no virtual table)
// is shared with the library.
#pragma once

#include <cstddef>
#include <cstdint>

class ByteBitmap {
 public:
  // No storage, 0 x 0, 3 bytes per pixel.
  ByteBitmap();
  // Zeroed storage, then a copy of the pixels when they are given.
  ByteBitmap(uint64_t width, uint64_t height, uint64_t bytesPerPixel, const unsigned char* pixels);
  ByteBitmap(const ByteBitmap&) = delete;
  ByteBitmap& operator=(const ByteBitmap&) = delete;
  ~ByteBitmap();

  // Bytes already there keep their positions and new bytes are 0. Shrinking, and the same shape, keep the storage,
  // so repeated tonemaps of one size never allocate.
  void resize(uint64_t width, uint64_t height, uint64_t bytesPerPixel);
  void zero();

  uint64_t getWidth() const { return width_; }
  uint64_t getHeight() const { return height_; }
  uint64_t getBytesPerPixel() const { return bytesPerPixel_; }
  uint64_t getSize() const { return size_; }
  uint64_t getCapacity() const { return capacity_; }
  unsigned char* getData() { return data_; }
  const unsigned char* getData() const { return data_; }
  unsigned char* getPixel(uint64_t x, uint64_t y) { return data_ + (x + y * width_) * bytesPerPixel_; }
  const unsigned char* getPixel(uint64_t x, uint64_t y) const { return data_ + (x + y * width_) * bytesPerPixel_; }

  // CRC-32 of the pixel bytes.
  uint32_t checksum() const;
  // Draws white through the mask's first byte, scaled by opacity, with the mask's (0, 0) at (x, y).
  void blendMask(const ByteBitmap& mask, int32_t x, int32_t y, float opacity);
  // Copies the first three bytes of each pixel of [x0, x1) x [y0, y1), clipped to this bitmap, so that the clipped
  // corner lands on (dx, dy); a 4-byte destination gets 255 as its fourth byte.
  void blitRect(int32_t x0, int32_t y0, int32_t x1, int32_t y1, ByteBitmap& destination, int32_t dx, int32_t dy) const;

 private:
  unsigned char* data_;
  uint64_t size_;
  uint64_t capacity_;
  uint64_t width_;
  uint64_t height_;
  uint64_t bytesPerPixel_;
};

static_assert(sizeof(ByteBitmap) == 48 && alignof(ByteBitmap) == 8);
