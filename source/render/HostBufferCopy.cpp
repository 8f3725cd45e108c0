#include "source/render/HostBufferCopy.h"

#include "platform/host/RenderOutput.h"
#include "sdk/render/UInt8Buffer.h"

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

  std::unique_ptr<unsigned char[]> line(new (std::nothrow) unsigned char[w * c]());
  if (!line) return false;
  const uint64_t sourceRow = w * b;
  bool written = true;
  for (uint64_t row = 0; row < h; ++row) {
    const unsigned char* in = source + row * sourceRow;
    if (c == 4 && b == 4) {
      std::memcpy(line.get(), in, sourceRow);
    } else {
      unsigned char* out = line.get();
      for (uint64_t x = 0; x < w; ++x, in += b, out += c) {
        out[0] = in[0];
        out[1] = in[1];
        out[2] = in[2];
      }
    }
    written =
        target->SetLine(LONG(frame.cropX), LONG(frame.cropY + int64_t(row)), LONG(w), line.get(), 8, FALSE) && written;
  }
  return written;
}
