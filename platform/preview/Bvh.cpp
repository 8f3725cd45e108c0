/*
 * Builds the tree that the closest-hit walk descends. Usable boxes are listed by number, and a
 * work stack of ranges over that list is split from the root down, each range reordered in place
 * so that a node's primitives stay contiguous. Splits are chosen by sorting box centres into bins
 * along the widest axis and comparing area times count on both sides. Leaves point into the
 * reordered list, inner nodes at a pair of neighbouring children.
 */
#include "platform/preview/Bvh.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace Preview {

namespace {

constexpr uint32_t kBins = 12;
constexpr uint32_t kLeafSize = 4;
// Deep enough for any balanced tree of 2^32 primitives; deeper branches (a degenerate heap of boxes) end in a
// leaf, which keeps the walk's fixed stack safe.
constexpr uint32_t kMaxDepth = 48;

// Also turns away a default Box, whose minimum is infinite, and one with a NaN bound.
bool isUsable(const Box& box) {
  for (int axis = 0; axis < 3; ++axis)
    if (!std::isfinite(box.min[axis]) || !std::isfinite(box.max[axis]) || box.min[axis] > box.max[axis]) return false;
  return true;
}

// A stretch of the primitive list, end excluded, still to be turned into the node whose slot is
// already allocated.
struct Range {
  uint32_t node;
  uint32_t begin;
  uint32_t end;
  uint32_t depth;
};

struct Bin {
  Box box;
  uint32_t count = 0;
};

}  // namespace

void Bvh::build(const std::vector<Box>& boxes) {
  nodes_.clear();
  primitives_.clear();
  // Indexed by primitive number, not by list position, so the partition below can reorder the list
  // without touching it.
  std::vector<Vec3> centres(boxes.size());
  for (uint32_t i = 0; i < boxes.size(); ++i) {
    if (!isUsable(boxes[i])) continue;
    primitives_.push_back(i);
    centres[i] = boxes[i].centre();
  }
  if (primitives_.empty()) return;
  nodes_.reserve(2 * primitives_.size() / kLeafSize + 1);
  nodes_.emplace_back();

  std::vector<Range> work{{0, 0, static_cast<uint32_t>(primitives_.size()), 0}};
  while (!work.empty()) {
    const Range range = work.back();
    work.pop_back();
    // Node bounds enclose whole boxes, while bins are laid over the centres alone, so that they
    // span just the stretch where centres lie.
    Box bounds, centreBounds;
    for (uint32_t i = range.begin; i < range.end; ++i) {
      bounds.grow(boxes[primitives_[i]]);
      centreBounds.grow(centres[primitives_[i]]);
    }
    nodes_[range.node].min = bounds.min;
    nodes_[range.node].max = bounds.max;
    const uint32_t count = range.end - range.begin;
    auto makeLeaf = [&] {
      nodes_[range.node].firstOrLeft = range.begin;
      nodes_[range.node].count = count;
    };
    if (count <= kLeafSize || range.depth >= kMaxDepth) {
      makeLeaf();
      continue;
    }

    const Vec3 extent = centreBounds.max - centreBounds.min;
    const int axis = extent.x >= extent.y && extent.x >= extent.z ? 0 : extent.y >= extent.z ? 1 : 2;
    uint32_t middle = range.begin + count / 2;
    if (extent[axis] > 0.0f) {
      std::array<Bin, kBins> bins{};
      const float scale = kBins / extent[axis];
      auto binOf = [&](uint32_t primitive) {
        // The largest centre would land on bin 12, one past the end, and is put into bin 11.
        const auto bin = static_cast<uint32_t>((centres[primitive][axis] - centreBounds.min[axis]) * scale);
        return bin < kBins ? bin : kBins - 1;
      };
      for (uint32_t i = range.begin; i < range.end; ++i) {
        Bin& bin = bins[binOf(primitives_[i])];
        bin.box.grow(boxes[primitives_[i]]);
        ++bin.count;
      }
      // The cost of each split plane between two bins: the area of each side times its primitives.
      std::array<float, kBins - 1> leftCost{};
      Box sweep;
      uint32_t swept = 0;
      for (uint32_t b = 0; b + 1 < kBins; ++b) {
        sweep.grow(bins[b].box);
        swept += bins[b].count;
        leftCost[b] = sweep.halfArea() * static_cast<float>(swept);
      }
      sweep = Box();
      swept = 0;
      float bestCost = INFINITY;
      uint32_t bestSplit = 0;
      // Split b puts bins 0 to b - 1 on the left, so its cost joins leftCost[b - 1] to the area
      // swept from the right.
      for (uint32_t b = kBins - 1; b > 0; --b) {
        sweep.grow(bins[b].box);
        swept += bins[b].count;
        const float cost = leftCost[b - 1] + sweep.halfArea() * static_cast<float>(swept);
        if (cost < bestCost) {
          bestCost = cost;
          bestSplit = b;
        }
      }
      // Ranges of 5 to 16 primitives may stay whole when no split is cheaper; larger ones are
      // split regardless.
      if (bestCost >= bounds.halfArea() * static_cast<float>(count) && count <= 4 * kLeafSize) {
        makeLeaf();
        continue;
      }
      uint32_t* first = primitives_.data() + range.begin;
      uint32_t* last = primitives_.data() + range.end;
      // Must use the same binOf as the counting, or the sides would differ from those the cost was
      // worked out for.
      uint32_t* split = std::partition(first, last, [&](uint32_t p) { return binOf(p) < bestSplit; });
      middle = static_cast<uint32_t>(split - primitives_.data());
      if (middle == range.begin || middle == range.end) middle = range.begin + count / 2;
    }
    // Equal centres (or a split that left one side empty) divide by position in the list.

    const auto left = static_cast<uint32_t>(nodes_.size());
    // Appending may move the array, so nodes are reached by index and no reference is held across
    // these lines.
    nodes_.emplace_back();
    nodes_.emplace_back();
    nodes_[range.node].firstOrLeft = left;
    nodes_[range.node].count = 0;
    work.push_back({left, range.begin, middle, range.depth + 1});
    work.push_back({left + 1, middle, range.end, range.depth + 1});
  }
}

}  // namespace Preview
