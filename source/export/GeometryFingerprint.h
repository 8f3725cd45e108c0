// The geometry fingerprint: a CRC-32 over what shapes a polygon object's mesh (points, polygons, uvw data,
// the settings of the texture tags and the Phong tag that shape its uv coordinates and normals, the emitter
// flag and the unit scale), and the key under which the exporter shares one mesh node between objects of
// equal geometry.
#pragma once

#include "platform/host/HostTypes.h"
#include "utils/LargeArrayAllocator.h"
#include "utils/ZeroedArray.h"

#include <cstddef>
#include <cstdint>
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

// Two objects may share a mesh node only when their keys are equal: equal fingerprints and, byte for byte,
// equal data. The data is the fingerprint's data with the length of each array in it, and everything else
// that decides the mesh and its node: which polygons each material group holds and which texture tag it
// takes, where a projection placed on another object stands, whether the object is smoothed, and its
// subdivision settings. A fingerprint collision thus never hands one object another object's mesh.
// The key reads the object's arrays where they lie instead of copying them: it is valid only while the
// object and its tags stay unchanged. ownedCopy() gives a key to keep beyond that.
class GeometryKey {
 public:
  std::uint32_t fingerprint = 0;

  std::size_t dataSize() const { return size_; }
  // The same key with all its data in one block of its own.
  GeometryKey ownedCopy() const;

  // Equal fingerprints and equal data, compared where each key's bytes lie.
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

  std::vector<Piece> pieces_;
  LargeArray<unsigned char> copied_;
  // An owned copy's data: one block, written once, that its one piece names.
  ZeroedArray<unsigned char> owned_;
  std::size_t size_ = 0;
};

// groups: the object's material groups when the caller has worked them out already.
GeometryKey computeGeometryKey(BaseObject* object, LONG emitter, BaseDocument* document,
                               const std::vector<TextureTag*>& textureTags, Real unitScale,
                               const MaterialGroups* groups = nullptr);
