#include "source/export/UvTransform.h"

#include "platform/host/BaseObject.h"
#include "platform/host/HostIds.h"
#include "platform/host/TextureTag.h"
#include "platform/host/UVWTag.h"
#include "source/export/MaterialGroups.h"
#include "source/export/UvProjectionCache.h"

#include <vector>

namespace {

// The scale of a texture length: its inverse, or 1 for a length of 0, which would make every coordinate
// infinite.
Real inverseLength(Real length) { return length == 0.0f ? 1.0f : 1.0f / length; }

Vector transformCorner(const Vector& uvw, Real ox, Real oy, Real sx, Real sy) {
  return Vector(sx * uvw.x - ox * sx, sy * uvw.y - oy * sy, uvw.z);
}

}  // namespace

bool computeTextureTagUVTransform(BaseDocument* document, BaseObject* object, const MaterialGroups& groups,
                                  UVWTag* destination) {
  if (!object || !destination) return true;
  const UVWTag* source = dynamic_cast<UVWTag*>(object->GetTag(Tuvw));
  if (!source) source = destination;

  // Groups whose tags project alike (typically every selection of the object) share one generation, so the
  // pass stays linear in the number of groups.
  std::vector<TextureTag*> uses;
  for (const MaterialGroup& group : groups.groups())
    if (group.textureTag) uses.push_back(group.textureTag);
  UvProjectionCache projections(document, object, uses);

  std::size_t use = 0;
  for (const MaterialGroup& group : groups.groups()) {
    if (!group.textureTag) continue;
    const UVWTag* generated = projections.coordinates(use);
    const BaseContainer settings = group.textureTag->GetData();
    const Real ox = settings.GetReal(HOST_TEXTURETAG_OFFSET_X, 0.0f);
    const Real oy = settings.GetReal(HOST_TEXTURETAG_OFFSET_Y, 0.0f);
    const Real sx = inverseLength(settings.GetReal(HOST_TEXTURETAG_LENGTH_X, 0.0f));
    const Real sy = inverseLength(settings.GetReal(HOST_TEXTURETAG_LENGTH_Y, 0.0f));
    const UVWTag* from = generated ? generated : source;
    forEachGroupPolygon(group, [&](LONG i) {
      PolygonUVW uvw = from->GetUVW(i);
      uvw.a = transformCorner(uvw.a, ox, oy, sx, sy);
      uvw.b = transformCorner(uvw.b, ox, oy, sx, sy);
      uvw.c = transformCorner(uvw.c, ox, oy, sx, sy);
      uvw.d = transformCorner(uvw.d, ox, oy, sx, sy);
      destination->SetUVW(i, uvw);
    });
    projections.done(use++);
  }
  return true;
}
