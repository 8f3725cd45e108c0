#include "source/export/MaterialGroups.h"

#include "platform/host/BaseObject.h"
#include "platform/host/HostIds.h"
#include "platform/host/SelectionTag.h"
#include "platform/host/TextureTag.h"
#include "source/DocumentHelpers.h"

#include <algorithm>

MaterialGroups::MaterialGroups(BaseObject* object)
    : polygonCount_(object ? object->GetTagDataCount(Tpolygon) : 0), rest_(BaseSelect::Alloc()) {
  if (!object) return;
  for (BaseTag* tag = object->GetFirstTag(); tag; tag = tag->GetNext()) {
    if (tag->GetType() != Tpolygonselection) continue;
    const BaseSelect* selection = static_cast<SelectionTag*>(tag)->GetSelection();
    if (!selection) continue;
    if (countSelectedPolygons(selection, polygonCount_) > 0)
      groups_.push_back(MaterialGroup{tag, selection, findTextureTag(object, tag)});
    rest_->Merge(selection);
  }
  if (polygonCount_ > 0) {
    if (countSelectedPolygons(rest_, polygonCount_) == 0)
      rest_->SelectAll(0, polygonCount_ - 1);
    else
      rest_->ToggleAll(0, polygonCount_ - 1);
  }
  if (countSelectedPolygons(rest_, polygonCount_) > 0)
    groups_.push_back(MaterialGroup{nullptr, rest_, findTextureTag(object, nullptr)});
}

MaterialGroups::~MaterialGroups() { BaseSelect::Free(rest_); }

LONG countSelectedPolygons(const BaseSelect* selection, LONG polygonCount) {
  if (!selection) return 0;
  std::int64_t count = 0;
  LONG first = 0;
  LONG last = 0;
  for (LONG segment = 0; selection->GetRange(segment, &first, &last); ++segment) {
    const std::int64_t from = std::max<std::int64_t>(first, 0);
    const std::int64_t to = std::min<std::int64_t>(last, std::int64_t(polygonCount) - 1);
    if (to >= from) count += to - from + 1;
  }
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
  const MaterialGroups groups(object);
  for (const MaterialGroup& group : groups.groups())
    if (group.textureTag && std::find(list.begin(), list.end(), group.textureTag) == list.end())
      list.push_back(group.textureTag);
}

void mapPolygonsToMaterialSlots(BaseObject* object, LONG lightFlag, MaterialSlots& slots) {
  const MaterialGroups groups(object);
  for (const MaterialGroup& group : groups.groups()) slots.uids.push_back(materialGroupUid(group, lightFlag != 0, slots));
}

void gatherObjectMaterials(SceneExporter& /*exporter*/, std::vector<BaseMaterial*>& list, BaseObject* object) {
  std::vector<TextureTag*> tags;
  gatherMaterialSelections(object, tags);
  for (TextureTag* tag : tags) {
    BaseMaterial* material = tag->GetMaterial();
    if (material && std::find(list.begin(), list.end(), material) == list.end()) list.push_back(material);
  }
}
