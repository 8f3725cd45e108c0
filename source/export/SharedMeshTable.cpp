#include "source/export/SharedMeshTable.h"

#include <utility>

std::optional<std::uint32_t> SharedMeshTable::find(const GeometryKey& key) const {
  const auto [first, last] = entries_.equal_range(key.fingerprint);
  for (auto entry = first; entry != last; ++entry)
    if (entry->second.key == key) return entry->second.meshUid;
  return std::nullopt;
}

std::optional<std::uint32_t> SharedMeshTable::findObject(const BaseObject* object) const {
  const auto found = byObject_.find(object);
  if (found == byObject_.end()) return std::nullopt;
  return found->second;
}

void SharedMeshTable::add(GeometryKey key, std::uint32_t meshUid) {
  const std::uint32_t fingerprint = key.fingerprint;
  entries_.emplace(fingerprint, Entry{std::move(key), meshUid});
}

void SharedMeshTable::add(std::uint32_t fingerprint, const std::vector<unsigned char>& data, std::uint32_t meshUid) {
  GeometryKey key;
  key.fingerprint = fingerprint;
  key.appendCopied(data.data(), data.size());
  add(std::move(key), meshUid);
}
