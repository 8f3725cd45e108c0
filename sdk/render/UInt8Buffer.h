// The tonemapped 8-bit picture of a render: a ByteBitmap that the library's tone mapper writes and the host
// display code copies out, guarded by a recursive mutex of its own. The library receives its address and finds
// the bitmap at offset 16 and the mutex (the platform's mutex record) at offset 24.
#pragma once

#include <cstdint>

#include "sdk/image/ByteBitmap.h"
#include "utils/threads/Mutex.h"
#include "utils/refcounting/RefCounted.h"

namespace Zorvan {

class UInt8Buffer : public RefCounted {
 public:
  // 0 x 0 at 3 bytes per pixel, no pixel bytes.
  UInt8Buffer();
  UInt8Buffer(const UInt8Buffer&) = delete;
  UInt8Buffer& operator=(const UInt8Buffer&) = delete;
  // The mutex first, then the bitmap.
  ~UInt8Buffer() override;

  unsigned char* getData() { return bitmap_->getData(); }
  uint64_t getWidth() const { return bitmap_->getWidth(); }
  uint64_t getHeight() const { return bitmap_->getHeight(); }
  uint64_t getBytesPerPixel() const { return bitmap_->getBytesPerPixel(); }
  unsigned char* getPixel(uint64_t x, uint64_t y) { return bitmap_->getPixel(x, y); }
  ByteBitmap& getBitmap() { return *bitmap_; }

  // Readers of the pixels hold the lock while they read.
  void lock() { mutex_->acquire(); }
  void unlock() { mutex_->release(); }

  // width x height at 4 bytes per pixel.
  void resize(uint64_t width, uint64_t height) { bitmap_->resize(width, height, 4); }

 private:
  static void assertLayout();

  ByteBitmap* bitmap_;
  ::Mutex* mutex_;
};

}  // namespace Zorvan
