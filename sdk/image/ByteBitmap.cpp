/*
 * Holds an image of interleaved bytes in one block whose capacity only grows, and draws or copies
 * pixels into it. resize does the allocating for the constructor as well as for callers; size_ is
 * the count of bytes in use, equal to width x height x bytes per pixel, and capacity_ the count
 * allocated. blendMask and blitRect reach pixels through getPixel, which checks no bounds, so both
 * clip their coordinates first.
 */
#include "sdk/image/ByteBitmap.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "sdk/image/RegionWalk.h"
#include "utils/memory/AlignedAllocation.h"
#include "utils/hashing/Checksum.h"

namespace {

// A product that does not fit 64 bits cannot be allocated anyway; refusing it keeps a wrapped, small size from
// being mistaken for the real one.
uint64_t byteCount(uint64_t width, uint64_t height, uint64_t bytesPerPixel) {
  uint64_t pixels;
  uint64_t bytes;
  if (__builtin_mul_overflow(width, height, &pixels) || __builtin_mul_overflow(pixels, bytesPerPixel, &bytes))
    throw std::bad_alloc();
  return bytes;
}

}  // namespace

ByteBitmap::ByteBitmap() : data_(nullptr), size_(0), capacity_(0), width_(0), height_(0), bytesPerPixel_(3) {}

ByteBitmap::ByteBitmap(uint64_t width, uint64_t height, uint64_t bytesPerPixel, const unsigned char* pixels)
    : ByteBitmap() {
  // The delegated constructor has finished by now, so the destructor runs if resize throws.
  resize(width, height, bytesPerPixel);
  if (pixels && size_ != 0) std::memcpy(data_, pixels, size_);
}

ByteBitmap::~ByteBitmap() { alignedFree(data_); }

// What is kept is the byte offset, not the coordinate: at 3 bytes per pixel, byte 12 is pixel (0,
// 1) at a width of 4 but pixel (0, 2) at a width of 2.
void ByteBitmap::resize(uint64_t width, uint64_t height, uint64_t bytesPerPixel) {
  if (width == width_ && height == height_ && bytesPerPixel == bytesPerPixel_) return;
  const uint64_t newSize = byteCount(width, height, bytesPerPixel);
  if (newSize > capacity_) {
    // Growing by at least half saves a copy on each small enlargement: a capacity of 100 asked for
    // 120 becomes 150.
    const uint64_t newCapacity = std::max(newSize, capacity_ + capacity_ / 2);
    unsigned char* newData = static_cast<unsigned char*>(alignedMalloc(newCapacity, 16));
    if (size_ != 0) std::memcpy(newData, data_, size_);
    alignedFree(data_);
    data_ = newData;
    capacity_ = newCapacity;
  }
  // size_ still holds the old count here. Bytes left over from before a shrink lie past it, so
  // they are cleared too when the image grows again.
  if (newSize > size_) std::memset(data_ + size_, 0, newSize - size_);
  size_ = newSize;
  width_ = width;
  height_ = height;
  bytesPerPixel_ = bytesPerPixel;
}

void ByteBitmap::zero() {
  if (size_ != 0) std::memset(data_, 0, size_);
}

uint32_t ByteBitmap::checksum() const { return ::checksum(data_, width_ * height_ * bytesPerPixel_); }

void ByteBitmap::blendMask(const ByteBitmap& mask, int32_t x, int32_t y, float opacity) {
  const int32_t width = static_cast<int32_t>(width_);
  const int32_t height = static_cast<int32_t>(height_);
  const int32_t maskWidth = static_cast<int32_t>(mask.width_);
  const int32_t maskHeight = static_cast<int32_t>(mask.height_);
  if (x >= width || y >= height || int64_t{x} + maskWidth < 0 || int64_t{y} + maskHeight < 0 || maskHeight == 0) return;
  // At opacity 0.5 a mask byte of 255 turns a target byte of 100 into 177, cut down from 177.5. A
  // fourth byte is blended like the others.
  const float coverageScale = opacity / 255.0f;
  for (int32_t my = 0; my < maskHeight; ++my) {
    const int64_t ty = int64_t{y} + my;
    if (ty < 0) continue;
    if (ty >= height) break;
    for (int32_t mx = 0; mx < maskWidth; ++mx) {
      const int64_t tx = int64_t{x} + mx;
      if (tx < 0 || tx >= width) continue;
      const float a = mask.getPixel(mx, my)[0] * coverageScale;
      unsigned char* target = getPixel(tx, ty);
      for (uint64_t c = 0; c < bytesPerPixel_; ++c)
        target[c] = static_cast<unsigned char>(target[c] * (1.0f - a) + a * 255.0f);
    }
  }
}

void ByteBitmap::blitRect(int32_t x0, int32_t y0, int32_t x1, int32_t y1, ByteBitmap& destination, int32_t dx,
                          int32_t dy) const {
  // A bitmap of fewer than three bytes per pixel on either side gets only the bytes both pixels have.
  const uint64_t copied = std::min<uint64_t>({3, bytesPerPixel_, destination.bytesPerPixel_});
  const RegionWalk walk(x0, y0, x1, y1, width_, height_);
  // The clipped corner, not the requested one, lands on (dx, dy).
  walk.run(walk.left, walk.top, dx, dy, destination.width_, destination.height_,
           [&](int64_t x, int64_t y, int64_t tx, int64_t ty) {
             unsigned char* target = destination.getPixel(tx, ty);
             std::memcpy(target, getPixel(x, y), copied);
             if (destination.bytesPerPixel_ == 4) target[3] = 255;
           });
}
