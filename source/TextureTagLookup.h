// Which texture tag puts a material on an object, or on one polygon selection of it.
#pragma once

#include "c4d.h"
#include "utils/containers/IndexTable.h"
#include "utils/memory/LargeArrayAllocator.h"

#include <cstddef>
#include <cstdint>
#include <functional>

class BaseObject;
class BaseTag;
class TextureTag;

// The texture tag that puts a material on the object (or on the given polygon selection of it): the last
// unrestricted or matching tag on the nearest object upwards; null when there is none.
TextureTag* findTextureTag(BaseObject* object, BaseTag* selectionTag);

// The same answers for many selections of one object: its texture tags and those above it are read once, in
// one walk, so that an object with N selections is looked up in time linear in N and its tags.
class TextureTagLookup {
 public:
  // visitOwnTag, when given, is called with each of the object's own tags in order, in the same walk, just
  // before the lookup reads the tag. ownCount: the number of the object's own texture tags when the caller
  // knows it (the lookup's lists are then made at their size), else 0.
  explicit TextureTagLookup(BaseObject* object, const std::function<void(BaseTag*)>& visitOwnTag = {},
                            std::size_t ownCount = 0);
  TextureTag* find(BaseTag* selectionTag) const;

  // The tag found (null for none) and its place among the texture tags the walk met: the object's own first,
  // in order, then those of each object above it. Places are below placeCount().
  struct Found {
    TextureTag* tag;
    std::size_t place;
  };
  Found findPlaced(BaseTag* selectionTag) const;
  std::size_t placeCount() const { return placeCount_; }

 private:
  struct Restricted {
    std::uint64_t rank;  // the place in the search order
    TextureTag* tag;
    std::uint32_t place;                  // the tag's place in the walk
    std::uint32_t textStart, textLength;  // the restriction's characters in texts_
  };
  // Room for the restrictions of an ordinary object at once, when their number is not known.
  static constexpr std::size_t firstRoom = 128;

  void reserve(std::size_t count);

  // Takes the texture tag at that rank and place in the walk.
  void read(TextureTag* tag, std::uint64_t rank, std::size_t place);
  std::size_t findRestricted(std::uint64_t hash, const String& restriction) const;

  Restricted unrestricted_{UINT64_MAX, nullptr, 0, 0, 0};
  std::size_t placeCount_ = 0;
  // The first tag of each restriction text, found by the text.
  LargeArray<Restricted> restricted_;
  // The characters of every restriction text, one after the other: compared there, a text is read once, and
  // the texts of many tags lie together.
  LargeArray<LONG> texts_;
  IndexTable byRestriction_;
};
