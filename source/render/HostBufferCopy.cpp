#include "source/render/HostBufferCopy.h"

#include "platform/host/RenderOutput.h"
#include "sdk/render/UInt8Buffer.h"

#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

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

// The usual picture, 3 bytes per pixel into 4, a few pixels at a time; returns how many pixels it copied (the
// rest are left to copyColours). Each step reads a whole word past its pixels, still inside the row.
uint64_t copyThreeToFourWords(const unsigned char* __restrict in, unsigned char* __restrict out, uint64_t w) {
  uint64_t x = 0;
  if constexpr (std::endian::native == std::endian::little) {
    // Two pixels in the low 6 bytes of a word, spread to 8 with each fourth byte 0.
    for (; 3 * x + 8 <= 3 * w; x += 2, in += 6, out += 8) {
      uint64_t pair;
      std::memcpy(&pair, in, sizeof pair);
      pair = (pair & 0xFFFFFFu) | ((pair << 8) & 0xFFFFFF00000000u);
      std::memcpy(out, &pair, sizeof pair);
    }
  }
  return x;
}

#if defined(__x86_64__)
// Four pixels a shuffle: bytes 0-11 of 16 to 0-2, 4-6, 8-10, 12-14, and 0 in each fourth byte.
__attribute__((target("ssse3"))) uint64_t copyThreeToFourShuffled(const unsigned char* __restrict in,
                                                                  unsigned char* __restrict out, uint64_t w) {
  const __m128i spread = _mm_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1);
  uint64_t x = 0;
  for (; 3 * x + 16 <= 3 * w; x += 4, in += 12, out += 16) {
    const __m128i pixels = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_shuffle_epi8(pixels, spread));
  }
  return x;
}

// Sixteen pixels a permutation: bytes 0-47 of 64 to every first three of four, the fourth cleared by the mask.
__attribute__((target("avx512f,avx512bw,avx512vbmi"))) uint64_t copyThreeToFourPermuted(
    const unsigned char* __restrict in, unsigned char* __restrict out, uint64_t w) {
  alignas(64) unsigned char order[64] = {};
  for (int i = 0; i < 16; ++i)
    for (int k = 0; k < 3; ++k) order[4 * i + k] = static_cast<unsigned char>(3 * i + k);
  const __m512i spread = _mm512_load_si512(order);
  const __mmask64 colours = 0x7777777777777777u;
  uint64_t x = 0;
  for (; 3 * x + 64 <= 3 * w; x += 16, in += 48, out += 64)
    _mm512_storeu_si512(out, _mm512_maskz_permutexvar_epi8(colours, spread, _mm512_loadu_si512(in)));
  return x;
}

const bool kHasPermute = __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512vbmi");
const bool kHasShuffle = __builtin_cpu_supports("ssse3");
#endif

// The widest way the processor has; returns the pixels done.
uint64_t copyThreeToFour(const unsigned char* in, unsigned char* out, uint64_t w) {
#if defined(__x86_64__)
  if (kHasPermute) return copyThreeToFourPermuted(in, out, w);
  if (kHasShuffle) return copyThreeToFourShuffled(in, out, w);
#endif
  return copyThreeToFourWords(in, out, w);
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
  bool written = true;
  for (uint64_t row = 0; row < h; ++row) {
    const unsigned char* in = source + row * sourceRow;
    // Rows of 3 or 4 bytes per pixel on both sides go to the host as they are.
    const unsigned char* out = in;
    if (b != c || c > 4) {
      const uint64_t done = b == 3 && c == 4 ? copyThreeToFour(in, line, w) : 0;
      copyColours(in + done * b, line + done * c, w - done, b, c);
      out = line;
    }
    written = target->SetLine(LONG(frame.cropX), LONG(frame.cropY + int64_t(row)), LONG(w), out, 8, FALSE) && written;
  }
  return written;
}
