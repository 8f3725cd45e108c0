#include "source/export/MaterialGroups.h"

#include "platform/host/BaseObject.h"
#include "platform/host/BaseSelect.h"
#include "platform/host/HostIds.h"
#include "platform/host/SelectionTag.h"
#include "platform/host/TextureTag.h"
#include "source/DocumentHelpers.h"

#include <algorithm>
#include <unordered_set>

namespace {

// The ranges of a selection that lie among the polygons 0 .. polygonCount - 1.
std::vector<PolygonRange> rangesWithin(const BaseSelect* selection, LONG polygonCount) {
  std::vector<PolygonRange> ranges;
  LONG first = 0;
  LONG last = 0;
  for (LONG segment = 0; selection->GetRange(segment, &first, &last); ++segment) {
    first = std::max<LONG>(first, 0);
    last = std::min<LONG>(last, polygonCount - 1);
    if (first <= last) ranges.emplace_back(first, last);
  }
  return ranges;
}

}  // namespace

MaterialGroups::MaterialGroups(BaseObject* object) : polygonCount_(object ? object->GetTagDataCount(Tpolygon) : 0) {
  if (!object || polygonCount_ < 1) return;
  // The polygons of any selection tag, whether or not the tag forms a group. Kept as one flag per polygon:
  // merging selections range by range would cost the product of their range counts.
  std::vector<bool> selected(std::size_t(polygonCount_), false);
  bool anySelected = false;
  const TextureTagLookup textureTags(object);
  for (BaseTag* tag = object->GetFirstTag(); tag; tag = tag->GetNext()) {
    if (tag->GetType() != Tpolygonselection) continue;
    const BaseSelect* selection = static_cast<SelectionTag*>(tag)->GetSelection();
    if (!selection) continue;
    std::vector<PolygonRange> ranges = rangesWithin(selection, polygonCount_);
    if (ranges.empty()) continue;
    for (const PolygonRange& range : ranges)
      for (LONG i = range.first; i <= range.second; ++i) selected[std::size_t(i)] = true;
    anySelected = true;
    groups_.push_back(MaterialGroup{tag, textureTags.find(tag), std::move(ranges)});
  }

  MaterialGroup rest{nullptr, nullptr, {}};
  if (!anySelected) {
    rest.ranges.emplace_back(0, polygonCount_ - 1);
  } else {
    for (LONG i = 0; i < polygonCount_; ++i) {
      if (selected[std::size_t(i)]) continue;
      if (!rest.ranges.empty() && rest.ranges.back().second == i - 1)
        rest.ranges.back().second = i;
      else
        rest.ranges.emplace_back(i, i);
    }
  }
  if (!rest.ranges.empty()) {
    rest.textureTag = textureTags.find(nullptr);
    groups_.push_back(std::move(rest));
  }
}

LONG countGroupPolygons(const MaterialGroup& group) {
  std::int64_t count = 0;
  for (const PolygonRange& range : group.ranges) count += std::int64_t(range.second) - range.first + 1;
  return LONG(count);
}

std::uint32_t materialGroupUid(const MaterialGroup& group, bool lightMode, const MaterialSlots& slots) {
  if (lightMode) return slots.lightMaterialUid;
  BaseMaterial* material = group.textureTag ? group.textureTag->GetMaterial() : nullptr;
  if (material && slots.materialNodes) {
    auto found = slots.materialNodes->find(material);
    if (found != slots.materialNodes->end() && found->second) return found->second->getUID();
  }
  return slots.defaultMaterialUid;
}

void gatherMaterialSelections(BaseObject* object, std::vector<TextureTag*>& list) {
  gatherMaterialSelections(MaterialGroups(object), list);
}

void gatherMaterialSelections(const MaterialGroups& groups, std::vector<TextureTag*>& list) {
  // A set beside the list keeps the gathering linear in the number of groups.
  std::unordered_set<TextureTag*> listed(list.begin(), list.end());
  for (const MaterialGroup& group : groups.groups())
    if (group.textureTag && listed.insert(group.textureTag).second) list.push_back(group.textureTag);
}

void mapPolygonsToMaterialSlots(BaseObject* object, LONG lightFlag, MaterialSlots& slots) {
  mapPolygonsToMaterialSlots(MaterialGroups(object), lightFlag, slots);
}

void mapPolygonsToMaterialSlots(const MaterialGroups& groups, LONG lightFlag, MaterialSlots& slots) {
  for (const MaterialGroup& group : groups.groups())
    slots.uids.push_back(materialGroupUid(group, lightFlag != 0, slots));
}

void gatherObjectMaterials(SceneExporter& /*exporter*/, std::vector<BaseMaterial*>& list, BaseObject* object) {
  gatherObjectMaterials(MaterialGroups(object), list);
}

void gatherObjectMaterials(const MaterialGroups& groups, std::vector<BaseMaterial*>& list) {
  std::vector<TextureTag*> tags;
  gatherMaterialSelections(groups, tags);
  std::unordered_set<BaseMaterial*> listed(list.begin(), list.end());
  for (TextureTag* tag : tags) {
    BaseMaterial* material = tag->GetMaterial();
    if (material && listed.insert(material).second) list.push_back(material);
  }
}
