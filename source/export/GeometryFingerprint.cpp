#include "source/export/GeometryFingerprint.h"

#include "platform/host/BaseObject.h"
#include "platform/host/BaseTag.h"
#include "platform/host/HostIds.h"
#include "platform/host/TextureTag.h"
#include "platform/host/VariableTag.h"
#include "source/PluginIds.h"
#include "source/export/MaterialGroups.h"
#include "source/tag/SubdivisionTag.h"

#include <zlib.h>

#include <algorithm>

namespace {

// Feeds the fingerprint's bytes to the CRC-32 and, with everything else the key covers, to the digest.
class FingerprintStream {
 public:
  explicit FingerprintStream(bool withDigest) : withDigest_(withDigest) {}

  // Bytes of the fingerprint (and of the digest).
  void fingerprint(const void* data, std::size_t count) {
    if (count == 0) return;
    crc_ = std::uint32_t(crc32_z(crc_, static_cast<const Bytef*>(data), count));
    digestOnly(data, count);
  }
  void fingerprintLong(LONG value) { fingerprint(&value, sizeof value); }
  void fingerprintReal(Real value) { fingerprint(&value, sizeof value); }
  void fingerprintVector(const Vector& v) {
    fingerprintReal(v.x);
    fingerprintReal(v.y);
    fingerprintReal(v.z);
  }

  // Bytes that only the key's digest covers.
  void digestOnly(const void* data, std::size_t count) {
    if (withDigest_ && count > 0) digest_.update(data, count);
  }
  void digestLong(LONG value) { digestOnly(&value, sizeof value); }
  void digestReal(Real value) { digestOnly(&value, sizeof value); }
  void digestMatrix(const Matrix& m) {
    for (const Vector* v : {&m.off, &m.v1, &m.v2, &m.v3}) {
      digestReal(v->x);
      digestReal(v->y);
      digestReal(v->z);
    }
  }

  std::uint32_t crc() const { return crc_; }
  Sha256Digest::Value finishDigest() { return digest_.finish(); }

 private:
  bool withDigest_;
  std::uint32_t crc_ = 0;
  Sha256Digest digest_;
};

void hashTagData(FingerprintStream& stream, BaseObject* object, LONG type) {
  const void* data = object->GetTagData(type);
  const LONG count = object->GetTagDataCount(type);
  if (data && count > 0) stream.fingerprint(data, std::size_t(count) * std::size_t(VariableTag::ElementSize(type)));
}

void hashPointsPolygonsUVs(FingerprintStream& stream, BaseObject* object) {
  if (auto* uvw = dynamic_cast<VariableTag*>(object->GetTag(Tuvw))) {
    if (const void* data = uvw->GetReadAddress())
      stream.fingerprint(data, std::size_t(uvw->GetElementCount()) * std::size_t(uvw->GetElementSize()));
  }
  hashTagData(stream, object, Tpoint);
  hashTagData(stream, object, Tpolygon);
}

void hashTextureTag(FingerprintStream& stream, const std::vector<TextureTag*>& textureTags) {
  for (TextureTag* tag : textureTags) {
    const BaseContainer settings = tag->GetData();
    stream.fingerprintReal(-settings.GetReal(HOST_TEXTURETAG_OFFSET_X, 0.0f));
    stream.fingerprintReal(-settings.GetReal(HOST_TEXTURETAG_OFFSET_Y, 0.0f));
    stream.fingerprintReal(settings.GetReal(HOST_TEXTURETAG_LENGTH_X, 0.0f));
    stream.fingerprintReal(settings.GetReal(HOST_TEXTURETAG_LENGTH_Y, 0.0f));
    const LONG projection = settings.GetLong(HOST_TEXTURETAG_PROJECTION, 0);
    stream.fingerprintLong(projection);
    if (projection != HOST_TEXTURETAG_PROJECTION_UVW) {
      const Matrix m = tag->GetMl();
      stream.fingerprintVector(m.off);
      stream.fingerprintVector(m.v1);
      stream.fingerprintVector(m.v2);
      stream.fingerprintVector(m.v3);
    }
  }
}

void hashPhongTag(FingerprintStream& stream, BaseObject* object) {
  BaseTag* phong = object->GetTag(Tphong);
  stream.digestLong(phong ? 1 : 0);
  if (!phong) return;
  const BaseContainer settings = phong->GetData();
  stream.fingerprintLong(settings.GetBool(HOST_PHONGTAG_ANGLE_LIMIT, FALSE));
  stream.fingerprintLong(settings.GetBool(HOST_PHONGTAG_EDGE_BREAKS, FALSE));
  stream.fingerprintReal(settings.GetReal(HOST_PHONGTAG_ANGLE, 89.0f));
}

// Which polygons each material group holds and which texture tag of the list it takes.
void digestMaterialGroups(FingerprintStream& stream, BaseObject* object,
                          const std::vector<TextureTag*>& textureTags) {
  const MaterialGroups groups(object);
  stream.digestLong(LONG(groups.groups().size()));
  for (const MaterialGroup& group : groups.groups()) {
    auto found = std::find(textureTags.begin(), textureTags.end(), group.textureTag);
    stream.digestLong(found == textureTags.end() ? -1 : LONG(found - textureTags.begin()));
    stream.digestLong(countGroupPolygons(group));
    for (const PolygonRange& range : group.ranges) {
      stream.digestLong(range.first);
      stream.digestLong(range.second);
    }
    stream.digestLong(-1);
  }
}

// A projection placed on another object (a parent's texture tag) maps the object's points through both
// placements, so both decide the uv coordinates.
void digestProjectionPlacements(FingerprintStream& stream, BaseObject* object,
                                const std::vector<TextureTag*>& textureTags) {
  for (TextureTag* tag : textureTags) {
    BaseObject* carrier = tag->GetObject();
    const LONG projection = tag->GetDataInstance()->GetLong(HOST_TEXTURETAG_PROJECTION, 0);
    if (projection == HOST_TEXTURETAG_PROJECTION_UVW || carrier == object) {
      stream.digestLong(0);
      continue;
    }
    stream.digestLong(1);
    stream.digestMatrix(object->GetMg());
    stream.digestMatrix(carrier ? carrier->GetMg() : Matrix());
  }
}

// The settings the mesh node takes from the subdivision tag.
void digestSubdivisionTag(FingerprintStream& stream, BaseObject* object) {
  BaseTag* tag = object->GetTag(ID_SUBDIVISION_TAG);
  stream.digestLong(tag ? 1 : 0);
  if (!tag) return;
  const BaseContainer settings = tag->GetData();
  stream.digestLong(settings.GetLong(SUBDIVTAG_MAX_SUBDIVISIONS, 0));
  stream.digestReal(settings.GetReal(SUBDIVTAG_PIXEL_THRESHOLD, 0.0f));
  stream.digestReal(settings.GetReal(SUBDIVTAG_CURVATURE_THRESHOLD, 0.0f));
  stream.digestReal(settings.GetReal(SUBDIVTAG_DISPLACEMENT_ERROR, 0.0f));
  stream.digestLong(settings.GetBool(SUBDIVTAG_SMOOTHING, FALSE) ? 1 : 0);
  stream.digestLong(settings.GetBool(SUBDIVTAG_VIEW_DEPENDENT, FALSE) ? 1 : 0);
}

void feedGeometry(FingerprintStream& stream, BaseObject* object, LONG emitter,
                  const std::vector<TextureTag*>& textureTags, Real unitScale) {
  hashPointsPolygonsUVs(stream, object);
  hashTextureTag(stream, textureTags);
  hashPhongTag(stream, object);
  stream.fingerprintLong(emitter);
  stream.fingerprintReal(unitScale);
}

}  // namespace

std::uint32_t computeGeometryFingerprint(BaseObject* object, LONG emitter, BaseDocument* /*document*/,
                                         const std::vector<TextureTag*>& textureTags, Real unitScale) {
  if (!object) return 0;
  FingerprintStream stream(false);
  feedGeometry(stream, object, emitter, textureTags, unitScale);
  return stream.crc();
}

GeometryKey computeGeometryKey(BaseObject* object, LONG emitter, BaseDocument* /*document*/,
                               const std::vector<TextureTag*>& textureTags, Real unitScale) {
  GeometryKey key;
  if (!object) return key;
  FingerprintStream stream(true);
  feedGeometry(stream, object, emitter, textureTags, unitScale);
  digestMaterialGroups(stream, object, textureTags);
  digestProjectionPlacements(stream, object, textureTags);
  digestSubdivisionTag(stream, object);
  key.fingerprint = stream.crc();
  key.digest = stream.finishDigest();
  return key;
}
