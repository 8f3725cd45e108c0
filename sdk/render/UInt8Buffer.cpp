#include "sdk/render/UInt8Buffer.h"

#include <cstddef>
#include <memory>
#include <type_traits>

namespace Zorvan {

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
void UInt8Buffer::assertLayout() {
  static_assert(sizeof(UInt8Buffer) == 32);
  static_assert(offsetof(UInt8Buffer, bitmap_) == 16 && offsetof(UInt8Buffer, mutex_) == 24);
  // The library locks the mutex through its address as the platform's own mutex record.
  static_assert(std::is_standard_layout_v<::Mutex> && sizeof(::Mutex) == sizeof(pthread_mutex_t));
}
#pragma GCC diagnostic pop

UInt8Buffer::UInt8Buffer() {
  std::unique_ptr<ByteBitmap> bitmap(new ByteBitmap());
  mutex_ = new ::Mutex();
  bitmap_ = bitmap.release();
}

UInt8Buffer::~UInt8Buffer() {
  delete mutex_;
  delete bitmap_;
}

}  // namespace Zorvan
