#include "utils/hashing/KeyedHash.h"

#include "utils/hashing/SipHash.h"

#include <sys/random.h>
#include <unistd.h>

#include <bit>
#include <chrono>
#include <cstring>
#include <string>

namespace Zorvan {

namespace {

// Little-endian, whatever the machine.
uint64_t wordAt(const unsigned char* bytes, size_t count) {
  uint64_t word = 0;
  for (size_t i = 0; i < count; ++i) word |= uint64_t(bytes[i]) << (8 * i);
  return word;
}

SipHashKey drawKey() {
  SipHashKey key{};
  if (getrandom(&key, sizeof key, 0) == ssize_t(sizeof key)) return key;
  // No random source: a key that still differs between processes and runs.
  const auto now = uint64_t(std::chrono::steady_clock::now().time_since_epoch().count());
  const auto wall = uint64_t(std::chrono::system_clock::now().time_since_epoch().count());
  return SipHashKey{now ^ (uint64_t(getpid()) << 32), wall ^ uint64_t(reinterpret_cast<uintptr_t>(&key))};
}

}  // namespace

uint64_t sipHash24(const SipHashKey& key, const void* data, size_t size) {
  SipState s(key);
  const auto* bytes = static_cast<const unsigned char*>(data);
  const size_t whole = size - size % 8;
  for (size_t i = 0; i < whole; i += 8) s.absorb<2>(wordAt(bytes + i, 8));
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
    for (size_t i = 0; i < 8 && 8 * word + i < bytes; ++i)
      out[8 * word + i] = static_cast<unsigned char>(drawn >> (8 * i));
  }
}

uint64_t keyedHash(std::string_view bytes) { return sipHash24(processHashKey(), bytes.data(), bytes.size()); }

uint64_t keyedHash(uint64_t value) {
  unsigned char bytes[8];
  for (int i = 0; i < 8; ++i) bytes[i] = static_cast<unsigned char>(value >> (8 * i));
  return sipHash24(processHashKey(), bytes, sizeof bytes);
}

}  // namespace Zorvan
