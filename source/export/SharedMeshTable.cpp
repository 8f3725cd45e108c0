/*
 * Finds the uid of a mesh node already made, either by an object's address together with a
 * snapshot of its state, or by a geometry key's fingerprint confirmed by data size and digest.
 */
#include "source/export/SharedMeshTable.h"

#include "platform/host/BaseObject.h"

std::optional<std::uint32_t> SharedMeshTable::find(const GeometryKey& key) const {
  const auto [first, last] = entries_.equal_range(key.fingerprint);
  // Different geometry can share a fingerprint, so each candidate is checked; a differing size
  // settles it without asking for the digest.
  for (auto entry = first; entry != last; ++entry)
    if (entry->second.dataSize == key.dataSize() && entry->second.digest == key.digest()) return entry->second.meshUid;
  return std::nullopt;
}

SharedMeshTable::ObjectState SharedMeshTable::stateOf(const BaseObject* object, const ObjectTags& tags) {
  return ObjectState{object->GetDirty(0), tags.pointData(), tags.pointCount(), tags.polygonData(), tags.polygonCount()};
}

std::optional<std::uint32_t> SharedMeshTable::findObject(const BaseObject* object, const ObjectTags& tags) const {
  const auto found = byObject_.find(object);
  // A remembered address counts only while the dirty count and the tags' data pointers and counts
  // are unchanged.
  if (found == byObject_.end() || found->second.state != stateOf(object, tags)) return std::nullopt;
  return found->second.meshUid;
}

void SharedMeshTable::addObject(const BaseObject* object, const ObjectTags& tags, std::uint32_t meshUid) {
  // Overwrites an older entry, so an object whose state has changed is found under its new state.
  byObject_.insert_or_assign(object, ObjectEntry{stateOf(object, tags), meshUid});
}

void SharedMeshTable::add(const GeometryKey& key, std::uint32_t meshUid) {
  entries_.emplace(key.fingerprint, Entry{key.dataSize(), key.digest(), meshUid});
}
