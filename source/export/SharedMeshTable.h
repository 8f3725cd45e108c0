// The mesh nodes of one export by geometry key, so that objects of equal geometry share one mesh node. Each
// entry keeps its own copy of the key's data: a later object finds it only when its data is the same byte
// for byte, and the table outlives the objects (light geometry made for the export is freed before the end).
#pragma once

#include "source/export/GeometryFingerprint.h"

#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

class SharedMeshTable {
 public:
  // The uid of the mesh node made for the key's geometry, if there is one.
  std::optional<std::uint32_t> find(const GeometryKey& key) const;
  // Remembers meshUid for the geometry whose fingerprint and data (a key's copyData()) are given.
  void add(std::uint32_t fingerprint, std::vector<unsigned char> data, std::uint32_t meshUid);
  void clear() { entries_.clear(); }
  std::size_t size() const { return entries_.size(); }

 private:
  struct Entry {
    std::vector<unsigned char> data;
    std::uint32_t meshUid;
  };
  std::unordered_multimap<std::uint32_t, Entry> entries_;
};
