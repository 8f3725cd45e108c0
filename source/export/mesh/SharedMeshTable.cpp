/*
 * Matches an object to a mesh node already made in the export, through three maps: mesh uids by
 * object address, mesh uids by geometry digest, and counts of objects by size. The two uid maps
 * are filled separately, so a caller that wants both look-ups to succeed later calls both add and
 * addObject. The size counts only rule sharing out, and do so only after countSizes has run.
 */
#include "source/export/mesh/SharedMeshTable.h"

#include "c4d.h"
#include "source/HostConstants.h"
#include "source/PluginIds.h"
#include "source/object/ZorvanInstanceObject.h"

#include <cstring>

std::size_t GeometryIdHash::operator()(const GeometryId& id) const noexcept {
  std::uint64_t leading;
  std::memcpy(&leading, id.digest.data(), sizeof leading);
  // A collision here costs time only, since the map still compares the whole digest and the
  // length.
  return std::size_t(leading ^ id.dataSize);
}

std::optional<std::uint32_t> SharedMeshTable::find(const GeometryKey& key) const {
  const auto found = entries_.find(GeometryId{key.dataSize(), key.digest()});
  if (found == entries_.end()) return std::nullopt;
  return found->second;
}

SharedMeshTable::ObjectState SharedMeshTable::stateOf(const BaseObject* object, const ObjectTags& tags) {
  return ObjectState{object->GetDirty(0), tags.pointData(), tags.pointCount(), tags.polygonData(), tags.polygonCount()};
}

std::optional<std::uint32_t> SharedMeshTable::findObject(const BaseObject* object, const ObjectTags& tags) const {
  const auto found = byObject_.find(object);
  // A changed object counts as a miss; its old entry stays until addObject overwrites it.
  if (found == byObject_.end() || found->second.state != stateOf(object, tags)) return std::nullopt;
  return found->second.meshUid;
}

void SharedMeshTable::addObject(const BaseObject* object, const ObjectTags& tags, std::uint32_t meshUid) {
  byObject_.insert_or_assign(object, ObjectEntry{stateOf(object, tags), meshUid});
}

void SharedMeshTable::add(const GeometryKey& key, std::uint32_t meshUid) {
  // emplace keeps the uid already stored for an equal key, whereas addObject replaces its entry.
  entries_.emplace(GeometryId{key.dataSize(), key.digest()}, meshUid);
}

std::uint64_t SharedMeshTable::sizeOf(const ObjectTags& tags) {
  // The casts to 32 bits keep a sign from spreading into the other half; 8 points and 6 polygons
  // give 0x800000006.
  return std::uint64_t(std::uint32_t(tags.pointCount())) << 32 | std::uint32_t(tags.polygonCount());
}

void SharedMeshTable::countSizes(BaseDocument* document) {
  sizes_.clear();
  sizesCounted_ = true;
  if (document) countSiblings(document->GetFirstObject(), true);
}

bool SharedMeshTable::maySpanObjects(const ObjectTags& tags) const {
  if (!sizesCounted_) return true;
  const auto found = sizes_.find(sizeOf(tags));
  // A size never counted may belong to an object outside the walk, so it answers true as well.
  return found == sizes_.end() || found->second != 1;
}

void SharedMeshTable::countSiblings(BaseObject* first, bool followInstances) {
  for (BaseObject* object = first; object; object = object->GetNext()) countObject(object, followInstances);
}

void SharedMeshTable::countObject(BaseObject* object, bool followInstances) {
  // As the export walks the document: an object's deformed cache in its place, else its cache, else the object.
  const LONG type = object->GetType();
  if (BaseObject* deformed = object->GetDeformCache())
    countSiblings(deformed, followInstances);
  else if (BaseObject* cache = object->GetCache())
    countSiblings(cache, followInstances);
  else if (type == Opolygon)
    ++sizes_[sizeOf(ObjectTags::of(object))];
  if (followInstances && (type == Oinstance || type == ID_ZORVAN_INSTANCE_OBJECT)) {
    const LONG link = type == Oinstance ? HOST_INSTANCE_LINK : ZORVAN_INSTANCE_LINK;
    // Passing false ends the walk at one link, so instances that link each other cannot recurse
    // forever.
    if (BaseObject* linked = object->GetDataInstance()->GetObjectLink(link, object->GetDocument()))
      countObject(linked, false);
  }
  countSiblings(object->GetDown(), followInstances);
}
