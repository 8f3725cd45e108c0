// Keyed hashing under the process's random key: hashes for tables whose keys come from outside files, and a digest.
//
// A file cannot choose keys that all land in one bucket and make every insert and look-up walk them all, since the
// key is drawn once per process from the system's random source and never leaves the process:
// - keyedHash: SipHash-2-4, for tables of names, uids and other keys of any length (and the SDK's HashMap and the
//   standard containers through KeyedStringHash and KeyedNumberHash);
// - wordHash: up to four 32-bit words, for the hot tables of short keys of fixed length (positions and uv pairs when
//   welding): four rounds of AES where the processor has them (several times cheaper), else SipHash-1-3 of the
//   words. Which of the two a process takes never shows in what it writes, as the tables keep no order. A table's
//   keys all have one length, which the hash therefore leaves out;
// - KeyedDigest: a 16-byte GMAC of bytes added in pieces, for data compared by its digest.
// Keys for other keyed functions are drawn from the process's key by purpose (deriveProcessKey).
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "utils/text/ZorvanString.h"

struct evp_mac_ctx_st;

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

// SipHash's state and rounds: sipHashWords<2, 4> is SipHash-2-4 of the words' bytes, and SipHash-1-3 is the same
// construction with fewer rounds, as hash tables commonly take it.
struct SipState {
  uint64_t v0, v1, v2, v3;

  explicit SipState(const SipHashKey& key)
      : v0(key.k0 ^ 0x736f6d6570736575ull),
        v1(key.k1 ^ 0x646f72616e646f6dull),
        v2(key.k0 ^ 0x6c7967656e657261ull),
        v3(key.k1 ^ 0x7465646279746573ull) {}

  void round() {
    v0 += v1;
    v1 = std::rotl(v1, 13);
    v1 ^= v0;
    v0 = std::rotl(v0, 32);
    v2 += v3;
    v3 = std::rotl(v3, 16);
    v3 ^= v2;
    v0 += v3;
    v3 = std::rotl(v3, 21);
    v3 ^= v0;
    v2 += v1;
    v1 = std::rotl(v1, 17);
    v1 ^= v2;
    v2 = std::rotl(v2, 32);
  }

  template <int Rounds>
  void absorb(uint64_t word) {
    v3 ^= word;
    for (int i = 0; i < Rounds; ++i) round();
    v0 ^= word;
  }

  template <int Rounds>
  uint64_t finish() {
    v2 ^= 0xff;
    for (int i = 0; i < Rounds; ++i) round();
    return v0 ^ v1 ^ v2 ^ v3;
  }
};

// SipHash-c-d of the bytes of Count 32-bit words, each little-endian.
template <int CompressionRounds, int FinalRounds, size_t Count>
uint64_t sipHashWords(const SipHashKey& key, const uint32_t (&words)[Count]) {
  SipState s(key);
  size_t i = 0;
  for (; i + 2 <= Count; i += 2) s.absorb<CompressionRounds>(uint64_t(words[i]) | uint64_t(words[i + 1]) << 32);
  const uint64_t last = i < Count ? uint64_t(words[i]) : 0;
  s.absorb<CompressionRounds>(last | uint64_t((4 * Count) & 0xff) << 56);
  return s.finish<FinalRounds>();
}

template <size_t Count>
uint64_t sipHash13(const SipHashKey& key, const uint32_t (&words)[Count]) {
  return sipHashWords<1, 3>(key, words);
}

// The process's round keys for wordHash, drawn once from its key, and whether the processor has AES rounds.
struct WordHashKeys {
  uint64_t rounds[5][2];
  bool aes;
};
const WordHashKeys& wordHashKeys();

// The AES form over four words (needs the processor's AES rounds).
uint64_t aesWordHash(const WordHashKeys& keys, uint32_t w0, uint32_t w1, uint32_t w2, uint32_t w3);

// The AES form of each of count keys of wordsPerKey words (at most four; those left out count as 0), laid one after
// another at words, into hashes.
void aesWordHashes(const WordHashKeys& keys, const uint32_t* words, size_t wordsPerKey, size_t count, uint64_t* hashes);

template <size_t Count>
uint64_t wordHash(const uint32_t (&words)[Count]) {
  static_assert(Count >= 1 && Count <= 4);
  const WordHashKeys& keys = wordHashKeys();
  if (!keys.aes) return sipHash13(processHashKey(), words);
  uint32_t filled[4] = {};
  for (size_t i = 0; i < Count; ++i) filled[i] = words[i];
  return aesWordHash(keys, filled[0], filled[1], filled[2], filled[3]);
}

// wordHash of each of count keys, into hashes: the same values, several times cheaper a key than one call each, as
// the keys are hashed side by side with the round keys kept at hand.
template <size_t Count>
void wordHashes(const uint32_t (*keys)[Count], size_t count, uint64_t* hashes) {
  static_assert(Count >= 1 && Count <= 4);
  const WordHashKeys& roundKeys = wordHashKeys();
  if (roundKeys.aes) return aesWordHashes(roundKeys, keys[0], Count, count, hashes);
  for (size_t i = 0; i < count; ++i) hashes[i] = sipHash13(processHashKey(), keys[i]);
}

// A keyed digest of bytes added in pieces: GMAC (AES-128-GCM over the bytes as associated data, with no text to
// encrypt) under a key drawn from the process's key for one purpose and an all-zero nonce, through the system's
// cryptographic library, which uses the processor's AES and carry-less multiplication instructions (several times
// faster than SHA-256 with the SHA instructions). GMAC's hash is a polynomial in a secret point of GF(2^128): two
// different inputs of at most n 16-byte blocks get the same digest with a chance of at most n / 2^128 for any
// choice of them made without the key, which never leaves the process. Throws std::runtime_error with the key's
// failure message, or std::bad_alloc, when the library fails.
class KeyedDigest {
 public:
  using Digest = std::array<uint8_t, 16>;

  // The keyed state every digest of one purpose starts from, set up once (setting the key up costs several times
  // more than a small digest's data) and only read (copied) after that; made for the process's lifetime, as a
  // function's static, and never freed.
  class Key {
   public:
    // The AES key is drawn from the process's key for the purpose alone, so that no two purposes' keys are the
    // same bits. failure: the message thrown when the library fails.
    Key(std::string_view purpose, const char* failure);
    Key(const Key&) = delete;
    Key& operator=(const Key&) = delete;

   private:
    friend class KeyedDigest;
    const evp_mac_ctx_st* context_;
    const char* failure_;
  };

  explicit KeyedDigest(const Key& key);
  ~KeyedDigest();
  KeyedDigest(const KeyedDigest&) = delete;
  KeyedDigest& operator=(const KeyedDigest&) = delete;

  void add(const void* data, size_t count);
  Digest finish();

 private:
  evp_mac_ctx_st* context_;
  const char* failure_;
};

}  // namespace Zorvan
