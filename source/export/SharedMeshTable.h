// The mesh nodes of one export by geometry key, so that objects of equal geometry share one mesh node. A later
// object finds a node only when its key's data is the same byte for byte. An entry reads the arrays of the
// object it was made for where they lie, which holds for the objects of the document through the export; for
// an object freed before the export ends (light geometry made for it), the entry keeps a copy of the key's data.
// Objects of the document are also remembered by address, so an object exported again (through instances)
// finds its node without its key being worked out anew.
#pragma once

#include "source/export/GeometryFingerprint.h"

#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

class BaseObject;

class SharedMeshTable {
 public:
  // The uid of the mesh node made in this export for the document object, if there is one.
  std::optional<std::uint32_t> findObject(const BaseObject* object) const;
  void addObject(const BaseObject* object, std::uint32_t meshUid) { byObject_.emplace(object, meshUid); }
  // The uid of the mesh node made for the key's geometry, if there is one.
  std::optional<std::uint32_t> find(const GeometryKey& key) const;
  // Remembers meshUid for the key's geometry; the key's object must stay unchanged while the table lives.
  void add(GeometryKey key, std::uint32_t meshUid);
  // Remembers meshUid for the geometry whose fingerprint and data (a key's copyData()) are given.
  void add(std::uint32_t fingerprint, const std::vector<unsigned char>& data, std::uint32_t meshUid);
  void clear() {
    entries_.clear();
    byObject_.clear();
  }
  std::size_t size() const { return entries_.size(); }

 private:
  struct Entry {
    GeometryKey key;
    std::uint32_t meshUid;
  };
  std::unordered_multimap<std::uint32_t, Entry> entries_;
  std::unordered_map<const BaseObject*, std::uint32_t> byObject_;
};
