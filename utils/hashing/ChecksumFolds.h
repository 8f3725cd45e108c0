// The roads a CRC-32 takes through its bytes where the processor has the instructions for them. updateChecksum
// picks the fastest the processor offers; each is named here so that it can be held against the others on any
// processor that has it. Each takes and gives the CRC register: the running value inverted.
#pragma once

#include <cstdint>

namespace checksum_folds {

// Whether the processor multiplies without carries on 128-bit registers.
bool canFold();
// The register after numBytes bytes, folded 64 bytes a round in four 128-bit lanes; numBytes is at least 64 and a
// multiple of 16.
uint32_t foldRegister(uint32_t crcRegister, const unsigned char* bytes, uint64_t numBytes);

// Whether it does so on 512-bit registers too, four lanes to an instruction.
bool canFoldWide();
// The register after numBytes bytes, folded 256 bytes a round in four 512-bit registers; numBytes is at least 256
// and a multiple of 16.
uint32_t foldRegisterWide(uint32_t crcRegister, const unsigned char* bytes, uint64_t numBytes);

// Whether it has 256-bit vectors besides the 128-bit carry-less multiply.
bool canReduce();
// The register after numBlocks 32-byte blocks reduced with XORs alone, at least 600 of them.
uint32_t reduceRegister(uint32_t crcRegister, const unsigned char* bytes, uint64_t numBlocks);

}  // namespace checksum_folds
