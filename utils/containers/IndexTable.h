// A hash table of indices into a list the caller keeps, for indexing many entries without copying their keys.
//
// It stores no keys, only each entry's index and 32 bits of its hash, in one flat array probed linearly. Finding an
// entry asks the caller whether the entry at an index has the key looked for, so a list of many entries is indexed with
// one allocation and no copies of its keys.
#pragma once

#include <cstddef>
#include <cstdint>

#include "utils/memory/LargeArrayAllocator.h"

class IndexTable {
 public:
  static constexpr std::size_t none = SIZE_MAX;

  // Room for expectedCount entries before the table first grows.
  explicit IndexTable(std::size_t expectedCount = 0) { resize(capacityFor(expectedCount)); }

  // The index of an entry added under hash for which same(index) holds, or none.
  template <class Same>
  std::size_t find(std::uint64_t hash, Same&& same) const {
    const std::uint32_t wanted = shortHash(hash);
    for (std::size_t slot = wanted & mask_;; slot = (slot + 1) & mask_) {
      const Slot& s = slots_[slot];
      if (s.indexPlusOne == 0) return none;
      if (s.hash == wanted && same(std::size_t(s.indexPlusOne - 1))) return std::size_t(s.indexPlusOne - 1);
    }
  }

  // Adds the entry at index (below 2^32 - 1) under hash. Add each key once: find gives any of equal entries.
  void add(std::uint64_t hash, std::size_t index) {
    if (3 * (count_ + 1) > 2 * slots_.size()) grow();
    place(Slot{shortHash(hash), std::uint32_t(index + 1)});
    ++count_;
  }

  std::size_t size() const { return count_; }

 private:
  struct Slot {
    std::uint32_t hash = 0;
    std::uint32_t indexPlusOne = 0;  // 0: empty
  };

  // Both halves of the hash count, so hashes that differ only in their high bits still spread.
  static std::uint32_t shortHash(std::uint64_t hash) { return std::uint32_t(hash ^ (hash >> 32)); }

  // A power of two at least one and a half times the count: the table stays at most two thirds full.
  static std::size_t capacityFor(std::size_t count) {
    std::size_t capacity = 16;
    while (2 * capacity < 3 * count) capacity *= 2;
    return capacity;
  }

  void resize(std::size_t capacity) {
    slots_.assign(capacity, Slot{});
    mask_ = capacity - 1;
  }

  void place(const Slot& entry) {
    std::size_t slot = entry.hash & mask_;
    while (slots_[slot].indexPlusOne != 0) slot = (slot + 1) & mask_;
    slots_[slot] = entry;
  }

  void grow() {
    LargeArray<Slot> old;
    old.swap(slots_);
    resize(old.size() * 2);
    for (const Slot& entry : old)
      if (entry.indexPlusOne != 0) place(entry);
  }

  LargeArray<Slot> slots_;
  std::size_t mask_ = 0;
  std::size_t count_ = 0;
};
