// The renderer SDK's chained hash map, whose iteration order is part of the output.
//
// A vector of buckets, each a vector of entries in the order their keys were first set. The hash and the growth rule
// are part of the output: the render settings are written in this map's iteration order, so neither may change.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <utility>

#include "utils/text/ZorvanString.h"
#include "utils/containers/ZorvanVector.h"

namespace Zorvan {

template <class K>
struct HashMapKeyHash;

// The product of every byte read as a signed 8-bit number plus one, wrapping in 64 bits: a byte 0xFF (-1)
// contributes the factor 0.
template <>
struct HashMapKeyHash<String> {
  static uint64_t hash(const String& key) {
    uint64_t product = 1;
    for (uint64_t i = 0; i < key.size(); ++i)
      product *= static_cast<uint64_t>(static_cast<int64_t>(static_cast<signed char>(key[i])) + 1);
    return product;
  }
};

// Node uids hash to themselves.
template <>
struct HashMapKeyHash<uint32_t> {
  static uint64_t hash(uint32_t uid) { return uid; }
};

// Hash decides the buckets; maps whose iteration order is written out keep the default.
template <class K, class V, class Hash = HashMapKeyHash<K>>
class HashMap {
 public:
  struct Entry {
    K key;
    V value;
  };
  using Bucket = Vector<Entry>;

  static constexpr uint64_t initialBucketCount = 4;
  // The map doubles its buckets when count / buckets would exceed this.
  static constexpr uint64_t maxLoad = 8;

  HashMap() { buckets_.resize(initialBucketCount); }

  static uint64_t hashOf(const K& key) { return Hash::hash(key); }

  // Replaces the value of an existing key in place (its entry keeps its position), else appends a new entry at
  // the end of the key's bucket, doubling the buckets first when the new count reaches nine per bucket.
  void set(const K& key, const V& value) {
    if (V* existing = find(key)) {
      *existing = value;
      return;
    }
    insertAbsent(key, value);
  }

  // set for a key the caller knows is absent: the new entry is appended without searching its bucket first.
  void insertAbsent(const K& key, const V& value) {
    const uint64_t newCount = count_ + 1;
    if (newCount / buckets_.size() > maxLoad) rehash(buckets_.size() * 2);
    buckets_[bucketIndex(key, buckets_.size())].push_back(Entry{key, value});
    count_ = newCount;
  }

  V* find(const K& key) {
    Bucket& bucket = buckets_[bucketIndex(key, buckets_.size())];
    for (Entry& entry : bucket)
      if (entry.key == key) return &entry.value;
    return nullptr;
  }
  const V* find(const K& key) const { return const_cast<HashMap*>(this)->find(key); }
  bool contains(const K& key) const { return find(key) != nullptr; }

  // Takes every entry with the key out of its bucket, keeping the order of the others. Returns how many.
  uint64_t remove(const K& key) {
    Bucket& bucket = buckets_[bucketIndex(key, buckets_.size())];
    uint64_t removed = 0;
    for (uint64_t i = 0; i < bucket.size();) {
      if (bucket[i].key == key) {
        bucket.erase(i);
        ++removed;
      } else {
        ++i;
      }
    }
    count_ -= removed;
    return removed;
  }

  // Empties every bucket; the number of buckets stays.
  void clear() {
    for (Bucket& bucket : buckets_) bucket.clear();
    count_ = 0;
  }

  uint64_t count() const noexcept { return count_; }
  uint64_t size() const noexcept { return count_; }
  bool empty() const noexcept { return count_ == 0; }
  uint64_t bucketCount() const noexcept { return buckets_.size(); }
  const Bucket& bucket(uint64_t index) const { return buckets_[index]; }

  // Iteration: buckets in ascending index, each from front to back. Keys must not be changed through it.
  template <class MapT, class EntryT>
  class BasicIterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = Entry;
    using difference_type = std::ptrdiff_t;
    using pointer = EntryT*;
    using reference = EntryT&;

    BasicIterator() = default;
    BasicIterator(MapT* map, uint64_t bucket, uint64_t entry) : map_(map), bucket_(bucket), entry_(entry) {
      skipEmpty();
    }
    reference operator*() const { return map_->buckets_[bucket_][entry_]; }
    pointer operator->() const { return &**this; }
    BasicIterator& operator++() {
      ++entry_;
      skipEmpty();
      return *this;
    }
    BasicIterator operator++(int) {
      BasicIterator before = *this;
      ++*this;
      return before;
    }
    bool operator==(const BasicIterator& other) const {
      return map_ == other.map_ && bucket_ == other.bucket_ && entry_ == other.entry_;
    }

   private:
    void skipEmpty() {
      while (bucket_ < map_->buckets_.size() && entry_ >= map_->buckets_[bucket_].size()) {
        ++bucket_;
        entry_ = 0;
      }
    }

    MapT* map_ = nullptr;
    uint64_t bucket_ = 0;
    uint64_t entry_ = 0;
  };
  using iterator = BasicIterator<HashMap, Entry>;
  using const_iterator = BasicIterator<const HashMap, const Entry>;

  iterator begin() { return iterator(this, 0, 0); }
  iterator end() { return iterator(this, buckets_.size(), 0); }
  const_iterator begin() const { return const_iterator(this, 0, 0); }
  const_iterator end() const { return const_iterator(this, buckets_.size(), 0); }

 private:
  static uint64_t bucketIndex(const K& key, uint64_t bucketCount) { return hashOf(key) % bucketCount; }

  // Every entry is added again in iteration order, each appended at the end of its new bucket.
  void rehash(uint64_t newBucketCount) {
    Vector<Bucket> fresh;
    fresh.resize(newBucketCount);
    for (const Bucket& bucket : buckets_)
      for (const Entry& entry : bucket) fresh[bucketIndex(entry.key, newBucketCount)].push_back(entry);
    buckets_ = std::move(fresh);
  }

  Vector<Bucket> buckets_;
  uint64_t count_ = 0;
};

}  // namespace Zorvan
