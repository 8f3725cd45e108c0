// CRC-32 checksums (zlib's polynomial and conventions) over byte buffers of any length.
//
// A running value can be carried from call to call, so data fed in pieces gives the same value as one call over all of
// it. Where the processor multiplies without carries, the bytes are folded that way, on 512-bit registers where it
// multiplies on those, else with large data first reduced with XORs alone where it has 256-bit vectors: several times
// faster than zlib's tables, about as fast as the memory gives the bytes. Data of 16 MB or more, in one buffer or in several fed together, is worked through in pieces
// on a few threads (more would only wait for the memory), with the same value.
#pragma once

#include <cstdint>
#include <span>

// Bytes to checksum, one of several buffers fed together in order.
struct ChecksumBytes {
  const void* data = nullptr;
  uint64_t numBytes = 0;
};

// The value to start a running checksum from (the CRC-32 of no data, 0).
uint32_t initChecksum();

// Continues the running value over numBytes bytes at data. A count of 0 returns the running value unchanged
// (data may then be null).
uint32_t updateChecksum(uint32_t runningValue, const void* data, uint64_t numBytes);

// Continues the running value over the buffers in order, as feeding them one after the other would.
uint32_t updateChecksum(uint32_t runningValue, std::span<const ChecksumBytes> buffers);

// The CRC-32 of numBytes bytes at data.
uint32_t checksum(const void* data, uint64_t numBytes);

// The CRC-32 of a run of bytes, and their count: runs worked out apart (on several threads, say) join in order
// into the run of all their bytes.
struct ChecksummedRun {
  // The CRC-32 of no bytes (initChecksum).
  uint32_t crc = 0;
  uint64_t bytes = 0;

  // Continues the run over numBytes bytes at data.
  void add(const void* data, uint64_t numBytes);
  // Continues the run over the bytes of the run that follows it.
  void append(const ChecksummedRun& after);
};
