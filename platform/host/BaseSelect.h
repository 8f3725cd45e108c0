// A set of element indices (polygons of a selection tag) kept as ascending, disjoint ranges. Indices are
// stored as given: a selection may hold indices at or beyond its object's element count.
#pragma once

#include "platform/host/HostTypes.h"

#include <utility>
#include <vector>

class BaseSelect {
 public:
  static BaseSelect* Alloc() { return new BaseSelect(); }
  static void Free(BaseSelect*& bs) {
    delete bs;
    bs = nullptr;
  }

  // Number of selected indices, and of ranges.
  LONG GetCount() const;
  LONG GetSegments() const { return LONG(ranges_.size()); }
  // The seg-th range (from 0, ascending) as its first and last index; FALSE past the last range.
  Bool GetRange(LONG seg, LONG* first, LONG* last) const;

  Bool IsSelected(LONG index) const;
  void Select(LONG index) { SelectAll(index, index); }
  void Deselect(LONG index);
  void Toggle(LONG index) { ToggleAll(index, index); }
  // Selects, or flips, every index from first to last; nothing when first > last.
  void SelectAll(LONG first, LONG last);
  void ToggleAll(LONG first, LONG last);
  void DeselectAll() { ranges_.clear(); }
  // Adds every index of another selection to this one.
  void Merge(const BaseSelect* other);
  void CopyTo(BaseSelect* dest) const;
  BaseSelect* GetClone() const;

 private:
  BaseSelect() = default;
  // Inclusive ranges, ascending, neither overlapping nor touching.
  std::vector<std::pair<LONG, LONG>> ranges_;
};
