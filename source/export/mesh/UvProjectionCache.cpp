#include "source/export/mesh/UvProjectionCache.h"

#include "c4d.h"
#include "source/HostConstants.h"
#include "source/UvwTagGeneration.h"
#include "utils/containers/IndexTable.h"
#include "utils/math/SameBits.h"

#include <utility>

namespace {

static_assert(sizeof(Matrix) == 12 * sizeof(Real), "a matrix is twelve floats without padding");

// Matrices count as equal only bit for bit (sameBits): a -0 or a NaN may project differently from its look-alike.

// The entries of a texture tag's settings in order, without the first restriction and the first material entry
// (what is left once those two are removed).
class EntriesBesidesSelection {
 public:
  explicit EntriesBesidesSelection(const BaseContainer& settings) : settings_(settings) { skip(); }
  bool done() const { return index_ >= settings_.GetEntryCount(); }
  LONG id() const { return settings_.GetIndexId(index_); }
  const GeData& data() const { return *settings_.GetIndexData(index_); }
  void next() {
    ++index_;
    skip();
  }

 private:
  void skip() {
    for (; !done(); ++index_) {
      const LONG id = settings_.GetIndexId(index_);
      if (id == HOST_TEXTURETAG_RESTRICTION && !std::exchange(restrictionSkipped_, true)) continue;
      if (id == HOST_TEXTURETAG_MATERIAL && !std::exchange(materialSkipped_, true)) continue;
      return;
    }
  }

  const BaseContainer& settings_;
  LONG index_ = 0;
  bool restrictionSkipped_ = false;
  bool materialSkipped_ = false;
};

bool sameSettingsBesidesSelection(const BaseContainer& a, const BaseContainer& b) {
  if (a.GetId() != b.GetId()) return false;
  EntriesBesidesSelection mine(a), theirs(b);
  for (; !mine.done() && !theirs.done(); mine.next(), theirs.next())
    if (mine.id() != theirs.id() || !(mine.data() == theirs.data())) return false;
  return mine.done() && theirs.done();
}

// A mix of the words: each step multiplies, so every bit of a word reaches the high bits.
std::uint64_t hashWords(std::uint64_t hash, const void* data, std::size_t size) {
  for (std::size_t offset = 0; offset + 4 <= size; offset += 4) {
    std::uint32_t word;
    std::memcpy(&word, static_cast<const unsigned char*>(data) + offset, 4);
    hash = (hash ^ word) * 0x9e3779b97f4a7c15ull;
    hash ^= hash >> 29;
  }
  return hash;
}

}  // namespace

UvProjectionCache::UvProjectionCache(BaseDocument* document, BaseObject* object, const std::vector<TextureTag*>& uses,
                                     const std::vector<LONG>& projections, const UVWTag* own)
    : document_(document), object_(object) {
  // Equal projections share an entry; the hash only narrows down the entries compared in full. For a UVW
  // projection the host copies the object's UVW tag (or generates nothing without one): those uses share one
  // entry that reads the object's tag, whatever else their tags say.
  IndexTable entriesByHash;
  std::size_t ownCoordinates = IndexTable::none;
  entryOfUse_.reserve(uses.size());
  for (std::size_t use = 0; use < uses.size(); ++use) {
    if (projections[use] == HOST_TEXTURETAG_PROJECTION_UVW) {
      if (ownCoordinates == IndexTable::none) {
        ownCoordinates = entries_.size();
        Entry& entry = entries_.emplace_back();
        entry.read = own;
        entry.made = true;
      }
      entries_[ownCoordinates].lastUse = use;
      entryOfUse_.push_back(ownCoordinates);
      continue;
    }
    Entry entry = entryOf(uses[use], projections[use]);
    const std::uint64_t hash = hashOf(entry);
    std::size_t found =
        entriesByHash.find(hash, [&](std::size_t candidate) { return sameProjection(entries_[candidate], entry); });
    if (found == IndexTable::none) {
      found = entries_.size();
      entriesByHash.add(hash, found);
      entries_.push_back(entry);
    }
    entries_[found].lastUse = use;
    entryOfUse_.push_back(found);
  }
}

UvProjectionCache::~UvProjectionCache() {
  for (Entry& entry : entries_) release(entry);
}

const UVWTag* UvProjectionCache::coordinates(std::size_t use) {
  Entry& entry = entries_[entryOfUse_[use]];
  if (!entry.made) {
    entry.generated = generateUvwTag(document_, entry.tag, object_);
    entry.made = true;
  }
  return entry.read ? entry.read : static_cast<const UVWTag*>(entry.generated);
}

void UvProjectionCache::done(std::size_t use) {
  Entry& entry = entries_[entryOfUse_[use]];
  if (entry.lastUse == use) release(entry);
}

UvProjectionCache::Entry UvProjectionCache::entryOf(TextureTag* tag, LONG projection) {
  Entry entry;
  entry.tag = tag;
  entry.projection = projection;
  entry.projectionMatrix = tag->GetMl();
  // The same carrier placement generateUvwTag hands the host.
  if (BaseObject* carrier = tag->GetObject()) entry.carrierMatrix = carrier->GetMg();
  return entry;
}

bool UvProjectionCache::sameProjection(const Entry& a, const Entry& b) {
  return sameBits(a.projectionMatrix, b.projectionMatrix) && sameBits(a.carrierMatrix, b.carrierMatrix) &&
         sameSettingsBesidesSelection(*a.tag->GetDataInstance(), *b.tag->GetDataInstance());
}

std::uint64_t UvProjectionCache::hashOf(const Entry& entry) {
  std::uint64_t hash = hashWords(14695981039346656037ull, &entry.projection, sizeof entry.projection);
  hash = hashWords(hash, &entry.projectionMatrix, sizeof(Matrix));
  return hashWords(hash, &entry.carrierMatrix, sizeof(Matrix));
}

void UvProjectionCache::release(Entry& entry) {
  if (entry.generated) BaseTag::Free(entry.generated);
  entry.generated = nullptr;
}
