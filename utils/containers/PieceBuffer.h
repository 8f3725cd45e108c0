// Records appended in order from a first index, gathered a piece at a time in a buffer the cache holds and handed
// on whole as each piece fills, and the rest at the end: for a writer that puts every piece in its place (in a
// file, say) while its bytes are still in the cache, instead of building the whole array first.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <type_traits>
#include <utility>

// Hand is called as hand(first, records, count): the index of the piece's first record, and the piece's records,
// which it takes over (the next piece gets a buffer of its own).
template <class Record, class Hand>
class PieceBuffer {
  static_assert(std::is_trivially_copyable_v<Record>);

 public:
  // The most bytes of a piece: a few tens of kilobytes, so that the pieces of several lists a thread fills side by
  // side stay in its processor's own cache.
  static constexpr std::size_t kPieceBytes = std::size_t(64) << 10;
  static constexpr std::size_t kRecords = kPieceBytes / sizeof(Record);

  PieceBuffer(std::uint64_t first, Hand hand)
      : records_(std::make_unique_for_overwrite<Record[]>(kRecords)), first_(first), hand_(std::move(hand)) {}
  PieceBuffer(const PieceBuffer&) = delete;
  PieceBuffer& operator=(const PieceBuffer&) = delete;

  void push(const Record& record) {
    records_[count_++] = record;
    if (count_ == kRecords) handOn();
  }
  // Hands on what is gathered; the next record starts a new piece.
  void finish() {
    if (count_ > 0) handOn();
  }
  // The index the next record takes.
  std::uint64_t next() const { return first_ + count_; }

 private:
  void handOn() {
    hand_(first_, std::exchange(records_, std::make_unique_for_overwrite<Record[]>(kRecords)), count_);
    first_ += count_;
    count_ = 0;
  }

  std::unique_ptr<Record[]> records_;
  std::uint64_t first_;
  std::size_t count_ = 0;
  Hand hand_;
};
