#include "source/export/GeometryFingerprint.h"

#include "platform/host/BaseObject.h"
#include "platform/host/BaseTag.h"
#include "platform/host/HostIds.h"
#include "platform/host/TextureTag.h"
#include "platform/host/VariableTag.h"
#include "source/PluginIds.h"
#include "source/export/MaterialGroups.h"
#include "source/tag/SubdivisionTag.h"
#include "utils/Checksum.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>

namespace {

// Feeds the fingerprint's bytes to the CRC-32 and, when a key is being built, them and everything else the
// key covers to the key's data.
class FingerprintStream {
 public:
  explicit FingerprintStream(GeometryKey* key) : key_(key) {}

  // An array of the object's: its length goes to the key, its bytes to the fingerprint and the key.
  void fingerprintArray(const void* data, std::size_t count) {
    keyLength(count);
    if (count == 0) return;
    crc_ = updateChecksum(crc_, data, count);
    if (key_) key_->appendReferenced(data, count);
  }
  // A value of the fingerprint (and of the key).
  void fingerprintValue(const void* data, std::size_t count) {
    crc_ = updateChecksum(crc_, data, count);
    keyOnly(data, count);
  }
  void fingerprintLong(LONG value) { fingerprintValue(&value, sizeof value); }
  void fingerprintReal(Real value) { fingerprintValue(&value, sizeof value); }
  void fingerprintVector(const Vector& v) {
    fingerprintReal(v.x);
    fingerprintReal(v.y);
    fingerprintReal(v.z);
  }

  // Values that only the key covers.
  void keyOnly(const void* data, std::size_t count) {
    if (key_) key_->appendCopied(data, count);
  }
  void keyLength(std::size_t count) {
    const std::uint64_t length = count;
    keyOnly(&length, sizeof length);
  }
  void keyLong(LONG value) { keyOnly(&value, sizeof value); }
  void keyReal(Real value) { keyOnly(&value, sizeof value); }
  void keyMatrix(const Matrix& m) {
    for (const Vector* v : {&m.off, &m.v1, &m.v2, &m.v3}) {
      keyReal(v->x);
      keyReal(v->y);
      keyReal(v->z);
    }
  }

  std::uint32_t crc() const { return crc_; }

 private:
  GeometryKey* key_;
  std::uint32_t crc_ = 0;
};

void hashTagData(FingerprintStream& stream, BaseObject* object, LONG type) {
  const auto* tag = dynamic_cast<const VariableTag*>(object->GetTag(type));
  const void* data = tag ? tag->GetReadAddress() : nullptr;
  const LONG count = tag ? tag->GetElementCount() : 0;
  stream.fingerprintArray(data,
                          data && count > 0 ? std::size_t(count) * std::size_t(VariableTag::ElementSize(type)) : 0);
}

void hashPointsPolygonsUVs(FingerprintStream& stream, BaseObject* object) {
  auto* uvw = dynamic_cast<VariableTag*>(object->GetTag(Tuvw));
  const void* uvs = uvw ? uvw->GetReadAddress() : nullptr;
  const LONG count = uvs ? uvw->GetElementCount() : 0;
  stream.fingerprintArray(uvs, count > 0 ? std::size_t(count) * std::size_t(uvw->GetElementSize()) : 0);
  hashTagData(stream, object, Tpoint);
  hashTagData(stream, object, Tpolygon);
}

void hashTextureTag(FingerprintStream& stream, const std::vector<TextureTag*>& textureTags) {
  for (TextureTag* tag : textureTags) {
    // Read where they lie: a copy of every tag's settings costs more than the whole key.
    const BaseContainer& settings = *tag->GetDataInstance();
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
  stream.keyLong(phong ? 1 : 0);
  if (!phong) return;
  const BaseContainer settings = phong->GetData();
  stream.fingerprintLong(settings.GetBool(HOST_PHONGTAG_ANGLE_LIMIT, FALSE));
  stream.fingerprintLong(settings.GetBool(HOST_PHONGTAG_EDGE_BREAKS, FALSE));
  stream.fingerprintReal(settings.GetReal(HOST_PHONGTAG_ANGLE, 89.0f));
}

// Which polygons each material group holds and which texture tag of the list it takes.
void keyMaterialGroups(FingerprintStream& stream, const MaterialGroups& groups,
                       const std::vector<TextureTag*>& textureTags) {
  // Each tag's first place in the list, looked up per group.
  std::unordered_map<TextureTag*, LONG> place;
  for (std::size_t i = 0; i < textureTags.size(); ++i) place.emplace(textureTags[i], LONG(i));
  stream.keyLong(LONG(groups.groups().size()));
  for (const MaterialGroup& group : groups.groups()) {
    auto found = place.find(group.textureTag);
    stream.keyLong(found == place.end() ? -1 : found->second);
    stream.keyLong(countGroupPolygons(group));
    for (const PolygonRange& range : group.ranges) {
      stream.keyLong(range.first);
      stream.keyLong(range.second);
    }
    stream.keyLong(-1);
  }
}

// A projection placed on another object (a parent's texture tag) maps the object's points through both
// placements, so both decide the uv coordinates.
void keyProjectionPlacements(FingerprintStream& stream, BaseObject* object,
                             const std::vector<TextureTag*>& textureTags) {
  for (TextureTag* tag : textureTags) {
    BaseObject* carrier = tag->GetObject();
    const LONG projection = tag->GetDataInstance()->GetLong(HOST_TEXTURETAG_PROJECTION, 0);
    if (projection == HOST_TEXTURETAG_PROJECTION_UVW || carrier == object) {
      stream.keyLong(0);
      continue;
    }
    stream.keyLong(1);
    stream.keyMatrix(object->GetMg());
    stream.keyMatrix(carrier ? carrier->GetMg() : Matrix());
  }
}

// The settings the mesh node takes from the subdivision tag.
void keySubdivisionTag(FingerprintStream& stream, BaseObject* object) {
  BaseTag* tag = object->GetTag(ID_SUBDIVISION_TAG);
  stream.keyLong(tag ? 1 : 0);
  if (!tag) return;
  const BaseContainer settings = tag->GetData();
  stream.keyLong(settings.GetLong(SUBDIVTAG_MAX_SUBDIVISIONS, 0));
  stream.keyReal(settings.GetReal(SUBDIVTAG_PIXEL_THRESHOLD, 0.0f));
  stream.keyReal(settings.GetReal(SUBDIVTAG_CURVATURE_THRESHOLD, 0.0f));
  stream.keyReal(settings.GetReal(SUBDIVTAG_DISPLACEMENT_ERROR, 0.0f));
  stream.keyLong(settings.GetBool(SUBDIVTAG_SMOOTHING, FALSE) ? 1 : 0);
  stream.keyLong(settings.GetBool(SUBDIVTAG_VIEW_DEPENDENT, FALSE) ? 1 : 0);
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
  FingerprintStream stream(nullptr);
  feedGeometry(stream, object, emitter, textureTags, unitScale);
  return stream.crc();
}

GeometryKey computeGeometryKey(BaseObject* object, LONG emitter, BaseDocument* /*document*/,
                               const std::vector<TextureTag*>& textureTags, Real unitScale,
                               const MaterialGroups* groups) {
  GeometryKey key;
  if (!object) return key;
  FingerprintStream stream(&key);
  feedGeometry(stream, object, emitter, textureTags, unitScale);
  keyMaterialGroups(stream, groups ? *groups : MaterialGroups(object), textureTags);
  keyProjectionPlacements(stream, object, textureTags);
  keySubdivisionTag(stream, object);
  key.fingerprint = stream.crc();
  return key;
}

std::vector<unsigned char> GeometryKey::copyData() const {
  // Reserved, then appended: the copy is written once, not cleared first.
  std::vector<unsigned char> data;
  data.reserve(size_);
  for (const Piece& piece : pieces_) data.insert(data.end(), bytesOf(piece), bytesOf(piece) + piece.size);
  return data;
}

bool GeometryKey::operator==(const GeometryKey& other) const {
  if (fingerprint != other.fingerprint || size_ != other.size_) return false;
  // The two keys' pieces need not line up: each step compares the stretch both have left in their current piece.
  auto mine = pieces_.begin();
  auto theirs = other.pieces_.begin();
  std::size_t mineOffset = 0, theirsOffset = 0;
  while (mine != pieces_.end() && theirs != other.pieces_.end()) {
    const std::size_t count = std::min(mine->size - mineOffset, theirs->size - theirsOffset);
    if (std::memcmp(bytesOf(*mine) + mineOffset, other.bytesOf(*theirs) + theirsOffset, count) != 0) return false;
    mineOffset += count;
    theirsOffset += count;
    if (mineOffset == mine->size) ++mine, mineOffset = 0;
    if (theirsOffset == theirs->size) ++theirs, theirsOffset = 0;
  }
  return true;
}

void GeometryKey::appendReferenced(const void* data, std::size_t count) {
  if (count == 0) return;
  pieces_.push_back({static_cast<const unsigned char*>(data), 0, count});
  size_ += count;
}

void GeometryKey::appendCopied(const void* data, std::size_t count) {
  if (count == 0) return;
  const auto* bytes = static_cast<const unsigned char*>(data);
  // Small values in a row make one piece.
  if (pieces_.empty() || pieces_.back().referenced || pieces_.back().offset + pieces_.back().size != copied_.size())
    pieces_.push_back({nullptr, copied_.size(), 0});
  copied_.insert(copied_.end(), bytes, bytes + count);
  pieces_.back().size += count;
  size_ += count;
}
