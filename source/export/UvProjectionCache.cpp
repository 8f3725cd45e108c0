/*
 * Generates UVW tags for an object's texture tags and lets uses with the same projection share one
 * generated tag. The constructor sorts the uses into entries and notes the last use of each;
 * coordinates makes the tag on first demand, and done frees it after that last use. Uses therefore
 * have to be worked through in ascending order, with done called once the coordinates are no
 * longer read. The destructor frees whatever is left.
 */
#include "source/export/UvProjectionCache.h"

#include "platform/host/BaseObject.h"
#include "platform/host/BaseTag.h"
#include "platform/host/HostIds.h"
#include "platform/host/TextureTag.h"
#include "platform/host/UVWTag.h"
#include "source/DocumentHelpers.h"

#include <cstring>

namespace {

// Matrices are compared and hashed as raw bytes below; padding with undefined content would make
// equal ones differ.
static_assert(sizeof(Matrix) == 12 * sizeof(Real), "a matrix is twelve floats without padding");

// Matrices count as equal only bit for bit: a -0 or a NaN may project differently from its look-alike.
bool sameBits(const Matrix& a, const Matrix& b) { return std::memcmp(&a, &b, sizeof(Matrix)) == 0; }

// FNV-1a over the bytes.
std::uint64_t hashBytes(std::uint64_t hash, const void* data, std::size_t size) {
  const auto* bytes = static_cast<const unsigned char*>(data);
  for (std::size_t i = 0; i < size; ++i) hash = (hash ^ bytes[i]) * 1099511628211ull;
  return hash;
}

}  // namespace

UvProjectionCache::UvProjectionCache(BaseDocument* document, BaseObject* object, const std::vector<TextureTag*>& uses)
    : document_(document), object_(object) {
  // Equal projections share an entry; the hash only narrows down the entries compared in full.
  std::unordered_map<std::uint64_t, std::vector<std::size_t>> entriesByHash;
  entryOfUse_.reserve(uses.size());
  for (std::size_t use = 0; use < uses.size(); ++use) {
    Projection projection = projectionOf(uses[use]);
    std::vector<std::size_t>& candidates = entriesByHash[hashOf(projection)];
    // The index past the last entry stands for "not found" and is also the index a new entry will
    // get.
    std::size_t found = entries_.size();
    for (std::size_t candidate : candidates)
      if (sameProjection(entries_[candidate].projection, projection)) {
        found = candidate;
        break;
      }
    if (found == entries_.size()) {
      candidates.push_back(found);
      entries_.push_back(Entry{std::move(projection), uses[use]});
    }
    // Uses are visited in ascending order, so the highest index remains. If uses 0 and 2 match and
    // 1 differs, entryOfUse_ becomes 0, 1, 0 and entry 0 ends with lastUse 2.
    entries_[found].lastUse = use;
    entryOfUse_.push_back(found);
  }
}

UvProjectionCache::~UvProjectionCache() {
  for (Entry& entry : entries_) release(entry);
}

const UVWTag* UvProjectionCache::coordinates(std::size_t use) {
  Entry& entry = entries_[entryOfUse_[use]];
  // The flag is kept apart from the pointer so that a generation that gave nothing is not repeated
  // for later uses. It also stays set after release, so from then on the entry yields null.
  if (!entry.made) {
    entry.generated = generateUvwTag(document_, entry.tag, object_);
    entry.made = true;
  }
  return dynamic_cast<const UVWTag*>(entry.generated);
}

void UvProjectionCache::done(std::size_t use) {
  Entry& entry = entries_[entryOfUse_[use]];
  if (entry.lastUse == use) release(entry);
}

UvProjectionCache::Projection UvProjectionCache::projectionOf(TextureTag* tag) {
  Projection projection{tag->GetData(), tag->GetMl(), Matrix()};
  // Tags that differ only in restriction or material are meant to share an entry, so both settings
  // are left out of the comparison.
  projection.settings.RemoveData(HOST_TEXTURETAG_RESTRICTION);
  projection.settings.RemoveData(HOST_TEXTURETAG_MATERIAL);
  // The same carrier placement generateUvwTag hands the host.
  if (BaseObject* carrier = tag->GetObject()) projection.carrierMatrix = carrier->GetMg();
  return projection;
}

bool UvProjectionCache::sameProjection(const Projection& a, const Projection& b) {
  return sameBits(a.projectionMatrix, b.projectionMatrix) && sameBits(a.carrierMatrix, b.carrierMatrix) &&
         a.settings == b.settings;
}

std::uint64_t UvProjectionCache::hashOf(const Projection& projection) {
  // Only the projection kind and the two matrices are hashed. Projections that differ in other
  // settings get the same hash and are told apart by sameProjection, while equal ones always hash
  // alike.
  const LONG kind = projection.settings.GetLong(HOST_TEXTURETAG_PROJECTION, HOST_TEXTURETAG_PROJECTION_UVW);
  std::uint64_t hash = hashBytes(14695981039346656037ull, &kind, sizeof kind);
  hash = hashBytes(hash, &projection.projectionMatrix, sizeof(Matrix));
  return hashBytes(hash, &projection.carrierMatrix, sizeof(Matrix));
}

void UvProjectionCache::release(Entry& entry) {
  if (entry.generated) BaseTag::Free(entry.generated);
  // Clearing the pointer lets the destructor pass over an entry that done has already released,
  // without freeing its tag twice.
  entry.generated = nullptr;
}
