#include "utils/hashing/Checksum.h"

#include <immintrin.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "utils/hashing/ChecksumFolds.h"
#include "utils/threads/ThreadRunner.h"

namespace {

// zlib takes a 32-bit length, so larger buffers go through in the largest pieces it accepts. Each piece continues
// from the previous value, which gives the CRC of the whole buffer. A count of 0 must never reach crc32: with a
// null buffer it answers the initial value instead of the running one.
uint32_t updateWithZlib(uint32_t runningValue, const Bytef* bytes, uint64_t numBytes) {
  constexpr uint64_t maxPiece = 0xFFFFFFFFull;
  uLong crc = runningValue;
  while (numBytes > 0) {
    const uint64_t piece = numBytes < maxPiece ? numBytes : maxPiece;
    crc = crc32(crc, bytes, static_cast<uInt>(piece));
    bytes += piece;
    numBytes -= piece;
  }
  return static_cast<uint32_t>(crc);
}

// --- Folding with carry-less multiplication. ---
// The CRC register (the running value inverted, as the bits are reflected) is folded forward over the data 64
// bytes at a time in four 128-bit lanes: multiplying a lane by x^(512+64) and x^512 mod P (the constants below, in
// the reflected domain, each shifted left by one) moves it 512 bits on, where it is added to the data found there.
// The lanes are then folded into one, that one over the remaining 16-byte blocks, and the final 128 bits reduced
// to 64, then to 32 by Barrett reduction. The wide fold does the same with four lanes to each of four 512-bit
// registers, 256 bytes a round.

// x^(4*128+32) and x^(4*128-32) mod P: folds a lane 512 bits on.
constexpr uint64_t foldBy4Low = 0x154442bd4ull, foldBy4High = 0x1c6e41596ull;
// x^(128+32) and x^(128-32) mod P: folds 128 bits on.
constexpr uint64_t foldBy1Low = 0x1751997d0ull, foldBy1High = 0x0ccaa009eull;
// x^(3*128+32) and x^(3*128-32), x^(2*128+32) and x^(2*128-32) mod P: fold 384 and 256 bits on.
constexpr uint64_t foldBy3Low = 0x03db1ecdcull, foldBy3High = 0x174359406ull;
constexpr uint64_t foldBy2Low = 0x0f1da05aaull, foldBy2High = 0x15a546366ull;
// x^(16*128+32) and x^(16*128-32) mod P: folds a lane 2048 bits on, past the four 512-bit registers' 256 bytes.
constexpr uint64_t foldBy16Low = 0x11542778aull, foldBy16High = 0x1322d1430ull;
// x^64 mod P: reduces 96 bits to 64.
constexpr uint64_t fold64 = 0x163cd6124ull;
// P (x^32 + the reflected polynomial) and floor(x^64 / P), reflected: Barrett's two constants.
constexpr uint64_t polynomial = 0x1db710641ull, barrettMu = 0x1f7011641ull;

__attribute__((target("pclmul,sse4.1"))) __m128i foldInto(__m128i lane, __m128i constants, __m128i data) {
  const __m128i low = _mm_clmulepi64_si128(lane, constants, 0x00);
  const __m128i high = _mm_clmulepi64_si128(lane, constants, 0x11);
  return _mm_xor_si128(_mm_xor_si128(low, high), data);
}

// The CRC register after the 128 bits folded so far and the 16-byte blocks that follow them. Always inlined, so that
// in the wide fold its instructions take the wide ones' encoding: legacy-encoded 128-bit instructions run after
// 512-bit ones cost hundreds of cycles a call on the processors measured.
__attribute__((target("pclmul,sse4.1"), always_inline)) inline uint32_t finishFold(__m128i x1,
                                                                                   const unsigned char* bytes,
                                                                                   uint64_t numBytes) {
  const __m128i by1 = _mm_set_epi64x(static_cast<long long>(foldBy1High), static_cast<long long>(foldBy1Low));
  for (; numBytes >= 16; bytes += 16, numBytes -= 16)
    x1 = foldInto(x1, by1, _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes)));

  // 128 bits to 64: the low half moved on by x^64 and added to the high half; then the low 32 bits of that moved
  // on by x^32.
  const __m128i low32 = _mm_setr_epi32(-1, 0, -1, 0);
  x1 = _mm_xor_si128(_mm_srli_si128(x1, 8), _mm_clmulepi64_si128(x1, by1, 0x10));
  const __m128i k5 = _mm_set_epi64x(0, static_cast<long long>(fold64));
  x1 = _mm_xor_si128(_mm_srli_si128(x1, 4), _mm_clmulepi64_si128(_mm_and_si128(x1, low32), k5, 0x00));

  // Barrett reduction of the 64 bits left to the 32-bit register.
  const __m128i barrett = _mm_set_epi64x(static_cast<long long>(barrettMu), static_cast<long long>(polynomial));
  __m128i t = _mm_clmulepi64_si128(_mm_and_si128(x1, low32), barrett, 0x10);
  t = _mm_clmulepi64_si128(_mm_and_si128(t, low32), barrett, 0x00);
  return uint32_t(_mm_extract_epi32(_mm_xor_si128(x1, t), 1));
}

// The same pair of constants in each 128-bit lane of a 512-bit register.
__attribute__((target("avx512f"))) __m512i inEveryLane(uint64_t low, uint64_t high) {
  return _mm512_set4_epi64(static_cast<long long>(high), static_cast<long long>(low), static_cast<long long>(high),
                           static_cast<long long>(low));
}

__attribute__((target("avx512f"))) __m512i loadWide(const unsigned char* at) { return _mm512_loadu_si512(at); }

__attribute__((target("avx512f,vpclmulqdq"))) __m512i foldWideInto(__m512i lanes, __m512i constants, __m512i data) {
  const __m512i low = _mm512_clmulepi64_epi128(lanes, constants, 0x00);
  const __m512i high = _mm512_clmulepi64_epi128(lanes, constants, 0x11);
  return _mm512_ternarylogic_epi64(low, high, data, 0x96);  // low ^ high ^ data
}

}  // namespace

namespace checksum_folds {

bool canFold() {
  static const bool supported = __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("sse4.1");
  return supported;
}

bool canFoldWide() {
  static const bool supported = canFold() && __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("vpclmulqdq");
  return supported;
}

bool canReduce() {
  static const bool supported = canFold() && __builtin_cpu_supports("avx2");
  return supported;
}

__attribute__((target("pclmul,sse4.1"))) uint32_t foldRegister(uint32_t crcRegister, const unsigned char* bytes,
                                                               uint64_t numBytes) {
  auto load = [](const unsigned char* at) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at)); };
  __m128i x1 = _mm_xor_si128(load(bytes), _mm_cvtsi32_si128(int(crcRegister)));
  __m128i x2 = load(bytes + 16), x3 = load(bytes + 32), x4 = load(bytes + 48);
  bytes += 64;
  numBytes -= 64;

  const __m128i by4 = _mm_set_epi64x(static_cast<long long>(foldBy4High), static_cast<long long>(foldBy4Low));
  for (; numBytes >= 64; bytes += 64, numBytes -= 64) {
    x1 = foldInto(x1, by4, load(bytes));
    x2 = foldInto(x2, by4, load(bytes + 16));
    x3 = foldInto(x3, by4, load(bytes + 32));
    x4 = foldInto(x4, by4, load(bytes + 48));
  }

  const __m128i by1 = _mm_set_epi64x(static_cast<long long>(foldBy1High), static_cast<long long>(foldBy1Low));
  x1 = foldInto(x1, by1, x2);
  x1 = foldInto(x1, by1, x3);
  x1 = foldInto(x1, by1, x4);
  return finishFold(x1, bytes, numBytes);
}

// As foldRegister, each 512-bit register four of its lanes: the four registers are folded 2048 bits on, then into
// one, whose lanes are moved on to the last one's place and added there.
__attribute__((target("avx512f,vpclmulqdq,pclmul,sse4.1"))) uint32_t foldRegisterWide(uint32_t crcRegister,
                                                                                      const unsigned char* bytes,
                                                                                      uint64_t numBytes) {
  __m512i x1 = _mm512_xor_si512(loadWide(bytes), _mm512_zextsi128_si512(_mm_cvtsi32_si128(int(crcRegister))));
  __m512i x2 = loadWide(bytes + 64), x3 = loadWide(bytes + 128), x4 = loadWide(bytes + 192);
  bytes += 256;
  numBytes -= 256;

  const __m512i by16 = inEveryLane(foldBy16Low, foldBy16High);
  for (; numBytes >= 256; bytes += 256, numBytes -= 256) {
    x1 = foldWideInto(x1, by16, loadWide(bytes));
    x2 = foldWideInto(x2, by16, loadWide(bytes + 64));
    x3 = foldWideInto(x3, by16, loadWide(bytes + 128));
    x4 = foldWideInto(x4, by16, loadWide(bytes + 192));
  }

  const __m512i by4 = inEveryLane(foldBy4Low, foldBy4High);
  x1 = foldWideInto(x1, by4, x2);
  x1 = foldWideInto(x1, by4, x3);
  x1 = foldWideInto(x1, by4, x4);
  for (; numBytes >= 64; bytes += 64, numBytes -= 64) x1 = foldWideInto(x1, by4, loadWide(bytes));

  // Lanes 0, 1 and 2 moved on by 384, 256 and 128 bits; the last lane's constants are 0, so that it is added as it
  // is.
  const __m512i toLast = _mm512_set_epi64(0, 0, static_cast<long long>(foldBy1High), static_cast<long long>(foldBy1Low),
                                          static_cast<long long>(foldBy2High), static_cast<long long>(foldBy2Low),
                                          static_cast<long long>(foldBy3High), static_cast<long long>(foldBy3Low));
  const __m512i moved = foldWideInto(x1, toLast, _mm512_maskz_mov_epi64(0xC0, x1));
  alignas(64) __m128i lanes[4];
  _mm512_store_si512(lanes, moved);
  const __m128i lane = _mm_xor_si128(_mm_xor_si128(lanes[0], lanes[1]), _mm_xor_si128(lanes[2], lanes[3]));
  return finishFold(lane, bytes, numBytes);
}

}  // namespace checksum_folds

namespace {

// --- Reducing with XORs. ---
// P divides x^300 + x^155 + x^117 + x^89 + 1 and, squaring being linear over GF(2), so the same sum in y = x^256.
// With the data seen as a polynomial in y, one coefficient per 32-byte block and the first block the highest
// power, a block 300 or more from the end can thus be taken out and added to the blocks 145, 183, 211 and 300
// after it without changing the CRC. Done from the first block on, each block taking what the ones 145, 183, 211
// and 300 before it pass on, that leaves the last 300 blocks, whose fold gives the CRC of all the data. Per 32
// bytes that is five loads, four XORs and a store in place of four multiplications, fast enough for the data to
// come as quickly as the memory gives it.
constexpr uint64_t spanBlocks = 300;
constexpr uint64_t lags[] = {spanBlocks - 155, spanBlocks - 117, spanBlocks - 89, spanBlocks};
// Data is read this far ahead of the block at hand. It is read once, so it is asked for without a place in the
// outer caches.
constexpr uint64_t readAhead = 8192;

__attribute__((target("avx2"))) __m256i loadBlock(const unsigned char* at) {
  return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
}

}  // namespace

namespace checksum_folds {

// The CRC register after numBlocks 32-byte blocks, at least 2 * spanBlocks of them.
__attribute__((target("avx2,pclmul,sse4.1"))) uint32_t reduceRegister(uint32_t crcRegister, const unsigned char* bytes,
                                                                      uint64_t numBlocks) {
  // Block i once reduced is kept at ring[i % spanBlocks] until block i + 300 takes its place; the blocks before the
  // first read as zero. The running register is added to the first block's first four bytes.
  alignas(32) __m256i ring[spanBlocks];
  std::memset(ring, 0, sizeof ring);
  const uint64_t reduced = numBlocks - spanBlocks;
  ring[0] = _mm256_xor_si256(loadBlock(bytes), _mm256_zextsi128_si256(_mm_cvtsi32_si128(int(crcRegister))));
  // In stretches where none of the ring positions read or written wraps round.
  for (uint64_t i = 1; i < reduced;) {
    uint64_t stretch = reduced - i;
    const __m256i* from[4];
    for (int k = 0; k < 4; ++k) {
      const uint64_t slot = (i + spanBlocks - lags[k]) % spanBlocks;
      from[k] = ring + slot;
      stretch = std::min(stretch, spanBlocks - slot);
    }
    // The lag of 300 reads the slot the block is written to.
    __m256i* to = ring + (i % spanBlocks);
    const unsigned char* data = bytes + i * 32;
    for (uint64_t j = 0; j < stretch; ++j, data += 32) {
      if (j % 2 == 0) _mm_prefetch(reinterpret_cast<const char*>(data + readAhead), _MM_HINT_NTA);
      const __m256i near = _mm256_xor_si256(loadBlock(data), from[0][j]);
      to[j] = _mm256_xor_si256(_mm256_xor_si256(near, from[1][j]), _mm256_xor_si256(from[2][j], from[3][j]));
    }
    i += stretch;
  }
  // The last blocks with what the reduced ones add to them.
  alignas(32) __m256i last[spanBlocks];
  const unsigned char* data = bytes + reduced * 32;
  for (uint64_t at = reduced; at < numBlocks; ++at, data += 32) {
    __m256i block = _mm256_xor_si256(loadBlock(data), ring[at % spanBlocks]);
    for (int k = 0; k < 3; ++k)
      if (at - lags[k] < reduced) block = _mm256_xor_si256(block, ring[(at - lags[k]) % spanBlocks]);
    last[at - reduced] = block;
  }
  // The 256-bit registers' upper halves cleared before the 128-bit fold and whatever the caller runs next:
  // legacy-encoded 128-bit instructions after 256-bit ones pay for keeping them, on every instruction.
  _mm256_zeroupper();
  return foldRegister(0, reinterpret_cast<const unsigned char*>(last), sizeof last);
}

}  // namespace checksum_folds

namespace {

using namespace checksum_folds;

// Below this the fold is as fast: the reduction ends with a fold of its last 300 blocks.
constexpr uint64_t reduceFrom = 64 << 10;
static_assert(reduceFrom >= 2 * spanBlocks * 32);

// The data folded where the processor can (several times faster than zlib's tables), on the widest registers it
// has, else reduced first where that pays; the bytes left by zlib.
uint32_t updateInOneGo(uint32_t runningValue, const Bytef* bytes, uint64_t numBytes) {
  if (numBytes >= 256 && canFoldWide()) {
    const uint64_t folded = numBytes & ~uint64_t(15);
    runningValue = ~foldRegisterWide(~runningValue, bytes, folded);
    bytes += folded;
    numBytes -= folded;
  }
  if (numBytes >= reduceFrom && canReduce()) {
    const uint64_t blocks = numBytes / 32;
    runningValue = ~reduceRegister(~runningValue, bytes, blocks);
    bytes += blocks * 32;
    numBytes -= blocks * 32;
  }
  if (numBytes >= 64 && canFold()) {
    const uint64_t folded = numBytes & ~uint64_t(15);
    runningValue = ~foldRegister(~runningValue, bytes, folded);
    bytes += folded;
    numBytes -= folded;
  }
  return updateWithZlib(runningValue, bytes, numBytes);
}

// Large data is checksummed in pieces of this size on several threads, and the pieces' values combined.
constexpr uint64_t pieceBytes = uint64_t(4) << 20;
constexpr uint64_t inPiecesFrom = 4 * pieceBytes;
// The reduction reads data as fast as one thread can draw it from memory, and four threads draw nearly all the
// memory gives: more only wait for it, each slower, the CPU time of all growing by half for little less wall time.
constexpr unsigned maxThreads = 4;

}  // namespace

uint32_t initChecksum() { return static_cast<uint32_t>(crc32(0L, Z_NULL, 0)); }

uint32_t updateChecksum(uint32_t runningValue, const void* data, uint64_t numBytes) {
  const ChecksumBytes buffer{data, numBytes};
  return updateChecksum(runningValue, std::span<const ChecksumBytes>(&buffer, 1));
}

uint32_t updateChecksum(uint32_t runningValue, std::span<const ChecksumBytes> buffers) {
  uint64_t total = 0;
  for (const ChecksumBytes& buffer : buffers) total += buffer.numBytes;
  if (total < inPiecesFrom) {
    for (const ChecksumBytes& buffer : buffers)
      runningValue = updateInOneGo(runningValue, static_cast<const Bytef*>(buffer.data), buffer.numBytes);
    return runningValue;
  }
  // Every buffer cut into pieces of pieceBytes, its last one shorter; all of them checksummed in one round.
  struct Piece {
    const Bytef* bytes;
    uint64_t numBytes;
  };
  std::vector<Piece> pieces;
  pieces.reserve(total / pieceBytes + buffers.size());
  for (const ChecksumBytes& buffer : buffers) {
    const Bytef* bytes = static_cast<const Bytef*>(buffer.data);
    for (uint64_t at = 0; at < buffer.numBytes; at += pieceBytes)
      pieces.push_back({bytes + at, std::min(pieceBytes, buffer.numBytes - at)});
  }
  std::vector<uint32_t> values(pieces.size());
  runOnThreads(pieces.size(), std::min(usefulRunnerThreads(), maxThreads),
               [&](size_t i) { values[i] = updateInOneGo(initChecksum(), pieces[i].bytes, pieces[i].numBytes); });
  // Appending a piece's value to the running one; most pieces have the same length.
  const uLong appendPiece = crc32_combine_gen64(static_cast<z_off64_t>(pieceBytes));
  uLong crc = runningValue;
  for (size_t i = 0; i < pieces.size(); ++i)
    crc = pieces[i].numBytes == pieceBytes
              ? crc32_combine_op(crc, values[i], appendPiece)
              : crc32_combine64(crc, values[i], static_cast<z_off64_t>(pieces[i].numBytes));
  return static_cast<uint32_t>(crc);
}

uint32_t checksum(const void* data, uint64_t numBytes) { return updateChecksum(initChecksum(), data, numBytes); }

void ChecksummedRun::add(const void* data, uint64_t numBytes) {
  crc = updateChecksum(crc, data, numBytes);
  bytes += numBytes;
}

void ChecksummedRun::append(const ChecksummedRun& after) {
  crc = static_cast<uint32_t>(crc32_combine64(crc, after.crc, static_cast<z_off64_t>(after.bytes)));
  bytes += after.bytes;
}
