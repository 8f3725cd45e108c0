// The first index of every value among those a share of the weld's work brings (WeldValues.h).
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "source/export/mesh/WeldValues.h"
#include "utils/containers/ShareTable.h"
#include "utils/errors/Check.h"

namespace welding {

template <class Value>
struct IndexOfValue {
  // 0 in an empty slot, otherwise the index + 1.
  std::uint32_t indexAfter;
  Value value;
};

// The first index of every value: a share table of each value with the lowest index it came with. The indices come
// in any order, all kept first (keepLowest), and are then asked for (keptFor).
template <class Value>
class FirstOfValue : public ShareTable<IndexOfValue<Value>> {
  using ShareTable<IndexOfValue<Value>>::slots_;
  using ShareTable<IndexOfValue<Value>>::mask_;

 public:
  using Slot = IndexOfValue<Value>;
  using ShareTable<Slot>::ShareTable;

  // Keeps i as the index of the value (whose hash is given) when it is lower than the one kept, or the first;
  // true when the value was in the table already.
  bool keepLowest(std::uint32_t i, const Value& value, std::uint64_t hash) {
    for (std::size_t k = std::size_t(hash) & mask_;; k = (k + 1) & mask_) {
      Slot& slot = slots_[k];
      if (slot.indexAfter == 0) {
        slot = Slot{i + 1, value};
        return false;
      }
      if (sameValue(slot.value, value)) {
        slot.indexAfter = std::min(slot.indexAfter, i + 1);
        return true;
      }
    }
  }

  // The index kept for a value that is in the table.
  std::uint32_t keptFor(const Value& value, std::uint64_t hash) const {
    for (std::size_t k = std::size_t(hash) & mask_;; k = (k + 1) & mask_) {
      ZV_CHECK(k != ((std::size_t(hash) - 1) & mask_), "a value asked for was kept in the table");
      if (sameValue(slots_[k].value, value) && slots_[k].indexAfter != 0) return slots_[k].indexAfter - 1;
    }
  }
};

}  // namespace welding
