// How the weld's parts share the points by position, where the points' numbers do not tell neighbours.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <limits>
#include <vector>

#include "c4d.h"
#include "source/export/mesh/WeldValues.h"

namespace welding {

// Calls visit(i) for a sample of the indices below count: so many runs of neighbours spread over them, so that the
// sample costs few reads.
template <class Visit>
void forEachSampled(std::size_t count, std::size_t runs, std::size_t perRun, const Visit& visit) {
  for (std::size_t run = 0; run < runs; ++run) {
    const std::size_t first = run * count / runs;
    for (std::size_t i = first; i < std::min((run + 1) * count / runs, first + perRun); ++i) visit(i);
  }
}

// The part of a point by its position: the points are cut into parts of about equal counts along the axis where a
// sample of them spreads widest, so that the points of a polygon, neighbours in space whatever their numbers,
// nearly always fall to one part. Points at one position fall to one part; a coordinate that is not a number falls
// to the first.
class PositionParts {
 public:
  PositionParts(const Vector* points, std::size_t count, unsigned parts) {
    std::vector<Vector> sample;
    forEachSampled(count, 128, 32, [&](std::size_t i) { sample.push_back(points[i]); });
    Real widest = -1.0f;
    for (Real Vector::*axis : {&Vector::x, &Vector::y, &Vector::z}) {
      Real low = std::numeric_limits<Real>::infinity(), high = -low;
      for (const Vector& point : sample)
        if (std::isfinite(point.*axis)) {
          low = std::min(low, point.*axis);
          high = std::max(high, point.*axis);
        }
      if (high - low > widest) {
        widest = high - low;
        axis_ = axis;
      }
    }
    std::vector<Real> values;
    for (const Vector& point : sample)
      if (!std::isnan(point.*axis_)) values.push_back(point.*axis_);
    std::sort(values.begin(), values.end());
    std::fill(std::begin(cuts_), std::end(cuts_), std::numeric_limits<Real>::infinity());
    for (unsigned part = 1; part < parts && !values.empty(); ++part)
      cuts_[part - 1] = values[part * values.size() / parts];
  }

  unsigned of(const Vector& point) const {
    const Real value = point.*axis_;
    unsigned part = 0;
    for (const Real cut : cuts_) part += value > cut ? 1u : 0u;
    return part;
  }

 private:
  Real Vector::*axis_ = &Vector::x;
  // Where each part but the first starts: a point past cuts_[i] lies beyond part i.
  Real cuts_[maxParts - 1];
};

// Whether nearly every listed polygon has its points in one block of so many neighbouring numbers: seven in eight
// of a sample of the list (forEachSampled).
inline bool numbersNearPolygons(const CPolygon* polygons, const LONG* listed, std::size_t count,
                                std::size_t pointsPerBlock) {
  auto block = [&](LONG point) { return std::size_t(std::uint32_t(point)) / pointsPerBlock; };
  std::size_t seen = 0, near = 0;
  forEachSampled(count, 64, 16, [&](std::size_t e) {
    const CPolygon& polygon = polygons[listed[e]];
    near += block(polygon.a) == block(polygon.b) && block(polygon.a) == block(polygon.c) &&
            block(polygon.a) == block(polygon.d);
    ++seen;
  });
  return 8 * near >= 7 * seen;
}

}  // namespace welding
