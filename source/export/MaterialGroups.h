// The material groups of a polygon object: one per polygon-selection tag that selects at least one of its
// polygons, in tag order, then the rest of the polygons. Each group becomes one material slot of the object's
// mesh and one material uid of its model.
#pragma once

#include "platform/host/BaseSelect.h"
#include "platform/host/HostTypes.h"
#include "sdk/scene/SceneNode.h"
#include "utils/Reference.h"
#include "utils/ZorvanVector.h"

#include <cstdint>
#include <map>
#include <vector>

class BaseMaterial;
class BaseObject;
class BaseTag;
class SceneExporter;
class TextureTag;

struct MaterialGroup {
  // The polygon-selection tag that forms the group; null for the rest group.
  BaseTag* selectionTag = nullptr;
  const BaseSelect* selection = nullptr;
  // The texture tag that puts a material on the group's polygons, or null.
  TextureTag* textureTag = nullptr;
};

// The groups of one object, worked out once. A polygon that lies in several selections belongs to the first
// group that holds it; the builders skip it in later groups. Selection indices outside the object's polygons
// are not polygons of any group.
class MaterialGroups {
 public:
  explicit MaterialGroups(BaseObject* object);
  ~MaterialGroups();
  MaterialGroups(const MaterialGroups&) = delete;
  MaterialGroups& operator=(const MaterialGroups&) = delete;

  const std::vector<MaterialGroup>& groups() const { return groups_; }
  LONG polygonCount() const { return polygonCount_; }

 private:
  LONG polygonCount_;
  // The polygons of no selection tag (every polygon when no tag selects any).
  BaseSelect* rest_;
  std::vector<MaterialGroup> groups_;
};

// Calls visit(i) for every polygon index i of the selection that lies in 0 .. polygonCount - 1, ascending.
template <class Visit>
void forEachSelectedPolygon(const BaseSelect* selection, LONG polygonCount, Visit&& visit) {
  if (!selection) return;
  LONG first = 0;
  LONG last = 0;
  for (LONG segment = 0; selection->GetRange(segment, &first, &last); ++segment) {
    if (first < 0) first = 0;
    if (last > polygonCount - 1) last = polygonCount - 1;
    for (LONG i = first; i <= last; ++i) visit(i);
  }
}

// The number of the selection's indices that are polygons of an object with polygonCount polygons.
LONG countSelectedPolygons(const BaseSelect* selection, LONG polygonCount);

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
std::uint32_t materialGroupUid(const MaterialGroup& group, bool lightMode, const MaterialSlots& slots);

// Appends the texture tag of each group that has one, each tag once, in order of first appearance.
void gatherMaterialSelections(BaseObject* object, std::vector<TextureTag*>& list);

// Appends one material uid per group, as the mesh builders do, without building a mesh.
void mapPolygonsToMaterialSlots(BaseObject* object, LONG lightFlag, MaterialSlots& slots);

// Appends each host material that the object's groups use and the list lacks, in order of first use.
void gatherObjectMaterials(SceneExporter& exporter, std::vector<BaseMaterial*>& list, BaseObject* object);
