#include "source/export/SharedMeshTable.h"

std::optional<std::uint32_t> SharedMeshTable::find(const GeometryKey& key) const {
  const auto [first, last] = entries_.equal_range(key.fingerprint);
  for (auto entry = first; entry != last; ++entry)
    if (key.dataEquals(entry->second.data.data(), entry->second.data.size())) return entry->second.meshUid;
  return std::nullopt;
}

void SharedMeshTable::add(std::uint32_t fingerprint, std::vector<unsigned char> data, std::uint32_t meshUid) {
  entries_.emplace(fingerprint, Entry{std::move(data), meshUid});
}
