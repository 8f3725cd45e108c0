/*
 * Hashes bytes, numbers and short word keys under one random key that the process draws on first
 * use and then keeps. The other keys come from it: deriveProcessKey runs SipHash over a purpose
 * and a counter, which yields the AES round keys of the word hash and the AES key of each
 * KeyedDigest::Key. Hashes therefore agree within a process but must not be kept for a later run.
 * A digest copies a Key's prepared context, takes bytes through add and ends with finish.
 */
#include "utils/hashing/KeyedHash.h"

#include "utils/hashing/AesWordHash.h"

#include "utils/os/RandomBytes.h"

#include <immintrin.h>
#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/params.h>
#include <unistd.h>

#include <chrono>
#include <new>
#include <stdexcept>
#include <string>

namespace Zorvan {

namespace {

// Little-endian, whatever the machine.
uint64_t wordAt(const unsigned char* bytes, size_t count) {
  // count is at most 8, which keeps the shift below 64; a count of 0 reads nothing and gives 0.
  uint64_t word = 0;
  for (size_t i = 0; i < count; ++i) word |= uint64_t(bytes[i]) << (8 * i);
  return word;
}

SipHashKey drawKey() {
  SipHashKey key{};
  if (OS::randomBytes(&key, sizeof key)) return key;
  // No random source: a key that still differs between processes and runs.
  const auto now = uint64_t(std::chrono::steady_clock::now().time_since_epoch().count());
  const auto wall = uint64_t(std::chrono::system_clock::now().time_since_epoch().count());
  // The process id is mixed into the upper half, so two processes that read the same steady clock
  // value still get different k0.
  return SipHashKey{now ^ (uint64_t(getpid()) << 32), wall ^ uint64_t(reinterpret_cast<uintptr_t>(&key))};
}

WordHashKeys drawRoundKeys() {
  WordHashKeys keys{};
  deriveProcessKey("word hash rounds", keys.rounds, sizeof keys.rounds);
  keys.aes = __builtin_cpu_supports("aes");
  return keys;
}

[[noreturn]] void digestFailed(const char* failure) { throw std::runtime_error(failure); }

}  // namespace

uint64_t sipHash24(const SipHashKey& key, const void* data, size_t size) {
  SipState s(key);
  const auto* bytes = static_cast<const unsigned char*>(data);
  const size_t whole = size - size % 8;
  for (size_t i = 0; i < whole; i += 8) s.absorb<2>(wordAt(bytes + i, 8));
  // The last word holds the 0 to 7 leftover bytes with the size's low byte on top: for 13 bytes,
  // bytes 8 to 12 fill the low 40 bits and 13 goes in bits 56 to 63.
  s.absorb<2>(wordAt(bytes + whole, size % 8) | (uint64_t(size & 0xff) << 56));
  return s.finish<4>();
}

const SipHashKey& processHashKey() {
  static const SipHashKey key = drawKey();
  return key;
}

void deriveProcessKey(std::string_view purpose, void* key, size_t bytes) {
  std::string message(purpose);
  message.append(8, '\0');
  auto* out = static_cast<unsigned char*>(key);
  for (uint64_t word = 0; 8 * word < bytes; ++word) {
    for (size_t i = 0; i < 8; ++i) message[purpose.size() + i] = static_cast<char>(word >> (8 * i));
    const uint64_t drawn = sipHash24(processHashKey(), message.data(), message.size());
    // The second bound cuts the last word short: for 12 bytes, the word at count 1 gives only its
    // low four.
    for (size_t i = 0; i < 8 && 8 * word + i < bytes; ++i)
      out[8 * word + i] = static_cast<unsigned char>(drawn >> (8 * i));
  }
}

uint64_t keyedHash(std::string_view bytes) { return sipHash24(processHashKey(), bytes.data(), bytes.size()); }

uint64_t keyedHash(uint64_t value) {
  unsigned char bytes[8];
  // Written low byte first, so a number hashes the same as its eight little-endian bytes given as
  // a string.
  for (int i = 0; i < 8; ++i) bytes[i] = static_cast<unsigned char>(value >> (8 * i));
  return sipHash24(processHashKey(), bytes, sizeof bytes);
}

const WordHashKeys& wordHashKeys() {
  static const WordHashKeys keys = drawRoundKeys();
  return keys;
}

uint64_t aesWordHash(const WordHashKeys& keys, uint32_t w0, uint32_t w1, uint32_t w2, uint32_t w3) {
  const uint32_t words[4] = {w0, w1, w2, w3};
  uint64_t hash = 0;
  // Going through the batch form keeps a single hash equal to a batched one.
  aesWordHashes(keys, words, 4, 1, &hash);
  return hash;
}

namespace {

// The AES form over keys of Count words each, the words put in a register directly (through memory, a load of
// all four just after the smaller stores would stall).
template <size_t Count>
__attribute__((target("aes"), always_inline)) inline void aesWordHashesOf(const AesRoundKeys& keys,
                                                                          const uint32_t* words, size_t count,
                                                                          uint64_t* hashes) {
  for (size_t n = 0; n < count; ++n, words += Count) {
    // Words past Count are 0, as in wordHash's filled array, so both give the same hash; the inner
    // conditional keeps the subscript inside the key even in the branch not taken.
    const int w1 = Count > 1 ? int(words[Count > 1 ? 1 : 0]) : 0;
    const int w2 = Count > 2 ? int(words[Count > 2 ? 2 : 0]) : 0;
    const int w3 = Count > 3 ? int(words[Count > 3 ? 3 : 0]) : 0;
    hashes[n] = aesWordHash(keys, _mm_setr_epi32(int(words[0]), w1, w2, w3));
  }
}

}  // namespace

// Does not test for AES itself: callers must check keys.aes first, since the instructions fault on
// a processor without them.
__attribute__((target("aes"))) void aesWordHashes(const WordHashKeys& keys, const uint32_t* words, size_t wordsPerKey,
                                                  size_t count, uint64_t* hashes) {
  const AesRoundKeys roundKeys(keys);
  switch (wordsPerKey) {
    case 1:
      return aesWordHashesOf<1>(roundKeys, words, count, hashes);
    case 2:
      return aesWordHashesOf<2>(roundKeys, words, count, hashes);
    case 3:
      return aesWordHashesOf<3>(roundKeys, words, count, hashes);
    default:
      return aesWordHashesOf<4>(roundKeys, words, count, hashes);
  }
}

KeyedDigest::Key::Key(std::string_view purpose, const char* failure) : failure_(failure) {
  EVP_MAC* const gmac = EVP_MAC_fetch(nullptr, "GMAC", nullptr);
  EVP_MAC_CTX* const context = gmac ? EVP_MAC_CTX_new(gmac) : nullptr;
  // The context holds its own reference to the algorithm, so this one can go; freeing null does
  // nothing.
  EVP_MAC_free(gmac);
  if (!context) digestFailed(failure);
  unsigned char key[16];
  deriveProcessKey(purpose, key, sizeof key);
  unsigned char nonce[12] = {};
  char cipher[] = "AES-128-GCM";
  const OSSL_PARAM params[] = {OSSL_PARAM_construct_utf8_string(OSSL_MAC_PARAM_CIPHER, cipher, 0),
                               OSSL_PARAM_construct_octet_string(OSSL_MAC_PARAM_IV, nonce, sizeof nonce),
                               OSSL_PARAM_construct_end()};
  if (EVP_MAC_init(context, key, sizeof key, params) != 1) {
    // Freed by hand, as no destructor runs for an object whose constructor throws.
    EVP_MAC_CTX_free(context);
    digestFailed(failure);
  }
  context_ = context;
}

// A copy of the key's context: setting the key up again would cost several times more than a small digest's data.
KeyedDigest::KeyedDigest(const Key& key) : context_(EVP_MAC_CTX_dup(key.context_)), failure_(key.failure_) {
  if (!context_) throw std::bad_alloc();
}

KeyedDigest::~KeyedDigest() { EVP_MAC_CTX_free(context_); }

void KeyedDigest::add(const void* data, size_t count) {
  // An empty piece is skipped, so data may be null when count is 0.
  if (count > 0 && EVP_MAC_update(context_, static_cast<const unsigned char*>(data), count) != 1)
    digestFailed(failure_);
}

KeyedDigest::Digest KeyedDigest::finish() {
  Digest digest;
  size_t length = 0;
  // This ends the message, so finish is called once, after the last add.
  if (EVP_MAC_final(context_, digest.data(), &length, digest.size()) != 1 || length != digest.size())
    digestFailed(failure_);
  return digest;
}

}  // namespace Zorvan
