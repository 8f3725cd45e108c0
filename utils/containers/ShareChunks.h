// Records put by share as they come, for work that takes one share after another later: each share's records lie in
// a chain of chunks of a fixed count, taken one after another from one pool, so that a writer that deals records
// out to many shares needs nobody to count or move them first. A share's records are gathered a cache line at a
// time beside the pool (a line a share, which the cache keeps) and each full line is stored with the processor's
// streaming stores, which need not read the pool's line into the cache before writing it: the pool is written once,
// and never read by the writer. close() writes the lines begun and orders the streamed stores before whatever the
// thread does next; the records can be read back only then, share by share, in the order they were put. The pool
// starts in room lent to it (sized from what it will likely hold, aligned to 16 bytes) and moves to a block of its
// own, twice as large, when it runs out.
#pragma once

#include <emmintrin.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <vector>

#include "utils/errors/Check.h"
#include "utils/memory/ZeroedArray.h"

template <class T, std::size_t PerChunk = 64>
class ShareChunks {
  static constexpr std::size_t perLine = 64 / sizeof(T);
  static_assert(std::is_trivially_copyable_v<T> && 64 % sizeof(T) == 0 && PerChunk % perLine == 0);

 public:
  // The pool's room for so many records of shares, in whole chunks.
  static std::size_t roomFor(std::size_t records, std::size_t shares) {
    return (records / PerChunk + shares + 1) * PerChunk;
  }

  ShareChunks(std::size_t shares, T* room, std::size_t capacity)
      : pool_(room),
        chunks_(capacity / PerChunk),
        counts_(shares, 0),
        first_(shares, none),
        last_(shares, none),
        staged_(shares) {
    ZV_CHECK(reinterpret_cast<std::uintptr_t>(room) % 16 == 0, "the pool's room is aligned for streamed stores");
  }

  std::size_t shares() const { return counts_.size(); }
  std::size_t count(std::size_t share) const { return counts_[share]; }

  void put(std::size_t share, const T& record) {
    ZV_CHECK(share < counts_.size(), "a record's share is one of the shares");
    std::uint32_t& count = counts_[share];
    if (count % PerChunk == 0) {
      const std::uint32_t chunk = std::uint32_t(next_.size());
      if (chunk == chunks_) grow();
      next_.push_back(none);
      (count == 0 ? first_[share] : next_[last_[share]]) = chunk;
      last_[share] = chunk;
    }
    Line& line = staged_[share];
    line.records[count % perLine] = record;
    if (++count % perLine != 0) return;
    const __m128i* from = reinterpret_cast<const __m128i*>(line.records);
    __m128i* to = reinterpret_cast<__m128i*>(lineOf(share));
    for (std::size_t i = 0; i < 4; ++i) _mm_stream_si128(to + i, _mm_load_si128(from + i));
  }

  // Writes the lines begun; nothing is put after.
  void close() {
    for (std::size_t share = 0; share < counts_.size(); ++share)
      if (counts_[share] % perLine != 0)
        std::memcpy(static_cast<void*>(lineOf(share)), staged_[share].records, counts_[share] % perLine * sizeof(T));
    _mm_sfence();
    closed_ = true;
  }

  // Calls use(record) for each record of the share, in the order they were put.
  template <class Use>
  void forEach(std::size_t share, const Use& use) const {
    ZV_CHECK(closed_, "records are read back once the writer closed");
    std::size_t left = counts_[share];
    for (std::uint32_t chunk = first_[share]; left != 0; chunk = next_[chunk]) {
      const T* records = pool_ + std::size_t(chunk) * PerChunk;
      // The share's next chunk lies elsewhere in the pool: it is asked for while this one is read.
      if (left > PerChunk)
        for (std::size_t line = 0; line < PerChunk * sizeof(T); line += 64)
          __builtin_prefetch(reinterpret_cast<const char*>(pool_ + std::size_t(next_[chunk]) * PerChunk) + line);
      const std::size_t here = std::min(left, PerChunk);
      for (std::size_t n = 0; n < here; ++n) use(records[n]);
      left -= here;
    }
  }

 private:
  static constexpr std::uint32_t none = 0xffffffffu;
  struct alignas(64) Line {
    T records[perLine];
  };

  // Where the share's line being gathered goes: in its last chunk.
  T* lineOf(std::size_t share) {
    const std::size_t begun = (counts_[share] - 1) / perLine * perLine;
    return pool_ + std::size_t(last_[share]) * PerChunk + begun % PerChunk;
  }

  void grow() {
    _mm_sfence();
    auto larger = ZeroedArray<T>::forOverwrite(std::max<std::size_t>(2 * chunks_, 1) * PerChunk);
    std::copy(pool_, pool_ + chunks_ * PerChunk, larger.begin());
    own_.swap(larger);
    pool_ = own_.data();
    chunks_ = own_.size() / PerChunk;
  }

  ZeroedArray<T> own_;
  T* pool_;
  std::size_t chunks_;
  // Per share: how many records it holds, its first chunk and the one being filled; per chunk, the share's next one.
  std::vector<std::uint32_t> counts_;
  std::vector<std::uint32_t> first_;
  std::vector<std::uint32_t> last_;
  std::vector<std::uint32_t> next_;
  std::vector<Line> staged_;
  bool closed_ = false;
};
