// The geometry fingerprint: a CRC-32 over what shapes a polygon object's mesh (points, polygons, uvw data,
// the settings of the texture tags and the Phong tag that shape its uv coordinates and normals, the emitter
// flag and the unit scale), and the key under which the exporter shares one mesh node between objects of
// equal geometry.
#pragma once

#include "platform/host/HostTypes.h"
#include "source/export/Sha256Digest.h"

#include <compare>
#include <cstdint>
#include <map>
#include <vector>

class BaseDocument;
class BaseObject;
class TextureTag;

// The fingerprint of the object (0 without one). textureTags is the list gatherMaterialSelections gives;
// emitter is 1 for light geometry, 0 for ordinary objects. The document is not used. Objects at different
// places, or linking different materials, have equal fingerprints when their geometry agrees.
std::uint32_t computeGeometryFingerprint(BaseObject* object, LONG emitter, BaseDocument* document,
                                         const std::vector<TextureTag*>& textureTags, Real unitScale);

// Two objects may share a mesh node only when their keys are equal. Beside the fingerprint, the key holds a
// SHA-256 digest of the fingerprint's data and of everything else that decides the mesh and its node: which
// polygons each material group holds and which texture tag it takes, where a projection placed on another
// object stands, whether the object is smoothed, and its subdivision settings. A fingerprint collision thus
// never hands one object another object's mesh.
struct GeometryKey {
  std::uint32_t fingerprint = 0;
  Sha256Digest::Value digest{};

  auto operator<=>(const GeometryKey&) const = default;
};

GeometryKey computeGeometryKey(BaseObject* object, LONG emitter, BaseDocument* document,
                               const std::vector<TextureTag*>& textureTags, Real unitScale);

// Geometry key to the uid of the mesh node made for it in this export.
using SharedMeshTable = std::map<GeometryKey, std::uint32_t>;
