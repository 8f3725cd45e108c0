#include "utils/Checksum.h"

#include <zlib.h>

uint32_t initChecksum() { return static_cast<uint32_t>(crc32(0L, Z_NULL, 0)); }

uint32_t updateChecksum(uint32_t runningValue, const void* data, uint64_t numBytes) {
  // zlib takes a 32-bit length, so larger buffers go through in the largest pieces it accepts. Each piece
  // continues from the previous value, which gives the CRC of the whole buffer. A count of 0 must never reach
  // crc32: with a null buffer it answers the initial value instead of the running one.
  constexpr uint64_t maxPiece = 0xFFFFFFFFull;
  const Bytef* bytes = static_cast<const Bytef*>(data);
  uLong crc = runningValue;
  while (numBytes > 0) {
    const uint64_t piece = numBytes < maxPiece ? numBytes : maxPiece;
    crc = crc32(crc, bytes, static_cast<uInt>(piece));
    bytes += piece;
    numBytes -= piece;
  }
  return static_cast<uint32_t>(crc);
}

uint32_t checksum(const void* data, uint64_t numBytes) { return updateChecksum(initChecksum(), data, numBytes); }
