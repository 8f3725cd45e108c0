// A map from text keys to values, ordered by the keys' bytes, whose getValue names the missing key when it fails.
// The model loader keeps its decoders in one, keyed by upper-cased extension, and the OBJ decoder its materials'
// indices.
#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <utility>

// Thrown by NameMap::getValue for a key the map does not hold.
class NameMapExcep {
 public:
  explicit NameMapExcep(const std::string& message) : message_(message) {}

  const std::string& what() const { return message_; }

 private:
  std::string message_;
};

template <class T>
class NameMap {
 public:
  using Map = std::map<std::string, T>;
  using iterator = typename Map::iterator;
  using const_iterator = typename Map::const_iterator;

  // Replaces the value of a key already present.
  void insert(const std::string& key, T value) { map_.insert_or_assign(key, std::move(value)); }
  iterator find(const std::string& key) { return map_.find(key); }
  const_iterator find(const std::string& key) const { return map_.find(key); }
  void erase(const std::string& key) { map_.erase(key); }
  void clear() { map_.clear(); }
  bool empty() const { return map_.empty(); }
  size_t size() const { return map_.size(); }

  // Throws NameMapExcep "key '<key>' not found".
  T& getValue(const std::string& key) {
    const iterator found = map_.find(key);
    if (found == map_.end()) throw NameMapExcep("key '" + key + "' not found");
    return found->second;
  }

  iterator begin() { return map_.begin(); }
  iterator end() { return map_.end(); }
  const_iterator begin() const { return map_.begin(); }
  const_iterator end() const { return map_.end(); }

 private:
  Map map_;
};
