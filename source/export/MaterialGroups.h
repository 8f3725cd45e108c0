// The material groups of a polygon object: one per polygon-selection tag that selects at least one of its
// polygons, in tag order, then the rest of the polygons. Each group becomes one material slot of the object's
// mesh and one material uid of its model.
#pragma once

#include "c4d.h"
#include "sdk/scene/SceneNode.h"
#include "source/TextureTagLookup.h"
#include "source/export/ObjectTags.h"
#include "utils/containers/ZorvanVector.h"
#include "utils/memory/LargeArrayAllocator.h"
#include "utils/refcounting/Reference.h"

#include <cstdint>
#include <map>
#include <span>
#include <utility>
#include <vector>

class BaseMaterial;
class BaseObject;
class BaseTag;
class SceneExporter;
class TextureTag;

// A range of polygon indices, first to last.
using PolygonRange = std::pair<LONG, LONG>;

// What the export reads from a texture tag for the groups that take it, read in one pass over the tag's
// settings; each value is that of the first entry with its id, as the settings' own lookups give it, and 0 when
// there is none.
struct TextureTagSettings {
  TextureTagSettings() = default;
  explicit TextureTagSettings(TextureTag* tag);

  BaseMaterial* material = nullptr;
  Real offsetX = 0.0f, offsetY = 0.0f, lengthX = 0.0f, lengthY = 0.0f;
  LONG projection = 0;
  bool hasProjection = false;

  // The projection the host generates coordinates for: the tag's, or its preset (UVW) when the tag has none.
  LONG generatedProjection() const;
};

// One group, kept small: an object of many selections has as many groups, each read in several passes.
struct MaterialGroup {
  // The polygon-selection tag that forms the group; null for the rest group.
  BaseTag* selectionTag = nullptr;
  // The texture tag that puts a material on the group's polygons, or null.
  TextureTag* textureTag = nullptr;
  // The texture tag's place in MaterialGroups::textureTags(); -1 without one.
  LONG textureTagPlace = -1;
  // The group's polygons (MaterialGroups::rangesOf): for a selection tag, all the polygons it selects, also those
  // of earlier groups, ascending; never empty.
  std::uint32_t firstRange = 0;
  std::uint32_t rangeCount = 0;
};

// The groups of one object, worked out once. A polygon that lies in several selections belongs to the first
// group that holds it; the builders skip it in later groups. Selection indices outside the object's polygons
// are not polygons of any group.
class MaterialGroups {
 public:
  // known: the object's tags when the caller found them already (their counts size the groups' lists).
  explicit MaterialGroups(BaseObject* object, const ObjectTags* known = nullptr);
  MaterialGroups(const MaterialGroups&) = delete;
  MaterialGroups& operator=(const MaterialGroups&) = delete;
  MaterialGroups(MaterialGroups&&) = default;
  MaterialGroups& operator=(MaterialGroups&&) = default;

  std::span<const MaterialGroup> groups() const { return groups_; }
  std::span<const PolygonRange> rangesOf(const MaterialGroup& group) const {
    return std::span<const PolygonRange>(ranges_).subspan(group.firstRange, group.rangeCount);
  }
  // The material of the group's texture tag; null without one.
  BaseMaterial* materialOf(const MaterialGroup& group) const {
    return group.textureTagPlace < 0 ? nullptr : textureSettings_[std::size_t(group.textureTagPlace)].material;
  }
  // The groups' texture tags, each once, in order of first appearance.
  const std::vector<TextureTag*>& textureTags() const { return textureTags_; }
  // The settings of each of those tags.
  std::span<const TextureTagSettings> textureSettings() const { return textureSettings_; }
  LONG polygonCount() const { return polygonCount_; }
  // The number of ranges of all groups together.
  std::size_t rangeCount() const { return ranges_.size(); }
  // The object's tags the export reads, found in the same walk.
  const ObjectTags& tags() const { return tags_; }

 private:
  // Gives the group its texture tag (or none), listing the tag with its settings when it is new. places: the place
  // in textureTags_ of each tag by its place in the lookup's walk, -1 before it is listed; ownSettings: the
  // settings of the object's own texture tags, read in the walk.
  void setTexture(MaterialGroup& group, const TextureTagLookup::Found& found, LargeArray<LONG>& places,
                  const LargeArray<TextureTagSettings>& ownSettings);

  ObjectTags tags_;
  LONG polygonCount_ = 0;
  // The ranges of every group, group after group.
  LargeArray<PolygonRange> ranges_;
  LargeArray<MaterialGroup> groups_;
  std::vector<TextureTag*> textureTags_;
  LargeArray<TextureTagSettings> textureSettings_;
};

// Calls visit(i) for every polygon index i of the group, ascending.
template <class Visit>
void forEachGroupPolygon(const MaterialGroups& groups, const MaterialGroup& group, Visit&& visit) {
  for (const PolygonRange& range : groups.rangesOf(group))
    for (LONG i = range.first; i <= range.second; ++i) visit(i);
}

// The number of polygons of the group.
LONG countGroupPolygons(const MaterialGroups& groups, const MaterialGroup& group);

// What decides the material uid of each group, and the uids chosen so far (entry k: material slot k).
struct MaterialSlots {
  // The export's material node cache (host material to its exported node); may be null.
  const std::map<BaseMaterial*, Reference<Zorvan::SceneNode>>* materialNodes = nullptr;
  std::uint32_t defaultMaterialUid = Zorvan::SceneNode::NO_UID;
  std::uint32_t lightMaterialUid = Zorvan::SceneNode::NO_UID;
  Zorvan::Vector<std::uint32_t> uids;
};

// The material uid of a group: the light material in light mode; otherwise the exported node of the group's
// texture tag's material, or the default material when there is none.
std::uint32_t materialGroupUid(const MaterialGroups& groups, const MaterialGroup& group, bool lightMode,
                               const MaterialSlots& slots);

// Appends the texture tag of each group that has one, each tag once, in order of first appearance.
void gatherMaterialSelections(BaseObject* object, std::vector<TextureTag*>& list);
void gatherMaterialSelections(const MaterialGroups& groups, std::vector<TextureTag*>& list);

// Appends one material uid per group, as the mesh builders do, without building a mesh.
void mapPolygonsToMaterialSlots(BaseObject* object, LONG lightFlag, MaterialSlots& slots);
void mapPolygonsToMaterialSlots(const MaterialGroups& groups, LONG lightFlag, MaterialSlots& slots);

// Appends each host material that the object's groups use and the list lacks, in order of first use.
void gatherObjectMaterials(SceneExporter& exporter, std::vector<BaseMaterial*>& list, BaseObject* object);
// The same from groups already worked out.
void gatherObjectMaterials(const MaterialGroups& groups, std::vector<BaseMaterial*>& list);
