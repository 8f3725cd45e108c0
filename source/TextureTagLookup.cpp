#include "source/TextureTagLookup.h"

#include "c4d.h"
#include "source/HostConstants.h"
#include "source/ObjectWalks.h"

#include <algorithm>
#include <functional>

namespace {

// FNV-1a over the characters.
std::uint64_t hashOfText(const String& text) {
  std::uint64_t hash = 14695981039346656037ull;
  const LONG length = text.GetLength();
  for (LONG i = 0; i < length; ++i) hash = (hash ^ std::uint64_t(std::uint32_t(text[i]))) * 1099511628211ull;
  return hash;
}

}  // namespace

TextureTagLookup::TextureTagLookup(BaseObject* object, const std::function<void(BaseTag*)>& visitOwnTag,
                                   std::size_t ownCount) {
  if (ownCount > 0) reserve(ownCount);
  // One walk over each object's tags, first to last, reading each texture tag as it is met. The search runs from
  // the object's last tag to its first, then on through each object above it: a tag's rank in that order is its
  // object's depth, then how far from its object's last tag it lies, so a later tag of one restriction takes the
  // place of an earlier one.
  std::uint64_t depth = 0;
  for (BaseObject* o = object; o; o = objectAbove(o), ++depth) {
    std::uint64_t index = 0;
    for (BaseTag* tag = o->GetFirstTag(); tag; tag = tag->GetNext(), ++index) {
      if (o == object && visitOwnTag) visitOwnTag(tag);
      if (tag->GetType() == Ttexture)
        read(static_cast<TextureTag*>(tag), (depth << 32) | (0xffffffffu - std::min<std::uint64_t>(index, 0xffffffffu)),
             placeCount_++);
    }
  }
}

void TextureTagLookup::read(TextureTag* tag, std::uint64_t rank, std::size_t place) {
  const String restriction = tag->GetDataInstance()->GetString(HOST_TEXTURETAG_RESTRICTION);
  const Restricted entry{rank, tag, std::uint32_t(place), 0, 0};
  if (!restriction.Content()) {
    if (rank < unrestricted_.rank) unrestricted_ = entry;
    return;
  }
  const std::uint64_t hash = hashOfText(restriction);
  if (const std::size_t known = findRestricted(hash, restriction); known != IndexTable::none) {
    Restricted& kept = restricted_[known];
    if (rank < kept.rank) kept = Restricted{rank, tag, std::uint32_t(place), kept.textStart, kept.textLength};
    return;
  }
  if (restricted_.capacity() == 0) reserve(firstRoom);
  byRestriction_.add(hash, restricted_.size());
  const LONG length = restriction.GetLength();
  restricted_.push_back(
      Restricted{rank, tag, std::uint32_t(place), std::uint32_t(texts_.size()), std::uint32_t(length)});
  for (LONG i = 0; i < length; ++i) texts_.push_back(restriction[i]);
}

void TextureTagLookup::reserve(std::size_t count) {
  restricted_.reserve(count);
  texts_.reserve(8 * count);
  byRestriction_ = IndexTable(count);
}

std::size_t TextureTagLookup::findRestricted(std::uint64_t hash, const String& restriction) const {
  return byRestriction_.find(hash, [&](std::size_t i) {
    const Restricted& candidate = restricted_[i];
    if (candidate.textLength != std::uint32_t(restriction.GetLength())) return false;
    for (std::size_t k = 0; k < candidate.textLength; ++k)
      if (texts_[candidate.textStart + k] != restriction[LONG(k)]) return false;
    return true;
  });
}

TextureTag* TextureTagLookup::find(BaseTag* selectionTag) const { return findPlaced(selectionTag).tag; }

TextureTagLookup::Found TextureTagLookup::findPlaced(BaseTag* selectionTag) const {
  const Found unrestricted{unrestricted_.tag, unrestricted_.place};
  if (!selectionTag || restricted_.empty()) return unrestricted;
  const String name = selectionTag->GetName();
  const std::size_t matching = findRestricted(hashOfText(name), name);
  if (matching == IndexTable::none || restricted_[matching].rank > unrestricted_.rank) return unrestricted;
  return Found{restricted_[matching].tag, restricted_[matching].place};
}

TextureTag* findTextureTag(BaseObject* object, BaseTag* selectionTag) {
  return TextureTagLookup(object).find(selectionTag);
}
