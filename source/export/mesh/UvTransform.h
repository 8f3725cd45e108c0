// The uv pass of the mesh conversion: the uv coordinates of every material group, from the projection of the
// group's texture tag and the tag's offsets and lengths.
#pragma once

#include "c4d.h"
#include "source/export/MaterialGroups.h"
#include "utils/math/VectorTypes.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

class BaseDocument;
class BaseObject;
class UvProjectionCache;

// The uv pair a welded mesh writes for a corner's uvw coordinates: v runs the other way.
[[gnu::always_inline]] inline Vec2f weldedUv(const Vector& uvw) { return Vec2f{uvw.x, 1.0f - uvw.y}; }

// The uvw coordinates of every polygon of an object as the conversion writes them: for the polygons of each
// group that has a texture tag, the coordinates the tag's projection gives (the object's own UVW coordinates
// where the host generates none), moved by the tag's offsets and scaled by its lengths. Where groups overlap,
// the last group with a texture tag wins; polygons of no such group have coordinates of 0. A length of 0 counts
// as 1, so the coordinates stay finite.
//
// When the groups with texture tags share one projection (or none) and no polygon lies in two of them (an object
// without selections, or one texture tag per selection), each polygon's coordinates are read from the
// projection's and moved by its group's tag as they are asked for; otherwise they are worked out in a tag of
// their own first.
class PolygonUvws {
 public:
  PolygonUvws(BaseDocument* document, BaseObject* object, const MaterialGroups& groups);
  ~PolygonUvws();
  PolygonUvws(const PolygonUvws&) = delete;
  PolygonUvws& operator=(const PolygonUvws&) = delete;

  // False when the tag of their own could not be made; nothing may be asked then.
  bool ready() const { return ready_; }
  // Asks for a polygon's coordinates some time before get reads them, for passes that read polygons in an order
  // the processor cannot guess, or over pages it does not look past. Only a hint: nothing is read, and a polygon
  // the tag does not hold is no fault. The tag's handle is the address of its data, one polygon's after another's.
  [[gnu::always_inline]] void prefetch(LONG polygon) const {
    if (polygon >= 0 && polygon < readCount_) __builtin_prefetch(static_cast<const UVWStruct*>(read_) + polygon);
  }
  [[gnu::always_inline]] UVWStruct get(LONG polygon) const {
    // Read through the tag's handle where the tag holds the polygon (0 outside it).
    UVWStruct read;
    if (polygon >= 0 && polygon < readCount_) UVWTag::Get(read_, polygon, read);
    if (worked_) return read;
    if (groupOf_.empty()) return onlyPlacement_ ? onlyPlacement_->apply(read) : UVWStruct();
    const std::uint32_t place = groupOf_[std::size_t(polygon)];
    return place == 0 ? UVWStruct() : Placement::of(settings_[place - 1]).apply(read);
  }

  // A texture tag's offsets and lengths, as they move coordinates.
  struct Placement {
    // A length of 0 scales by 1, so the coordinates stay finite.
    static Placement of(const TextureTagSettings& settings) {
      return Placement{settings.offsetX, settings.offsetY, inverseLength(settings.lengthX),
                       inverseLength(settings.lengthY)};
    }
    static Real inverseLength(Real length) { return length == 0.0f ? 1.0f : 1.0f / length; }

    Real ox = 0.0f, oy = 0.0f, sx = 1.0f, sy = 1.0f;
    UVWStruct apply(const UVWStruct& uvw) const {
      return UVWStruct{corner(uvw.a), corner(uvw.b), corner(uvw.c), corner(uvw.d)};
    }
    Vector corner(const Vector& uvw) const { return Vector(sx * uvw.x - ox * sx, sy * uvw.y - oy * sy, uvw.z); }
  };

 private:
  // Lists each polygon's group when no polygon lies in two; false, with nothing listed, when one does.
  bool listGroups(const MaterialGroups& groups);
  // own: the object's UVW tag, or null.
  void workOut(const MaterialGroups& groups, const UVWTag* own);
  // Reads the coordinates from the tag (null reads as 0).
  void readFrom(const UVWTag* tag);

  bool ready_ = true;
  std::unique_ptr<UvProjectionCache> projections_;
  // The handle of the coordinates read, of readCount_ polygons: those worked out, or those moved by the placement
  // of the polygon's group's texture tag.
  const void* read_ = nullptr;
  LONG readCount_ = 0;
  // The settings of the groups' texture tags.
  std::span<const TextureTagSettings> settings_;
  // Per polygon, 1 + the place in settings_ of its group's texture tag, or 0 for none; empty when one group holds
  // every polygon, whose tag's placement onlyPlacement_ holds (none when no group has a texture tag).
  std::vector<std::uint32_t> groupOf_;
  std::optional<Placement> onlyPlacement_;
  // The coordinates worked out in full, when they are.
  UVWTag* worked_ = nullptr;
};
