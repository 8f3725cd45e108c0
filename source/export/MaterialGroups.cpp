#include "source/export/MaterialGroups.h"

#include "c4d.h"
#include "source/HostConstants.h"
#include "source/TextureTagLookup.h"

#include <algorithm>
#include <cstdint>
#include <deque>
#include <iterator>
#include <unordered_set>

namespace {

// Appends the ranges of a selection that lie among the polygons 0 .. polygonCount - 1.
void appendRangesWithin(const BaseSelect* selection, LONG polygonCount, LargeArray<PolygonRange>& ranges) {
  LONG first = 0;
  LONG last = 0;
  for (LONG segment = 0; selection->GetRange(segment, &first, &last); ++segment) {
    first = std::max<LONG>(first, 0);
    last = std::min<LONG>(last, polygonCount - 1);
    if (first <= last) ranges.emplace_back(first, last);
  }
}

// Room for the tags of an ordinary object at once, when their number is not known; more are added as they come.
constexpr std::size_t firstRoom = 128;

}  // namespace

TextureTagSettings::TextureTagSettings(TextureTag* tag) : material(tag->GetMaterial()) {
  // The first entry of each id, found in one pass over the settings.
  constexpr LONG ids[] = {HOST_TEXTURETAG_PROJECTION, HOST_TEXTURETAG_OFFSET_X, HOST_TEXTURETAG_OFFSET_Y,
                          HOST_TEXTURETAG_LENGTH_X, HOST_TEXTURETAG_LENGTH_Y};
  const GeData* first[std::size(ids)] = {};
  const BaseContainer& settings = *tag->GetDataInstance();
  for (LONG i = 0; i < settings.GetEntryCount(); ++i)
    for (std::size_t k = 0; k < std::size(ids); ++k)
      if (!first[k] && settings.GetIndexId(i) == ids[k]) first[k] = settings.GetIndexData(i);
  const auto real = [&](std::size_t k) { return first[k] ? first[k]->GetReal() : 0.0f; };
  projection = first[0] ? first[0]->GetLong() : 0;
  hasProjection = first[0] != nullptr;
  offsetX = real(1);
  offsetY = real(2);
  lengthX = real(3);
  lengthY = real(4);
}

LONG TextureTagSettings::generatedProjection() const {
  return hasProjection ? projection : HOST_TEXTURETAG_PROJECTION_UVW;
}

MaterialGroups::MaterialGroups(BaseObject* object, const ObjectTags* known) {
  if (!object) return;
  // One walk over the object's tags finds the tags the export reads, lists the selections and reads the texture
  // tags, each while it is in the cache: an object of thousands of selections has many more tags than fit one.
  LargeArray<BaseTag*> selections;
  LargeArray<TextureTagSettings> ownSettings;
  if (known) {
    tags_ = *known;
    selections.reserve(known->selectionCount);
    ownSettings.reserve(known->textureTagCount);
  }
  const TextureTagLookup textureTags(
      object,
      [&](BaseTag* tag) {
        if (!known) tags_.note(tag);
        if (tag->GetType() == Tpolygonselection) {
          if (selections.capacity() == 0) selections.reserve(firstRoom);
          selections.push_back(tag);
        } else if (tag->GetType() == Ttexture) {
          if (ownSettings.capacity() == 0) ownSettings.reserve(firstRoom);
          ownSettings.emplace_back(static_cast<TextureTag*>(tag));
        }
      },
      known ? known->textureTagCount : 0);
  polygonCount_ = tags_.polygonCount();
  if (polygonCount_ < 1) return;
  // The polygons of any selection tag, whether or not the tag forms a group. Kept as one flag per polygon:
  // merging selections range by range would cost the product of their range counts.
  std::vector<bool> selected(std::size_t(polygonCount_), false);
  groups_.reserve(selections.size() + 1);
  ranges_.reserve(selections.size() + 1);
  LargeArray<LONG> places(textureTags.placeCount(), -1);
  textureTags_.reserve(textureTags.placeCount());
  textureSettings_.reserve(textureTags.placeCount());
  for (BaseTag* tag : selections) {
    const BaseSelect* selection = static_cast<SelectionTag*>(tag)->GetBaseSelect();
    if (!selection) continue;
    const std::size_t start = ranges_.size();
    appendRangesWithin(selection, polygonCount_, ranges_);
    if (ranges_.size() == start) continue;
    for (std::size_t r = start; r < ranges_.size(); ++r)
      for (LONG i = ranges_[r].first; i <= ranges_[r].second; ++i) selected[std::size_t(i)] = true;
    MaterialGroup& group = groups_.emplace_back();
    group.selectionTag = tag;
    group.firstRange = std::uint32_t(start);
    group.rangeCount = std::uint32_t(ranges_.size() - start);
    setTexture(group, textureTags.findPlaced(tag), places, ownSettings);
  }

  const std::size_t restStart = ranges_.size();
  if (groups_.empty()) {
    ranges_.emplace_back(0, polygonCount_ - 1);
  } else {
    for (LONG i = 0; i < polygonCount_; ++i) {
      if (selected[std::size_t(i)]) continue;
      if (ranges_.size() > restStart && ranges_.back().second == i - 1)
        ranges_.back().second = i;
      else
        ranges_.emplace_back(i, i);
    }
  }
  if (ranges_.size() > restStart) {
    MaterialGroup& rest = groups_.emplace_back();
    rest.firstRange = std::uint32_t(restStart);
    rest.rangeCount = std::uint32_t(ranges_.size() - restStart);
    setTexture(rest, textureTags.findPlaced(nullptr), places, ownSettings);
  }
}

void MaterialGroups::setTexture(MaterialGroup& group, const TextureTagLookup::Found& found, LargeArray<LONG>& places,
                                const LargeArray<TextureTagSettings>& ownSettings) {
  group.textureTag = found.tag;
  if (!found.tag) return;
  LONG& place = places[found.place];
  if (place < 0) {
    place = LONG(textureTags_.size());
    textureTags_.push_back(found.tag);
    // A tag of an object above is read here; the object's own were read in the walk.
    if (found.place < ownSettings.size())
      textureSettings_.push_back(ownSettings[found.place]);
    else
      textureSettings_.emplace_back(found.tag);
  }
  group.textureTagPlace = place;
}

LONG countGroupPolygons(const MaterialGroups& groups, const MaterialGroup& group) {
  std::int64_t count = 0;
  for (const PolygonRange& range : groups.rangesOf(group)) count += std::int64_t(range.second) - range.first + 1;
  return LONG(count);
}

std::uint32_t materialGroupUid(const MaterialGroups& groups, const MaterialGroup& group, bool lightMode,
                               const MaterialSlots& slots) {
  if (lightMode) return slots.lightMaterialUid;
  BaseMaterial* material = groups.materialOf(group);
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
  if (list.empty()) {
    list = groups.textureTags();
    return;
  }
  // A set beside the list keeps the gathering linear in the number of groups.
  std::unordered_set<TextureTag*> listed(list.begin(), list.end());
  for (TextureTag* tag : groups.textureTags())
    if (listed.insert(tag).second) list.push_back(tag);
}

void mapPolygonsToMaterialSlots(BaseObject* object, LONG lightFlag, MaterialSlots& slots) {
  mapPolygonsToMaterialSlots(MaterialGroups(object), lightFlag, slots);
}

void mapPolygonsToMaterialSlots(const MaterialGroups& groups, LONG lightFlag, MaterialSlots& slots) {
  for (const MaterialGroup& group : groups.groups())
    slots.uids.push_back(materialGroupUid(groups, group, lightFlag != 0, slots));
}

void gatherObjectMaterials(SceneExporter& /*exporter*/, std::vector<BaseMaterial*>& list, BaseObject* object) {
  gatherObjectMaterials(MaterialGroups(object), list);
}

void gatherObjectMaterials(const MaterialGroups& groups, std::vector<BaseMaterial*>& list) {
  std::unordered_set<BaseMaterial*> listed(list.begin(), list.end());
  for (const TextureTagSettings& settings : groups.textureSettings())
    if (settings.material && listed.insert(settings.material).second) list.push_back(settings.material);
}
