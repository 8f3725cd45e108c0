// The uvw coordinates the host generates for the texture tags of one object's material groups, made once per
// distinct projection. What the host generates depends on the tag's settings, its projection matrix and the
// placement of the object that carries it, but not on the selection the tag is restricted to or on the
// material it links, so tags that differ only in those share one generation. Each generation goes as soon as
// the last tag that uses it is done, so an object whose tags all project differently holds one at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "c4d.h"

class BaseDocument;
class BaseObject;
class BaseTag;
class TextureTag;
class UVWTag;

class UvProjectionCache {
 public:
  // uses: the texture tags in the order their coordinates will be asked for; a tag may come more than once.
  // projections: for each use, the projection its tag has the host generate (TextureTagSettings::
  // generatedProjection). own: the object's UVW tag, or null. For a UVW projection the host is not asked: what it
  // generates is a copy of the object's UVW tag (nothing without one), so every use of a UVW projection reads
  // the object's tag where it lies.
  UvProjectionCache(BaseDocument* document, BaseObject* object, const std::vector<TextureTag*>& uses,
                    const std::vector<LONG>& projections, const UVWTag* own);
  ~UvProjectionCache();
  UvProjectionCache(const UvProjectionCache&) = delete;
  UvProjectionCache& operator=(const UvProjectionCache&) = delete;

  // The coordinates of use k (what generateUvwTag gives for its tag; null when the host generates none),
  // valid until done(k). Uses are asked for in order, each once.
  const UVWTag* coordinates(std::size_t use);
  // Use k is finished; its generation goes when no later use needs it.
  void done(std::size_t use);
  // The number of distinct projections among the uses.
  std::size_t projectionCount() const { return entries_.size(); }

 private:
  // What the host's generation reads from a texture tag besides the object: the tag's settings (without the
  // restriction and the material link, read where they lie), its projection matrix and its carrier's placement.
  struct Entry {
    TextureTag* tag = nullptr;  // the first tag with this projection, the one generated from
    LONG projection = 0;
    Matrix projectionMatrix;
    Matrix carrierMatrix;
    BaseTag* generated = nullptr;
    // The coordinates read where they lie (the object's UVW tag), for a UVW projection.
    const UVWTag* read = nullptr;
    bool made = false;
    std::size_t lastUse = 0;
  };

  static Entry entryOf(TextureTag* tag, LONG projection);
  static bool sameProjection(const Entry& a, const Entry& b);
  static std::uint64_t hashOf(const Entry& entry);
  void release(Entry& entry);

  BaseDocument* document_;
  BaseObject* object_;
  std::vector<Entry> entries_;
  std::vector<std::size_t> entryOfUse_;
};
