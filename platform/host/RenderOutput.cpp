/*
 * Holds a render's output image as one zeroed, tightly packed block of bytes. RenderOutput hands
 * out the buffer by id, and SetLine copies checked runs of pixels into it.
 */
#include "platform/host/RenderOutput.h"

#include <cstddef>
#include <cstring>
#include <new>

namespace {

constexpr std::align_val_t kPixelAlignment{64};

}  // namespace

// Memory from the aligned new must be released with the same alignment, which the default deleter
// would not pass.
void OutputBuffer::AlignedFree::operator()(unsigned char* pixels) const {
  ::operator delete[](pixels, kPixelAlignment);
}

// Negative sizes count as 0, and an empty image still allocates one byte. size_ uses the members
// declared before it, so their order matters.
OutputBuffer::OutputBuffer(LONG width, LONG height, LONG channels)
    : width_(width > 0 ? width : 0),
      height_(height > 0 ? height : 0),
      channels_(channels > 0 ? channels : 0),
      size_(std::size_t(width_) * std::size_t(height_) * std::size_t(channels_)),
      pixels_(static_cast<unsigned char*>(::operator new[](size_ > 0 ? size_ : 1, kPixelAlignment))) {
  std::memset(pixels_.get(), 0, size_);
}

std::vector<unsigned char> OutputBuffer::HostPixels() const { return {pixels_.get(), pixels_.get() + size_}; }

LONG OutputBuffer::GetInfo(LONG what) const {
  switch (what) {
    case BUFFERINFO_XRESOLUTION:
      return width_;
    case BUFFERINFO_YRESOLUTION:
      return height_;
    case BUFFERINFO_CHANNELS:
      return channels_;
    default:
      return 0;
  }
}

Bool OutputBuffer::SetLine(LONG x, LONG y, LONG count, const void* data, LONG bitDepth, Bool /*dithering*/) {
  // Comparing with width_ - x avoids overflow in x + count. With width 10 and x 8, at most 2
  // pixels fit.
  if (!data || bitDepth != 8 || x < 0 || y < 0 || y >= height_ || count < 0 || count > width_ - x) return FALSE;
  const std::size_t start = (std::size_t(y) * std::size_t(width_) + std::size_t(x)) * std::size_t(channels_);
  std::memcpy(pixels_.get() + start, data, std::size_t(count) * std::size_t(channels_));
  ++linesWritten_;
  return TRUE;
}

RenderOutput::RenderOutput(LONG width, LONG height, LONG channels) {
  if (channels > 0) rgba_.emplace_back(width, height, channels);
}

OutputBuffer* RenderOutput::GetBuffer(LONG id, LONG subId) {
  if (id != OUTPUT_BUFFER_RGBA || subId != 0 || rgba_.empty()) return nullptr;
  // Stays owned by this object; the vector is filled only in the constructor.
  return &rgba_.front();
}
