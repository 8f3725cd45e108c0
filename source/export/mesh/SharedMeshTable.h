// The mesh nodes of one export by geometry key, so that objects of equal geometry share one mesh node. A later
// object finds a node only when the length of its key's data and the data's keyed digest are those of the key the
// node was made for; a look-up goes straight to them, however many objects share a fingerprint or a size. An
// entry keeps the digest, not the data, nor references into the object:
// an object may be freed (light geometry made for the export) before the export ends, and a copy of a large
// object's arrays would cost the export as much memory again.
// Objects of the document are also remembered by address, so an object exported again (through instances)
// finds its node without its key being worked out anew, as long as the host's change count of the object and
// the place and size of its points and polygons are still those it was exported with.
// Before the document's objects are exported, the table counts how often the document could bring each size of
// polygon object (its counts of points and polygons): an object of a size the document brings once shares its
// geometry with no other, and its key is not worked out.
#pragma once

#include "source/export/mesh/GeometryFingerprint.h"
#include "source/export/ObjectTags.h"
#include "utils/hashing/KeyedHash.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <unordered_map>

class BaseDocument;
class BaseObject;

// A geometry as the table knows it: the length of its key's data and the data's keyed digest.
struct GeometryId {
  std::size_t dataSize;
  GeometryKey::Digest digest;
  bool operator==(const GeometryId&) const = default;
};

// The digest's leading bytes with the length: the digest is keyed, so no document can choose it, and geometries
// spread over the table's buckets as random numbers do.
struct GeometryIdHash {
  std::size_t operator()(const GeometryId& id) const noexcept;
};

class SharedMeshTable {
 public:
  // The uid of the mesh node made in this export for the document object, if there is one and the object is as
  // it was then. tags: the object's tags as the export found them (their arrays are what an object's state compares).
  std::optional<std::uint32_t> findObject(const BaseObject* object, const ObjectTags& tags) const;
  void addObject(const BaseObject* object, const ObjectTags& tags, std::uint32_t meshUid);
  // The uid of the mesh node made for the key's geometry, if there is one.
  std::optional<std::uint32_t> find(const GeometryKey& key) const;
  // Remembers meshUid for the key's geometry, by the digest of the key's data.
  void add(const GeometryKey& key, std::uint32_t meshUid);
  // Counts the sizes of the document's polygon objects, with those of its caches and deformed caches, and once more
  // for each instance that links an object or one above it: every object the export could bring.
  void countSizes(BaseDocument* document);
  // Whether another object of the export could have the geometry of an object with these tags: false only for a
  // size counted once.
  bool maySpanObjects(const ObjectTags& tags) const;
  void clear() {
    entries_.clear();
    byObject_.clear();
    sizes_.clear();
    sizesCounted_ = false;
  }
  std::size_t size() const { return entries_.size(); }

 private:
  // What tells a document object's later state from the one its mesh node was made of.
  struct ObjectState {
    ULONG changes;
    const void* points;
    LONG pointCount;
    const void* polygons;
    LONG polygonCount;
    bool operator==(const ObjectState&) const = default;
  };
  struct ObjectEntry {
    ObjectState state;
    std::uint32_t meshUid;
  };
  static ObjectState stateOf(const BaseObject* object, const ObjectTags& tags);
  // A size as one word: the count of points, then that of polygons.
  static std::uint64_t sizeOf(const ObjectTags& tags);
  // Counts the object with its children, caches and deformed caches, and the object an instance links (once:
  // instances inside what it links are counted where they lie).
  void countObject(BaseObject* object, bool followInstances);
  void countSiblings(BaseObject* first, bool followInstances);

  std::unordered_map<GeometryId, std::uint32_t, GeometryIdHash> entries_;
  std::unordered_map<const BaseObject*, ObjectEntry> byObject_;
  // Sizes are the document's: hashed under the process's key, so that no document can pile its objects into one
  // bucket.
  std::unordered_map<std::uint64_t, std::uint32_t, Zorvan::KeyedNumberHash> sizes_;
  bool sizesCounted_ = false;
};
