// Hashes for tables whose keys come from outside files (names, uids) and whose order is never written: SipHash-2-4
// under a key drawn once per process from the system's random source, so that a file cannot choose keys that all
// land in one bucket and make every insert and look-up walk them all.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "utils/text/ZorvanString.h"

namespace Zorvan {

struct SipHashKey {
  uint64_t k0;
  uint64_t k1;
};

// SipHash-2-4 of the bytes under the given key.
uint64_t sipHash24(const SipHashKey& key, const void* data, size_t size);

// The process's key: random, the same for every call in one process.
const SipHashKey& processHashKey();

// Fills bytes with a key for another keyed function, drawn from the process's key (SipHash-2-4 under it of the
// purpose and a count, eight bytes at a time): keys of different purposes are apart, and none tells another.
void deriveProcessKey(std::string_view purpose, void* key, size_t bytes);

// The bytes (or the number's eight bytes) hashed under the process's key.
uint64_t keyedHash(std::string_view bytes);
uint64_t keyedHash(uint64_t value);

// For the SDK's HashMap (a static hash(key)) and the standard containers (a call operator).
struct KeyedStringHash {
  static uint64_t hash(const String& key) { return keyedHash(key.view()); }
  size_t operator()(std::string_view key) const { return keyedHash(key); }
};

// Numbers that come from outside (a file's uids, a document's fingerprints and sizes).
struct KeyedNumberHash {
  static uint64_t hash(uint64_t value) { return keyedHash(value); }
  size_t operator()(uint64_t value) const { return keyedHash(value); }
};

}  // namespace Zorvan
