// The position classes of an object's points, which the weld starts from.
#pragma once

#include <cstddef>
#include <cstdint>

#include "c4d.h"
#include "utils/errors/Check.h"
#include "utils/math/VectorTypes.h"
#include "utils/memory/ZeroedArray.h"
#include "utils/threads/ThreadRunner.h"

// The position a host point is written at, in renderer axes and units.
inline Vec3f rendererPosition(const Vector& point, Real unitScale) {
  return Vec3f{unitScale * point.x, unitScale * point.z, unitScale * point.y};
}

// The position class of every point: the first point (by index) at the same written position. Nearly every point
// is alone at its position: only when some point is not are those marked, a bit a point, and every point's class
// kept.
class PositionClasses {
 public:
  // What becomes of the pages of the scratch arrays once the classes are worked out: given back to the system at
  // once, for classes worked out while other work comes to hold the most memory it will (which they would add to);
  // or kept present, for the arrays that come after them to take without the kernel clearing fresh pages.
  enum class Scratch { pagesBack, pagesKept };

  PositionClasses() = default;
  // Worked out on the runner's threads, the work of `threads` of them (at most maxRunnerThreads).
  PositionClasses(const Vector* points, std::size_t pointCount, Real unitScale, unsigned threads, ThreadRunner& runner,
                  Scratch scratch);

  // Whether some point shares its position with another.
  bool someShared() const { return classes_.size() != 0; }
  // Whether the point is alone at its position.
  bool alone(std::uint32_t point) const {
    ZV_CHECK(shared_.empty() || point / 64 < shared_.size(), "a point's mark lies in the marks");
    return shared_.empty() || !(shared_[point >> 6] >> (point & 63) & 1u);
  }
  // The point's class: the point itself when it is alone or the first at its position.
  std::uint32_t of(std::uint32_t point) const {
    if (alone(point)) return point;
    ZV_CHECK(point < classes_.size(), "a marked point's class is kept");
    return classes_[point];
  }

 private:
  ZeroedArray<std::uint64_t> shared_;
  ZeroedArray<std::uint32_t> classes_;
};
