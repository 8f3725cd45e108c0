// Records written one after another into an array that nothing reads again soon, past the caches.
#pragma once

#include <emmintrin.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "utils/hashing/Checksum.h"

// Writes records in order from `out` on. Once a record would start on a 16-byte boundary, records are gathered
// 64 at a time (a whole number of 16-byte pieces, for records of a multiple of four bytes) and stored with the
// processor's streaming stores, which need not read each line of the array into the cache before writing it: for a
// large array written in full that halves the memory traffic of ordinary stores, and the caches keep what
// is read. finish() writes what is gathered and orders the streamed stores before whatever the thread does next;
// the records reach the array only then. Given a checksummed run, every record goes into it as it is stored, read
// from the gathered copy the caches hold: the array need not be read back for its checksum.
template <class Record>
class StreamedRecords {
  static_assert(std::is_trivially_copyable_v<Record> && sizeof(Record) % 4 == 0);
  static constexpr int gathered = 64;
  static constexpr std::size_t pieces = gathered * sizeof(Record) / 16;

 public:
  explicit StreamedRecords(Record* out, ChecksummedRun* checksum = nullptr) : out_(out), checksum_(checksum) {}
  StreamedRecords(const StreamedRecords&) = delete;
  StreamedRecords& operator=(const StreamedRecords&) = delete;

  void push(const Record& record) {
    if (count_ == 0 && reinterpret_cast<std::uintptr_t>(out_) % 16 != 0) {
      *out_++ = record;
      if (checksum_) checksum_->add(&record, sizeof(Record));
      return;
    }
    staged_[count_++] = record;
    if (count_ < gathered) return;
    if (checksum_) checksum_->add(staged_, sizeof staged_);
    const __m128i* from = reinterpret_cast<const __m128i*>(staged_);
    __m128i* to = reinterpret_cast<__m128i*>(out_);
    for (std::size_t i = 0; i < pieces; ++i) _mm_stream_si128(to + i, _mm_load_si128(from + i));
    out_ += gathered;
    count_ = 0;
  }

  void finish() {
    if (count_ > 0) {
      std::memcpy(static_cast<void*>(out_), staged_, std::size_t(count_) * sizeof(Record));
      if (checksum_) checksum_->add(staged_, std::size_t(count_) * sizeof(Record));
    }
    out_ += count_;
    count_ = 0;
    _mm_sfence();
  }

 private:
  alignas(16) Record staged_[gathered];
  int count_ = 0;
  Record* out_;
  ChecksummedRun* checksum_;
};
