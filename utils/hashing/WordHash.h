// A keyed hash of up to four 32-bit words for the hot tables of short keys of fixed length (positions and uv pairs
// when welding), under round keys drawn from the process's key: four rounds of AES where the processor has them
// (several times cheaper), else SipHash-1-3 of the words (SipHash.h). Either way a file cannot know which keys share
// a bucket; which of the two a process takes never shows in what it writes, as the tables keep no order. A table's
// keys all have one length, which the hash therefore leaves out.
#pragma once

#include <cstddef>
#include <cstdint>

#include "utils/hashing/SipHash.h"

namespace Zorvan {

// The process's round keys, drawn once from its key, and whether the processor has AES rounds.
struct WordHashKeys {
  uint64_t rounds[5][2];
  bool aes;
};
const WordHashKeys& wordHashKeys();

// The AES form over four words (needs the processor's AES rounds).
uint64_t aesWordHash(const WordHashKeys& keys, uint32_t w0, uint32_t w1, uint32_t w2, uint32_t w3);

template <size_t Count>
uint64_t wordHash(const uint32_t (&words)[Count]) {
  static_assert(Count >= 1 && Count <= 4);
  const WordHashKeys& keys = wordHashKeys();
  if (!keys.aes) return sipHash13(processHashKey(), words);
  uint32_t filled[4] = {};
  for (size_t i = 0; i < Count; ++i) filled[i] = words[i];
  return aesWordHash(keys, filled[0], filled[1], filled[2], filled[3]);
}

}  // namespace Zorvan
