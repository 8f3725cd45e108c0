#include "source/export/mesh/GeometryFingerprint.h"

#include "c4d.h"
#include "source/HostConstants.h"
#include "source/PluginIds.h"
#include "source/export/MaterialGroups.h"
#include "source/export/ObjectTags.h"
#include "source/tag/SubdivisionTag.h"
#include "utils/hashing/Checksum.h"
#include "utils/hashing/KeyedHash.h"
#include "utils/threads/ThreadRunner.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <span>
#include <unordered_map>

namespace {

// The key's data digested on one thread per so many chunks at most.
constexpr std::size_t chunksPerThread = 4;

// The two steps of a key's digest, each under a key of its own (see GeometryKey::digest), set up once for the
// process.
enum class DigestStep { piece, whole };
const Zorvan::KeyedDigest::Key& digestKey(DigestStep step) {
  constexpr const char* failure = "the digest of a mesh's geometry failed";
  static const Zorvan::KeyedDigest::Key pieces("geometry digest of a piece", failure);
  static const Zorvan::KeyedDigest::Key whole("geometry digest of the pieces", failure);
  return step == DigestStep::piece ? pieces : whole;
}

// Feeds the fingerprint's bytes to the CRC-32 or, when a key is being built, them and everything else the key
// covers to the key's data.
class FingerprintStream {
 public:
  explicit FingerprintStream(GeometryKey* key) : key_(key) {}

  // An array of the object's: its length goes to the key, its bytes to the fingerprint or the key.
  void fingerprintArray(const void* data, std::size_t count) {
    keyLength(count);
    if (count == 0) return;
    if (key_) {
      key_->appendReferenced(data, count);
      return;
    }
    flush();
    crc_ = updateChecksum(crc_, data, count);
  }
  // A value of the fingerprint (or of the key). Values are gathered and fed to the CRC-32 together: the
  // checksum of the bytes is the same, and many small values cost one call.
  void fingerprintValue(const void* data, std::size_t count) {
    if (key_) {
      keyOnly(data, count);
      return;
    }
    if (pendingSize_ + count > sizeof pending_) flush();
    std::memcpy(pending_ + pendingSize_, data, count);
    pendingSize_ += count;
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

  std::uint32_t crc() {
    flush();
    return crc_;
  }

 private:
  void flush() {
    if (pendingSize_ > 0) crc_ = updateChecksum(crc_, pending_, pendingSize_);
    pendingSize_ = 0;
  }

  GeometryKey* key_;
  std::uint32_t crc_ = 0;
  unsigned char pending_[1024];
  std::size_t pendingSize_ = 0;
};

void hashTagData(FingerprintStream& stream, const BaseTag* tag, LONG type) {
  // The object's point and polygon tags, found by their types, are the host's variable tags.
  const auto* elements = static_cast<const VariableTag*>(tag);
  const void* data = elements ? elements->GetDataAddressR() : nullptr;
  const LONG count = elements ? elements->GetElementCount() : 0;
  stream.fingerprintArray(data,
                          data && count > 0 ? std::size_t(count) * std::size_t(VariableTag::ElementSize(type)) : 0);
}

void hashPointsPolygonsUVs(FingerprintStream& stream, const ObjectTags& tags) {
  const auto* uvw = static_cast<const VariableTag*>(tags.uvw);
  const void* uvs = uvw ? uvw->GetDataAddressR() : nullptr;
  const LONG count = uvs ? uvw->GetElementCount() : 0;
  stream.fingerprintArray(uvs, count > 0 ? std::size_t(count) * std::size_t(uvw->GetElementSize()) : 0);
  hashTagData(stream, tags.points, Tpoint);
  hashTagData(stream, tags.polygons, Tpolygon);
}

void hashTextureTag(FingerprintStream& stream, const std::vector<TextureTag*>& textureTags,
                    std::span<const TextureTagSettings> settings) {
  for (std::size_t i = 0; i < textureTags.size(); ++i) {
    const TextureTagSettings& tag = settings[i];
    stream.fingerprintReal(-tag.offsetX);
    stream.fingerprintReal(-tag.offsetY);
    stream.fingerprintReal(tag.lengthX);
    stream.fingerprintReal(tag.lengthY);
    stream.fingerprintLong(tag.projection);
    if (tag.projection != HOST_TEXTURETAG_PROJECTION_UVW) {
      const Matrix m = textureTags[i]->GetMl();
      stream.fingerprintVector(m.off);
      stream.fingerprintVector(m.v1);
      stream.fingerprintVector(m.v2);
      stream.fingerprintVector(m.v3);
    }
  }
}

// The settings of tags that are not the groups' own list.
std::vector<TextureTagSettings> readSettings(const std::vector<TextureTag*>& textureTags) {
  std::vector<TextureTagSettings> settings;
  settings.reserve(textureTags.size());
  for (TextureTag* tag : textureTags) settings.emplace_back(tag);
  return settings;
}

void hashPhongTag(FingerprintStream& stream, const ObjectTags& tags) {
  BaseTag* phong = tags.phong;
  stream.keyLong(phong ? 1 : 0);
  if (!phong) return;
  const BaseContainer settings = phong->GetData();
  stream.fingerprintLong(settings.GetBool(HOST_PHONGTAG_ANGLE_LIMIT, FALSE));
  stream.fingerprintLong(settings.GetBool(HOST_PHONGTAG_EDGE_BREAKS, FALSE));
  stream.fingerprintReal(settings.GetReal(HOST_PHONGTAG_ANGLE, 89.0f));
}

// Which polygons each material group holds and which texture tag of the list it takes. ownList: the list is the
// groups' own, where they know their places.
void keyMaterialGroups(FingerprintStream& stream, const MaterialGroups& groups,
                       const std::vector<TextureTag*>& textureTags, bool ownList) {
  // Each tag's first place in any other list, looked up per group.
  std::unordered_map<TextureTag*, LONG> place;
  if (!ownList)
    for (std::size_t i = 0; i < textureTags.size(); ++i) place.emplace(textureTags[i], LONG(i));
  stream.keyLong(LONG(groups.groups().size()));
  std::vector<LONG> values;
  for (const MaterialGroup& group : groups.groups()) {
    LONG tagPlace = group.textureTagPlace;
    if (!ownList) {
      auto found = place.find(group.textureTag);
      tagPlace = found == place.end() ? -1 : found->second;
    }
    values.assign({tagPlace, countGroupPolygons(groups, group)});
    for (const PolygonRange& range : groups.rangesOf(group)) values.insert(values.end(), {range.first, range.second});
    values.push_back(-1);
    stream.keyOnly(values.data(), values.size() * sizeof(LONG));
  }
}

// A projection placed on another object (a parent's texture tag) maps the object's points through both
// placements, so both decide the uv coordinates.
void keyProjectionPlacements(FingerprintStream& stream, BaseObject* object, const std::vector<TextureTag*>& textureTags,
                             std::span<const TextureTagSettings> settings) {
  for (std::size_t i = 0; i < textureTags.size(); ++i) {
    BaseObject* carrier =
        settings[i].projection == HOST_TEXTURETAG_PROJECTION_UVW ? object : textureTags[i]->GetObject();
    if (carrier == object) {
      stream.keyLong(0);
      continue;
    }
    stream.keyLong(1);
    stream.keyMatrix(object->GetMg());
    stream.keyMatrix(carrier ? carrier->GetMg() : Matrix());
  }
}

// The settings the mesh node takes from the subdivision tag.
void keySubdivisionTag(FingerprintStream& stream, const ObjectTags& tags) {
  BaseTag* tag = tags.subdivision;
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

void feedGeometry(FingerprintStream& stream, const ObjectTags& tags, LONG emitter,
                  const std::vector<TextureTag*>& textureTags, std::span<const TextureTagSettings> settings,
                  Real unitScale) {
  hashPointsPolygonsUVs(stream, tags);
  hashTextureTag(stream, textureTags, settings);
  hashPhongTag(stream, tags);
  stream.fingerprintLong(emitter);
  stream.fingerprintReal(unitScale);
}

// At least the bytes a key copies for the groups and tags: a few lengths and settings, then per tag its values
// (and matrices when it projects), per group three numbers and its ranges.
std::size_t copiedBytesOfKey(const MaterialGroups& groups, std::span<const TextureTagSettings> settings) {
  std::size_t bytes = 256;
  for (const TextureTagSettings& tag : settings)
    bytes += tag.projection == HOST_TEXTURETAG_PROJECTION_UVW ? 6 * sizeof(LONG) : 6 * sizeof(LONG) + 36 * sizeof(Real);
  return bytes + groups.groups().size() * 3 * sizeof(LONG) + groups.rangeCount() * 2 * sizeof(LONG);
}

}  // namespace

std::uint32_t computeGeometryFingerprint(BaseObject* object, LONG emitter, BaseDocument* /*document*/,
                                         const std::vector<TextureTag*>& textureTags, Real unitScale) {
  if (!object) return 0;
  FingerprintStream stream(nullptr);
  feedGeometry(stream, ObjectTags::of(object), emitter, textureTags, readSettings(textureTags), unitScale);
  return stream.crc();
}

GeometryKey computeGeometryKey(BaseObject* object, LONG emitter, BaseDocument* /*document*/,
                               const std::vector<TextureTag*>& textureTags, Real unitScale,
                               const MaterialGroups* groups) {
  GeometryKey key;
  if (!object) return key;
  std::optional<MaterialGroups> ownGroups;
  if (!groups) groups = &ownGroups.emplace(object);
  std::vector<TextureTagSettings> ownSettings;
  const bool groupsList = textureTags == groups->textureTags();
  if (!groupsList) ownSettings = readSettings(textureTags);
  const std::span<const TextureTagSettings> settings =
      groupsList ? groups->textureSettings() : std::span<const TextureTagSettings>(ownSettings);
  key.reserveCopied(copiedBytesOfKey(*groups, settings));
  FingerprintStream stream(&key);
  feedGeometry(stream, groups->tags(), emitter, textureTags, settings, unitScale);
  keyMaterialGroups(stream, *groups, textureTags, groupsList);
  keyProjectionPlacements(stream, object, textureTags, settings);
  keySubdivisionTag(stream, groups->tags());
  return key;
}

const GeometryKey::Digest& GeometryKey::digest() const {
  if (digest_) return *digest_;
  const std::size_t chunks = (size_ + dataChunkBytes - 1) / dataChunkBytes;
  std::vector<Digest> chunkDigests(chunks);
  auto digestChunk = [&](std::size_t chunk) {
    const std::size_t offset = chunk * dataChunkBytes;
    chunkDigests[chunk] = digestOfStretch(offset, std::min(dataChunkBytes, size_ - offset));
  };
  if (chunks >= 2 * chunksPerThread)
    runOnThreads(chunks, runnerThreadsFor(chunks, chunksPerThread), digestChunk);
  else
    for (std::size_t chunk = 0; chunk < chunks; ++chunk) digestChunk(chunk);
  Zorvan::KeyedDigest whole(digestKey(DigestStep::whole));
  // A whole block, so that each piece's digest fills a block of the hash's own.
  unsigned char length[16] = {};
  for (int i = 0; i < 8; ++i) length[i] = static_cast<unsigned char>(std::uint64_t(size_) >> (8 * i));
  whole.add(length, sizeof length);
  for (const Digest& chunkDigest : chunkDigests) whole.add(chunkDigest.data(), chunkDigest.size());
  digest_ = whole.finish();
  return *digest_;
}

GeometryKey::Digest GeometryKey::digestOfStretch(std::size_t offset, std::size_t count) const {
  Zorvan::KeyedDigest digest(digestKey(DigestStep::piece));
  // The piece the stretch starts in, found by walking the pieces: a key has a few of them.
  auto piece = pieces_.begin();
  while (piece != pieces_.end() && offset >= piece->size) offset -= piece++->size;
  for (; piece != pieces_.end() && count > 0; ++piece, offset = 0) {
    const std::size_t taken = std::min(count, piece->size - offset);
    digest.add(bytesOf(*piece) + offset, taken);
    count -= taken;
  }
  return digest.finish();
}

bool GeometryKey::operator==(const GeometryKey& other) const {
  if (size_ != other.size_) return false;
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
  digest_.reset();
  pieces_.push_back({static_cast<const unsigned char*>(data), 0, count});
  size_ += count;
}

void GeometryKey::appendCopied(const void* data, std::size_t count) {
  if (count == 0) return;
  digest_.reset();
  const auto* bytes = static_cast<const unsigned char*>(data);
  // Small values in a row make one piece.
  if (pieces_.empty() || pieces_.back().referenced || pieces_.back().offset + pieces_.back().size != copied_.size())
    pieces_.push_back({nullptr, copied_.size(), 0});
  // Made room for, then copied in one go: a range insert would copy byte by byte through the allocator.
  const std::size_t offset = copied_.size();
  copied_.resize(offset + count);
  std::memcpy(copied_.data() + offset, bytes, count);
  pieces_.back().size += count;
  size_ += count;
}
