// Hash tables for work split into shares of values by their hash, each share small enough that its table stays in a
// core's cache: one table of open addressing with linear probing serves one share after another over the same
// slots, and the tables of the threads taking shares lie side by side in one block (TableRoom).
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "utils/errors/Check.h"
#include "utils/memory/ZeroedArray.h"

// The slots over which a share table (below) looks up values of one share after another, lent to it. Derived
// tables add the look-ups; an empty slot is all zero bytes.
template <class SlotType>
class ShareTable {
 public:
  using Slot = SlotType;
  static_assert(std::is_trivially_copyable_v<Slot>);

  // The slots of a table for so many values: a power of two, at most half of them taken.
  static std::size_t slotsFor(std::size_t values) {
    std::size_t size = 32;
    while (size < 2 * values) size *= 2;
    return size;
  }

  explicit ShareTable(Slot* room) : slots_(room) {}

  // Empties the table for the next share's values, never more than its room was made for. The slots are cleared as
  // bytes, in wide stores: a fill slot by slot stores a twelve-byte slot in two.
  void restart(std::size_t values) {
    const std::size_t size = slotsFor(values);
    mask_ = size - 1;
    std::memset(static_cast<void*>(slots_), 0, size * sizeof(Slot));
  }

  // Brings the slot where a value of the hash is looked for into the cache, a few look-ups ahead: hashes scatter
  // neighbouring values over the table.
  void prefetch(std::uint64_t hash) const { __builtin_prefetch(&slots_[std::size_t(hash) & mask_]); }

 protected:
  Slot* const slots_;
  std::size_t mask_ = 0;
};

// Whether a 32-bit key came before among a share's: a share table of the keys themselves, for work that needs a
// closer look only where keys repeat (keys that are bits of a hash repeat where values do). A key of 0 counts as 1.
class SeenKeys : public ShareTable<std::uint32_t> {
 public:
  using ShareTable::ShareTable;

  // Puts the key in; true when it was in already. The key's own low bits pick its slot.
  bool seenBefore(std::uint32_t key) {
    key = key == 0 ? 1u : key;
    for (std::size_t k = key & mask_;; k = (k + 1) & mask_) {
      if (slots_[k] == key) return true;
      if (slots_[k] == 0) {
        slots_[k] = key;
        return false;
      }
    }
  }
};

// Whether any 32-bit key repeats among a share's, told without a branch a key: each slot keeps the first key that
// came to it (the key's own low bits pick the slot, two slots a key), and a key that finds another one there goes
// to a list of the rest (about one in four). A slot once taken keeps its key, so every later arrival of a key whose
// first one found its slot taken finds it taken too: a key repeats exactly when it finds itself in its slot or
// repeats in that list, which a SeenKeys table tells. A key of 0 counts as 1.
class RepeatedKeys {
 public:
  using Slot = std::uint32_t;

  // The room for a share of so many keys: the slots, and as many places in the list.
  static std::size_t slotsFor(std::size_t values) { return ShareTable<Slot>::slotsFor(values) + values; }

  explicit RepeatedKeys(Slot* room) : slots_(room) {}

  // Empties the table for the next share's keys, never more than its room was made for.
  void restart(std::size_t values) {
    const std::size_t size = ShareTable<Slot>::slotsFor(values);
    mask_ = size - 1;
    std::memset(static_cast<void*>(slots_), 0, size * sizeof(Slot));
    rest_ = slots_ + size;
    restCount_ = 0;
    values_ = values;
    met_ = false;
  }

  void add(std::uint32_t key) {
    // The first key never goes to the list, so no more keys than the table was restarted for fit in it.
    ZV_CHECK(restCount_ < values_, "a share adds no more keys than its table was restarted for");
    key = key == 0 ? 1u : key;
    Slot& slot = slots_[key & mask_];
    const Slot held = slot;
    slot = held == 0 ? key : held;
    met_ |= held == key;
    rest_[restCount_] = key;
    restCount_ += std::size_t(held != 0 && held != key);
  }

  // Whether a key added since the restart repeats; seen has room for the share's keys.
  bool repeated(SeenKeys& seen) const {
    if (met_) return true;
    seen.restart(restCount_);
    for (std::size_t i = 0; i < restCount_; ++i)
      // The listed keys share their low bits with others: the table looks them up by their high ones.
      if (seen.seenBefore(std::rotr(rest_[i], 16))) return true;
    return false;
  }

 private:
  Slot* const slots_;
  std::size_t mask_ = 0;
  Slot* rest_ = nullptr;
  std::size_t restCount_ = 0;
  std::size_t values_ = 0;
  bool met_ = false;
};

// The share tables of so many threads in one block: each one's room has the slots for the largest share.
template <class Table>
class TableRoom {
 public:
  TableRoom(std::size_t largestShare, unsigned tables)
      : slots_(Table::slotsFor(largestShare)), block_(Slots::forOverwrite(slots_ * tables)) {}
  // A table lent its room; a table that also takes its room's size (the slots it may ever use) is given it.
  Table tableFor(std::size_t table) {
    ZV_CHECK(table < block_.size() / slots_, "a table lies in its room");
    if constexpr (std::is_constructible_v<Table, typename Table::Slot*, std::size_t>)
      return Table(block_.data() + table * slots_, slots_);
    else
      return Table(block_.data() + table * slots_);
  }
  // The room's pages given back to the system (ZeroedArray::releasePages), once no table is in use.
  void releasePages() noexcept { block_.releasePages(); }

 private:
  using Slots = ZeroedArray<typename Table::Slot>;
  const std::size_t slots_;
  Slots block_;
};
