#include "source/render/HostBufferCopy.h"

#include "c4d.h"
#include "sdk/render/UInt8Buffer.h"
#include "source/render/ThreeToFourCopy.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <new>

namespace {

class PictureLock {
 public:
  explicit PictureLock(Zorvan::UInt8Buffer& picture) : picture_(picture) { picture_.lock(); }
  ~PictureLock() { picture_.unlock(); }
  PictureLock(const PictureLock&) = delete;
  PictureLock& operator=(const PictureLock&) = delete;

 private:
  Zorvan::UInt8Buffer& picture_;
};

// Red, green and blue at least.
constexpr uint64_t kColourBytes = 3;
constexpr uint64_t kStackLineBytes = 16384;

// The first three bytes of each of w pixels, from pixels of b bytes to pixels of c bytes, into a line whose other
// bytes are 0 and stay 0. The two sides never overlap, which lets the compiler keep values in registers.
void copyColours(const unsigned char* __restrict in, unsigned char* __restrict out, uint64_t w, uint64_t b,
                 uint64_t c) {
  for (uint64_t x = 0; x < w; ++x, in += b, out += c) {
    out[0] = in[0];
    out[1] = in[1];
    out[2] = in[2];
  }
}

}  // namespace

bool copyToHostBuffer(OutputBuffer* target, const RenderFrame& frame, Zorvan::UInt8Buffer* picture) {
  if (!picture) return true;
  if (!target) return false;
  PictureLock lock(*picture);

  const uint64_t w = picture->getWidth();
  const uint64_t h = picture->getHeight();
  const LONG channels = target->GetInfo(BUFFERINFO_CHANNELS);
  if (int64_t(w) != frame.cropWidth || int64_t(h) != frame.cropHeight ||
      target->GetInfo(BUFFERINFO_XRESOLUTION) != frame.xResolution ||
      target->GetInfo(BUFFERINFO_YRESOLUTION) != frame.yResolution)
    return false;
  const unsigned char* source = picture->getData();
  if (!source) return false;
  const uint64_t b = picture->getBytesPerPixel();
  const uint64_t c = channels > 0 ? uint64_t(channels) : 0;
  if (b < kColourBytes || c < kColourBytes) return false;

  // A line of up to 16 KB (4096 pixels of 4 bytes) is kept on the stack: taking a block of that size from the
  // heap and giving it back can grow and shrink the heap, a system call each, on every copy.
  alignas(64) unsigned char stackLine[kStackLineBytes];
  std::unique_ptr<unsigned char[]> heapLine;
  unsigned char* line = stackLine;
  if (w * c <= kStackLineBytes) {
    std::memset(stackLine, 0, w * c);
  } else {
    heapLine.reset(new (std::nothrow) unsigned char[w * c]());
    if (!heapLine) return false;
    line = heapLine.get();
  }
  const uint64_t sourceRow = w * b;
  static const ThreeToFourKernel kernel = widestThreeToFourKernel();
  bool written = true;
  for (uint64_t row = 0; row < h; ++row) {
    const unsigned char* in = source + row * sourceRow;
    // Rows of 3 or 4 bytes per pixel on both sides go to the host as they are.
    const unsigned char* out = in;
    if (b != c || c > 4) {
      const uint64_t done = b == 3 && c == 4 ? copyThreeToFour(kernel, in, line, w) : 0;
      copyColours(in + done * b, line + done * c, w - done, b, c);
      out = line;
    }
    written = target->SetLine(LONG(frame.cropX), LONG(frame.cropY + int64_t(row)), LONG(w), out, 8, FALSE) && written;
  }
  return written;
}
