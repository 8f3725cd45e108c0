// The geometry fingerprint: a CRC-32 over what shapes a polygon object's mesh (points, polygons, uvw data,
// the settings of the texture tags and the Phong tag that shape its uv coordinates and normals, the emitter
// flag and the unit scale), and the key under which the exporter shares one mesh node between objects of
// equal geometry.
#pragma once

#include "c4d.h"
#include "utils/hashing/KeyedHash.h"
#include "utils/memory/LargeArrayAllocator.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

class BaseDocument;
class BaseObject;
class MaterialGroups;
class TextureTag;

// The fingerprint of the object (0 without one). textureTags is the list gatherMaterialSelections gives;
// emitter is 1 for light geometry, 0 for ordinary objects. The document is not used. Objects at different
// places, or linking different materials, have equal fingerprints when their geometry agrees.
std::uint32_t computeGeometryFingerprint(BaseObject* object, LONG emitter, BaseDocument* document,
                                         const std::vector<TextureTag*>& textureTags, Real unitScale);

// Two objects may share a mesh node only when their keys are equal: byte for byte, equal data. The data is the
// fingerprint's data with the length of each array in it, and everything else that decides the mesh and its node:
// which polygons each material group holds and which texture tag it takes, where a projection placed on another
// object stands, whether the object is smoothed, and its subdivision settings. The key holds no fingerprint: a
// CRC-32 is forged with four chosen bytes, so nothing that decides sharing goes by it.
// The key reads the object's arrays where they lie instead of copying them: it is valid only while the
// object and its tags stay unchanged. Its digest stands for its data beyond that (the shared-mesh table keeps
// the digest, and compares data by it).
class GeometryKey {
 public:
  // A keyed digest of the data (see digest()).
  using Digest = Zorvan::KeyedDigest::Digest;

  std::size_t dataSize() const { return size_; }
  // The digest of the data, in two steps under two keys of their own, both drawn from the process's random key
  // (utils/hashing/KeyedHash.h): the GMAC under the first key of each piece of dataChunkBytes of the data in turn (the
  // last one shorter), then the GMAC under the second key of a 16-byte block holding the data's length (8 bytes,
  // little-endian, then zeros) followed by the pieces' GMACs. GMAC's hash is a polynomial in its key's secret
  // point; were both steps under one key, a change in one piece and the same change one block earlier in the next
  // would cancel in the second step for every key. With the two keys apart, equal data gives equal digests and
  // different data gives equal ones with a chance of at most (n + 2m + 2) / 2^128 for n 16-byte blocks of data in
  // m pieces, however it was chosen, as long as the keys stay in the process. The pieces of a large key are
  // digested on several threads. Worked out on the first call, then kept.
  const Digest& digest() const;
  static constexpr std::size_t dataChunkBytes = std::size_t(1) << 20;

  // Equal data, compared where each key's bytes lie.
  bool operator==(const GeometryKey& other) const;

  // Building the key: bytes that lie in the object (kept as a reference) and small values (kept in the key).
  void appendReferenced(const void* data, std::size_t count);
  void appendCopied(const void* data, std::size_t count);
  // Room for count more copied bytes, so that a key of many small values is copied into place once.
  void reserveCopied(std::size_t count) { copied_.reserve(copied_.size() + count); }

 private:
  // A stretch of the data: in the object at `referenced`, or in copied_ at `offset` when referenced is null.
  struct Piece {
    const unsigned char* referenced;
    std::size_t offset;
    std::size_t size;
  };
  const unsigned char* bytesOf(const Piece& piece) const {
    return piece.referenced ? piece.referenced : copied_.data() + piece.offset;
  }

  // The GMAC of the data from offset on, count bytes.
  Digest digestOfStretch(std::size_t offset, std::size_t count) const;

  std::vector<Piece> pieces_;
  LargeArray<unsigned char> copied_;
  std::size_t size_ = 0;
  mutable std::optional<Digest> digest_;
};

// groups: the object's material groups when the caller has worked them out already.
GeometryKey computeGeometryKey(BaseObject* object, LONG emitter, BaseDocument* document,
                               const std::vector<TextureTag*>& textureTags, Real unitScale,
                               const MaterialGroups* groups = nullptr);
