/*
 * Picks the source of an object's uv coordinates and the offsets and scales that texture tags put
 * on them. When a single textured group covers the whole object, the constructor only keeps a
 * pointer to the source tag and the placement beside it, so no coordinates are copied. Otherwise
 * workOut writes coordinates with the placement already applied into a new tag, group by group,
 * later groups overwriting earlier ones.
 */
#include "source/export/UvTransform.h"

#include "platform/host/BaseObject.h"
#include "platform/host/HostIds.h"
#include "platform/host/TextureTag.h"
#include "source/export/MaterialGroups.h"
#include "source/export/UvProjectionCache.h"

#include <vector>

namespace {

// The scale of a texture length: its inverse, or 1 for a length of 0, which would make every coordinate
// infinite.
Real inverseLength(Real length) { return length == 0.0f ? 1.0f : 1.0f / length; }

PolygonUvws::Placement placementOf(const TextureTagSettings& settings) {
  return PolygonUvws::Placement{settings.offsetX, settings.offsetY, inverseLength(settings.lengthX),
                                inverseLength(settings.lengthY)};
}

// Ranges include both ends: for 12 polygons the one range must be 0 to 11. Full coverage split
// over two ranges gives false and goes through workOut.
bool holdsEveryPolygon(const MaterialGroup& group, LONG polygonCount) {
  return group.ranges.size() == 1 && group.ranges[0].first == 0 && group.ranges[0].second == polygonCount - 1;
}

}  // namespace

PolygonUvws::PolygonUvws(BaseDocument* document, BaseObject* object, const MaterialGroups& groups) {
  if (!object) return;
  // Groups whose tags project alike (typically every selection of the object) share one generation, so the
  // pass stays linear in the number of groups.
  std::vector<TextureTag*> uses;
  const MaterialGroup* textured = nullptr;
  for (const MaterialGroup& group : groups.groups())
    if (group.textureTag) {
      // A tag's place in uses is the number coordinates() takes, so workOut has to count the same
      // groups in the same order.
      uses.push_back(group.textureTag);
      textured = &group;
    }
  projections_ = std::make_unique<UvProjectionCache>(document, object, uses);
  const UVWTag* own = dynamic_cast<UVWTag*>(groups.tags().uvw);
  if (uses.size() == 1 && holdsEveryPolygon(*textured, groups.polygonCount())) {
    const UVWTag* generated = projections_->coordinates(0);
    read_ = generated ? generated : own;
    placement_ = placementOf(groups.textureSettings()[std::size_t(textured->textureTagPlace)]);
    return;
  }
  if (uses.empty()) return;
  workOut(groups, own);
}

PolygonUvws::~PolygonUvws() {
  BaseTag* asTag = worked_;
  if (asTag) BaseTag::Free(asTag);
}

void PolygonUvws::workOut(const MaterialGroups& groups, const UVWTag* own) {
  worked_ = UVWTag::Alloc(groups.polygonCount());
  if (!worked_) {
    ready_ = false;
    return;
  }
  const UVWTag* source = own ? own : worked_;
  std::size_t use = 0;
  for (const MaterialGroup& group : groups.groups()) {
    if (!group.textureTag) continue;
    const UVWTag* generated = projections_->coordinates(use);
    const Placement placement = placementOf(groups.textureSettings()[std::size_t(group.textureTagPlace)]);
    const UVWTag* from = generated ? generated : source;
    forEachGroupPolygon(group, [&](LONG i) { worked_->SetUVW(i, placement.apply(from->GetUVW(i))); });
    // Comes after the loop has read this group's coordinates, then moves on to the next textured
    // group.
    projections_->done(use++);
  }
}
