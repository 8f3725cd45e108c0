// SHA-256 over data fed in chunks: the strong digest that tells apart geometry whose short fingerprint agrees.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

class Sha256Digest {
 public:
  using Value = std::array<std::uint8_t, 32>;

  Sha256Digest();

  // Continues the digest over count bytes at data (data may be null when count is 0).
  void update(const void* data, std::size_t count);
  // The digest of everything fed so far; the object is spent afterwards.
  Value finish();

 private:
  void compressBlock(const std::uint8_t* block);

  std::array<std::uint32_t, 8> state_;
  std::array<std::uint8_t, 64> buffer_{};
  std::size_t buffered_ = 0;
  std::uint64_t totalBytes_ = 0;
};
