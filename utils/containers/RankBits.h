// A bit a position, with the count of set bits before each word of 64: rank(i), the count of set bits before
// position i, is one look at the word's count and one bit count, in two arrays far smaller than what they index
// (a bit and half a byte a position), which stay in the cache while a pass numbers things by their rank.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <span>
#include <utility>

#include "utils/errors/Check.h"
#include "utils/memory/ZeroedArray.h"
#include "utils/threads/ThreadRunner.h"

class RankBits {
 public:
  RankBits() = default;
  // Takes the words, bit i of word w for position 64 w + i, and counts their bits once. Ranks are 32 bits: at most
  // 2^32 - 1 bits may be set.
  explicit RankBits(ZeroedArray<std::uint64_t> words)
      : words_(std::move(words)), before_(ZeroedArray<std::uint32_t>::forOverwrite(words_.size())) {
    if (__builtin_cpu_supports("popcnt"))
      countWithTheInstruction();
    else
      count();
  }

  // The positions: 64 a word.
  std::uint64_t size() const { return 64 * std::uint64_t(words_.size()); }

  bool test(std::uint64_t i) const {
    ZV_CHECK(i < size(), "a position lies within the bits");
    return words_[i / 64] >> (i % 64) & 1u;
  }

  // The bits of the four positions from i on, the lowest for i; positions past the last read as clear.
  unsigned fourFrom(std::uint64_t i) const {
    ZV_CHECK(i < size(), "a position lies within the bits");
    const std::size_t w = i / 64, shift = i % 64;
    std::uint64_t bits = words_[w] >> shift;
    if (shift > 60 && w + 1 < words_.size()) bits |= words_[w + 1] << (64 - shift);
    return unsigned(bits & 0xfu);
  }

  // The words, as taken.
  std::span<const std::uint64_t> words() const { return {words_.data(), words_.size()}; }

  // The count of set bits before position i. Callers that rank at every step of a loop compile it with the
  // processor's bit-count instruction (gnu::target("popcnt")) where the processor has it.
  std::uint32_t rank(std::uint64_t i) const {
    ZV_CHECK(i < size(), "a position lies within the bits");
    const std::size_t w = i / 64;
    return before_[w] + std::uint32_t(std::popcount(words_[w] & ((std::uint64_t(1) << (i % 64)) - 1)));
  }

 private:
  void count() {
    std::uint32_t counted = 0;
    for (std::size_t w = 0; w < words_.size(); ++w) {
      before_[w] = counted;
      counted += std::uint32_t(std::popcount(words_[w]));
    }
  }
  [[gnu::target("popcnt"), gnu::flatten]] void countWithTheInstruction() { count(); }

  ZeroedArray<std::uint64_t> words_;
  ZeroedArray<std::uint32_t> before_;
};

// Calls body(i), compiled with the processor's instruction that counts bits, for passes that rank at every step.
template <class Body>
[[gnu::target("popcnt"), gnu::flatten]] void withCountingBits(const Body& body, std::size_t i) {
  body(i);
}

// Runs body on the runner's threads as ThreadRunner::run does, with that instruction where the processor has it
// (nearly every one does).
template <class Body>
void runCountingBits(ThreadRunner& runner, std::size_t count, const Body& body) {
  if (__builtin_cpu_supports("popcnt"))
    runner.run(count, [&](std::size_t i) { withCountingBits(body, i); });
  else
    runner.run(count, body);
}
