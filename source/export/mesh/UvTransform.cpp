/*
 * Prepares the uvw coordinates that get hands out, by one of two paths. The constructor gathers
 * the texture tags of the groups and has UvProjectionCache merge equal projections. With one
 * projection and no overlap, read_ points straight at the source coordinates and get applies the
 * placement; otherwise workOut writes placed coordinates into worked_, which get returns
 * unchanged.
 */
#include "source/export/mesh/UvTransform.h"

#include "c4d.h"
#include "source/export/MaterialGroups.h"
#include "source/export/mesh/UvProjectionCache.h"

#include <vector>

namespace {

bool holdsEveryPolygon(const MaterialGroups& groups, const MaterialGroup& group) {
  const std::span<const PolygonRange> ranges = groups.rangesOf(group);
  // Ranges include their last polygon: for 12 polygons only the single range 0 to 11 passes. A
  // group covering everything in several ranges goes through listGroups instead.
  return ranges.size() == 1 && ranges[0].first == 0 && ranges[0].second == groups.polygonCount() - 1;
}

}  // namespace

PolygonUvws::PolygonUvws(BaseDocument* document, BaseObject* object, const MaterialGroups& groups) {
  // ready_ stays true here, and get answers 0 for every polygon.
  if (!object) return;
  // Groups whose tags project alike (typically every selection of the object) share one generation, so the
  // pass stays linear in the number of groups.
  std::vector<TextureTag*> uses;
  std::vector<LONG> projections;
  const MaterialGroup* textured = nullptr;
  for (const MaterialGroup& group : groups.groups())
    if (group.textureTag) {
      uses.push_back(group.textureTag);
      projections.push_back(groups.textureSettings()[std::size_t(group.textureTagPlace)].generatedProjection());
      textured = &group;
    }
  if (uses.empty()) return;
  const auto* own = static_cast<const UVWTag*>(groups.tags().uvw);
  projections_ = std::make_unique<UvProjectionCache>(document, object, uses, projections, own);
  const bool oneGroupHoldsAll = uses.size() == 1 && holdsEveryPolygon(groups, *textured);
  // listGroups fills groupOf_ as a side effect; when it is skipped, the empty groupOf_ sends get
  // to onlyPlacement_.
  if (projections_->projectionCount() == 1 && (oneGroupHoldsAll || listGroups(groups))) {
    // done is not called on this path, because read_ goes on pointing into the coordinates that
    // projections_ keeps alive.
    const UVWTag* generated = projections_->coordinates(0);
    readFrom(generated ? generated : own);
    // This is a view, so the settings behind groups must outlive this object.
    settings_ = groups.textureSettings();
    if (oneGroupHoldsAll)
      onlyPlacement_ = Placement::of(groups.textureSettings()[std::size_t(textured->textureTagPlace)]);
    return;
  }
  workOut(groups, own);
}

bool PolygonUvws::listGroups(const MaterialGroups& groups) {
  groupOf_.assign(std::size_t(groups.polygonCount()), 0);
  for (const MaterialGroup& group : groups.groups()) {
    if (!group.textureTag) continue;
    // The shift by one leaves 0 for polygons without a texture tag: place 0 is stored as 1.
    const std::uint32_t place = std::uint32_t(group.textureTagPlace) + 1;
    for (const PolygonRange& range : groups.rangesOf(group))
      for (LONG i = range.first; i <= range.second; ++i) {
        std::uint32_t& listed = groupOf_[std::size_t(i)];
        if (listed != 0) {
          // The later group's coordinates would be worked out from the earlier one's.
          groupOf_ = {};
          return false;
        }
        listed = place;
      }
  }
  return true;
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
  // With neither an own tag nor a generated one, a group reads the tag being written, so
  // overlapping placements add up in group order.
  const UVWTag* source = own ? own : worked_;
  void* written = worked_->GetWriteAddress();
  // Counts only groups with a texture tag, in the constructor's order, so that it matches the
  // index in uses.
  std::size_t use = 0;
  for (const MaterialGroup& group : groups.groups()) {
    if (!group.textureTag) continue;
    const UVWTag* generated = projections_->coordinates(use);
    const Placement placement = Placement::of(groups.textureSettings()[std::size_t(group.textureTagPlace)]);
    const UVWTag* from = generated ? generated : source;
    const void* fromHandle = from->GetDataAddressR();
    const LONG fromCount = from->GetPolygonCount();
    forEachGroupPolygon(groups, group, [&](LONG i) {
      // The object's own tag may hold fewer polygons than the object; the others read as 0.
      UVWStruct uvw;
      if (i < fromCount) UVWTag::Get(fromHandle, i, uvw);
      // With offset 0.25 and length 0.5 the scale is 2, so u = 0.5 becomes 1 - 0.5 = 0.5, and a
      // missing 0 becomes -0.5.
      UVWTag::Set(written, i, placement.apply(uvw));
    });
    // Must follow the loop, as fromHandle may point into the generation this frees.
    projections_->done(use++);
  }
  readFrom(worked_);
}

void PolygonUvws::readFrom(const UVWTag* tag) {
  read_ = tag ? tag->GetDataAddressR() : nullptr;
  // A count of 0 keeps get and prefetch from touching a null handle.
  readCount_ = read_ ? tag->GetPolygonCount() : 0;
}
