// The scene-data parser's name tables: mesh, material, alias and medium names to their nodes. Buckets start at four
// and double when an insert would put more than eight entries per bucket. The names come from the file and nothing
// is written in the order of these tables, so they hash with the process's keyed hash: the SDK map's own product
// hash sends nearly every realistic name to bucket 0, and a fixed hash lets a file choose names that share one.
#pragma once

#include <cstdint>

#include "utils/containers/HashMap.h"
#include "utils/hashing/KeyedHash.h"
#include "utils/text/ZorvanString.h"

namespace Zorvan {

template <class T>
class StringHashMap {
 public:
  using Map = HashMap<String, T, KeyedStringHash>;
  using Entry = typename Map::Entry;

  // Where an entry lies: its bucket and its index in that bucket.
  struct Position {
    uint64_t bucket;
    uint64_t entry;
  };

  // The value stored under key, or null.
  T* find(const String& key) { return map_.find(key); }
  const T* find(const String& key) const { return map_.find(key); }
  bool contains(const String& key) const { return map_.contains(key); }

  // An existing key keeps its entry and takes the new value; otherwise a new entry is appended to its bucket.
  Position insert(const String& key, const T& value) {
    map_.set(key, value);
    return positionOf(key);
  }

  // The value slot of key; an absent key is first inserted with an empty value.
  T& operator[](const String& key) {
    if (T* existing = map_.find(key)) return *existing;
    map_.set(key, T());
    return *map_.find(key);
  }

  uint64_t count() const { return map_.count(); }
  uint64_t bucketCount() const { return map_.bucketCount(); }
  const typename Map::Bucket& bucket(uint64_t index) const { return map_.bucket(index); }
  static uint64_t hashOf(const String& key) { return Map::hashOf(key); }

 private:
  Position positionOf(const String& key) const {
    const uint64_t bucketIndex = hashOf(key) % map_.bucketCount();
    const auto& entries = map_.bucket(bucketIndex);
    for (uint64_t i = 0; i < entries.size(); ++i)
      if (entries[i].key == key) return Position{bucketIndex, i};
    return Position{bucketIndex, entries.size()};
  }

  Map map_;
};

}  // namespace Zorvan
