/*
 * Keeps a selection as sorted inclusive ranges with at least one unselected index between
 * neighbours. SelectAll is what upholds this when indices are added: ToggleAll and Merge feed
 * their ranges through it. The editing methods build a new vector and swap it in, and lookups rely
 * on the order for a binary search.
 */
#include "platform/host/BaseSelect.h"

#include <algorithm>
#include <cstdint>

LONG BaseSelect::GetCount() const {
  // Summed in 64 bits because the range 0 to 0x7fffffff alone holds one index more than a LONG can
  // express; the result is capped.
  std::int64_t n = 0;
  for (const auto& [a, b] : ranges_) n += std::int64_t(b) - a + 1;
  return LONG(std::min<std::int64_t>(n, 0x7fffffff));
}

Bool BaseSelect::GetRange(LONG seg, LONG* first, LONG* last) const {
  if (seg < 0 || seg >= GetSegments()) return FALSE;
  if (first) *first = ranges_[size_t(seg)].first;
  if (last) *last = ranges_[size_t(seg)].second;
  return TRUE;
}

Bool BaseSelect::IsSelected(LONG index) const {
  // Finds the first range that starts after index; only the range before it can contain index.
  auto it = std::upper_bound(ranges_.begin(), ranges_.end(), index,
                             [](LONG i, const std::pair<LONG, LONG>& r) { return i < r.first; });
  return it != ranges_.begin() && std::prev(it)->second >= index ? TRUE : FALSE;
}

void BaseSelect::SelectAll(LONG first, LONG last) {
  if (first > last) return;
  std::vector<std::pair<LONG, LONG>> out;
  out.reserve(ranges_.size() + 1);
  // 64-bit, so that adding 1 in the comparisons below cannot overflow at the largest LONG.
  // Selecting 4-6 in {1-3, 8-9} absorbs the touching 1-3 and yields {1-6, 8-9}.
  std::int64_t a = first, b = last;
  bool placed = false;
  for (const auto& r : ranges_) {
    if (std::int64_t(r.second) + 1 < a) {
      out.push_back(r);
    } else if (b + 1 < r.first) {
      if (!placed) out.emplace_back(LONG(a), LONG(b));
      placed = true;
      out.push_back(r);
    } else {
      // Overlapping or touching: absorb it into the new range.
      a = std::min<std::int64_t>(a, r.first);
      b = std::max<std::int64_t>(b, r.second);
    }
  }
  if (!placed) out.emplace_back(LONG(a), LONG(b));
  ranges_.swap(out);
}

void BaseSelect::Deselect(LONG index) {
  std::vector<std::pair<LONG, LONG>> out;
  out.reserve(ranges_.size() + 1);
  for (const auto& r : ranges_) {
    if (index < r.first || index > r.second) {
      out.push_back(r);
      continue;
    }
    // Removing 5 from 3-8 leaves 3-4 and 6-8. At either end of a range the empty piece is skipped.
    if (r.first < index) out.emplace_back(r.first, index - 1);
    if (index < r.second) out.emplace_back(index + 1, r.second);
  }
  ranges_.swap(out);
}

void BaseSelect::ToggleAll(LONG first, LONG last) {
  if (first > last) return;
  // The selected parts of [first, last] become unselected, the gaps between them selected.
  std::vector<std::pair<LONG, LONG>> gaps;
  // The first index not yet covered. Toggling 2-9 in {4-5, 8-12} collects the gaps 2-3 and 6-7,
  // keeps 10-12 below and ends as {2-3, 6-7, 10-12}.
  std::int64_t next = first;
  for (const auto& r : ranges_) {
    if (r.second < first || r.first > last) continue;
    if (next < r.first) gaps.emplace_back(LONG(next), r.first - 1);
    next = std::int64_t(r.second) + 1;
  }
  if (next <= last) gaps.emplace_back(LONG(next), last);

  std::vector<std::pair<LONG, LONG>> kept;
  for (const auto& r : ranges_) {
    if (r.second < first || r.first > last) {
      kept.push_back(r);
      continue;
    }
    if (r.first < first) kept.emplace_back(r.first, first - 1);
    if (r.second > last) kept.emplace_back(last + 1, r.second);
  }
  ranges_.swap(kept);
  // Going through SelectAll puts the gaps in order and joins them with kept ranges they touch.
  for (const auto& g : gaps) SelectAll(g.first, g.second);
}

void BaseSelect::Merge(const BaseSelect* other) {
  // Merging with itself would change nothing, and SelectAll would swap the vector while the loop
  // walks it.
  if (!other || other == this) return;
  for (const auto& r : other->ranges_) SelectAll(r.first, r.second);
}

void BaseSelect::CopyTo(BaseSelect* dest) const {
  if (dest && dest != this) dest->ranges_ = ranges_;
}

BaseSelect* BaseSelect::GetClone() const {
  auto* bs = new BaseSelect();
  bs->ranges_ = ranges_;
  return bs;
}
