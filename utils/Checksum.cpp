#include "utils/Checksum.h"

#include <zlib.h>

#include <vector>

#include "utils/ThreadRunner.h"

namespace {

// A large buffer is checksummed in pieces of this size on several threads, and the pieces' values combined.
constexpr uint64_t pieceBytes = uint64_t(4) << 20;
constexpr uint64_t inPiecesFrom = 4 * pieceBytes;

uint32_t updateInOneGo(uint32_t runningValue, const Bytef* bytes, uint64_t numBytes) {
  // zlib takes a 32-bit length, so larger buffers go through in the largest pieces it accepts. Each piece
  // continues from the previous value, which gives the CRC of the whole buffer. A count of 0 must never reach
  // crc32: with a null buffer it answers the initial value instead of the running one.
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

}  // namespace

uint32_t initChecksum() { return static_cast<uint32_t>(crc32(0L, Z_NULL, 0)); }

uint32_t updateChecksum(uint32_t runningValue, const void* data, uint64_t numBytes) {
  const Bytef* bytes = static_cast<const Bytef*>(data);
  if (numBytes < inPiecesFrom) return updateInOneGo(runningValue, bytes, numBytes);
  const uint64_t pieces = (numBytes + pieceBytes - 1) / pieceBytes;
  const uint64_t lastBytes = numBytes - (pieces - 1) * pieceBytes;
  std::vector<uint32_t> values(pieces);
  runOnThreads(pieces, usefulRunnerThreads(), [&](size_t i) {
    values[i] = updateInOneGo(initChecksum(), bytes + i * pieceBytes, i + 1 < pieces ? pieceBytes : lastBytes);
  });
  // Appending a piece's value to the running one: every piece but the last has the same length.
  const uLong appendPiece = crc32_combine_gen64(static_cast<z_off64_t>(pieceBytes));
  uLong crc = runningValue;
  for (uint64_t i = 0; i + 1 < pieces; ++i) crc = crc32_combine_op(crc, values[i], appendPiece);
  return static_cast<uint32_t>(crc32_combine64(crc, values[pieces - 1], static_cast<z_off64_t>(lastBytes)));
}

uint32_t checksum(const void* data, uint64_t numBytes) { return updateChecksum(initChecksum(), data, numBytes); }
