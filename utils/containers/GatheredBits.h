// Sets bits in words that several threads set bits of, for a thread that sets its bits in ascending order: the
// bits of one word are gathered and set together, in one atomic store, when the thread moves past the word (and
// when the setter goes), since other threads may set others of the same word. A word among bits the thread says it
// alone sets takes a plain store instead: an atomic one also waits for every store the thread made before it.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "utils/errors/Check.h"
#include "utils/memory/ZeroedArray.h"

class GatheredBits {
 public:
  explicit GatheredBits(ZeroedArray<std::uint64_t>& words) : words_(words.data()), count_(words.size()) {}
  GatheredBits(const GatheredBits&) = delete;
  GatheredBits& operator=(const GatheredBits&) = delete;
  ~GatheredBits() { flush(); }

  void set(std::uint32_t bit) {
    ZV_CHECK(bit / 64 >= word_, "a thread sets its bits in ascending order");
    ZV_CHECK(bit / 64 < count_, "a bit lies in the words");
    if (bit / 64 != word_) {
      flush();
      word_ = bit / 64;
      alone_ = 64 * word_ >= aloneFirst_ && 64 * word_ + 64 <= aloneEnd_;
    }
    gathered_ |= std::uint64_t(1) << (bit % 64);
  }

  // Of the bits from first to end, no other thread sets any while this one sets bits there (until it says
  // otherwise): a word that lies wholly among them and gets its first bit from this one after this is set alone.
  void holdAlone(std::uint64_t first, std::uint64_t end) {
    aloneFirst_ = first;
    aloneEnd_ = end;
  }

  // Clears one bit at once (a rare change, once no setter of the words is left).
  static void clear(ZeroedArray<std::uint64_t>& words, std::uint32_t bit) {
    std::atomic_ref<std::uint64_t>(words[bit / 64])
        .fetch_and(~(std::uint64_t(1) << (bit % 64)), std::memory_order_relaxed);
  }

 private:
  void flush() {
    if (gathered_ != 0 && alone_)
      words_[word_] |= gathered_;
    else if (gathered_ != 0)
      std::atomic_ref<std::uint64_t>(words_[word_]).fetch_or(gathered_, std::memory_order_relaxed);
    gathered_ = 0;
  }

  std::uint64_t* const words_;
  const std::size_t count_;
  std::size_t word_ = 0;
  std::uint64_t gathered_ = 0;
  std::uint64_t aloneFirst_ = 0;
  std::uint64_t aloneEnd_ = 0;
  // Whether word_ is among the bits held alone.
  bool alone_ = false;
};
