// What the mesh export's walks read of a polygon object, set up in a host document, and the points' first corners
// (PointFirsts) worked out plainly from the polygons: the suites of the walk that takes them and of the weld that
// uses them compare against this.
#pragma once

#include "source/export/MaterialGroups.h"
#include "source/export/mesh/PointNormals.h"
#include "source/export/mesh/UvTransform.h"

#include "platform/host/harness/HostHarness.h"
#include "tests/source/export_geometry_fixtures.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

namespace pointfirsts {

// A host document holding one polygon object of the given points and polygons, with each polygon's uvw
// coordinates a to d in a UVW tag under a texture tag of no material, and the coordinates the export reads of it.
class UvwDocument {
 public:
  UvwDocument(const std::vector<Vector>& points, const std::vector<CPolygon>& polygons,
              const std::vector<std::array<Vector, 4>>& uvws)
      : object_(PolygonObject::Alloc(LONG(points.size()), LONG(polygons.size()))) {
    for (std::size_t i = 0; i < points.size(); ++i) object_->GetPoints()[i] = points[i];
    UVWTag* tag = UVWTag::Alloc(LONG(polygons.size()));
    for (std::size_t i = 0; i < polygons.size(); ++i) {
      object_->GetPolygons()[i] = polygons[i];
      setUvw(tag, LONG(i), UVWStruct{uvws[i][0], uvws[i][1], uvws[i][2], uvws[i][3]});
    }
    appendTag(object_, tag);
    geometrytest::addTextureTag(object_, nullptr);
    host_.document()->InsertObject(object_, nullptr, nullptr);
    groups_.emplace(object_);
    uvws_.emplace(host_.document(), object_, *groups_);
  }

  PolygonObject* object() const { return object_; }
  const PolygonUvws& uvws() const { return *uvws_; }

 private:
  HostHarness host_;
  PolygonObject* object_;
  std::optional<MaterialGroups> groups_;
  std::optional<PolygonUvws> uvws_;
};

inline bool sameBits(const Vec2f& a, const Vec2f& b) {
  return std::bit_cast<std::uint32_t>(a.x) == std::bit_cast<std::uint32_t>(b.x) &&
         std::bit_cast<std::uint32_t>(a.y) == std::bit_cast<std::uint32_t>(b.y);
}

inline int writtenCornersOf(const CPolygon& polygon) { return polygon.c == polygon.d ? 3 : 4; }

inline LONG pointAt(const CPolygon& polygon, int k) {
  const LONG points[4] = {polygon.a, polygon.b, polygon.c, polygon.d};
  return points[k];
}

// The first corners of the polygons written in the given order, every corner naming a point of the object: walking
// the written corners one by one (three for a triangle, else four), a point's first corner is the first that names
// it, with the welded pair of its uvw coordinates; a later corner of the point whose pair has other bits is apart.
// Apart corners are listed in corner order.
inline PointFirsts referenceFirsts(const std::vector<CPolygon>& polygons, const std::vector<LONG>& written,
                                   std::size_t pointCount, const std::vector<std::array<Vector, 4>>& uvws) {
  std::uint64_t corners = 0;
  for (const LONG polygon : written) corners += std::uint64_t(writtenCornersOf(polygons[std::size_t(polygon)]));
  PointFirsts firsts;
  firsts.taken = true;
  firsts.corner = ZeroedArray<std::uint32_t>(pointCount);
  std::fill(firsts.corner.begin(), firsts.corner.end(), PointFirsts::none);
  firsts.uv = ZeroedArray<Vec2f>(pointCount);
  firsts.bits = ZeroedArray<std::uint64_t>(std::size_t(corners / 64 + 1));
  firsts.apartBits = ZeroedArray<std::uint64_t>(std::size_t(corners / 64 + 1));
  std::uint32_t c = 0;
  for (const LONG polygon : written) {
    const CPolygon& indices = polygons[std::size_t(polygon)];
    for (int k = 0; k < writtenCornersOf(indices); ++k, ++c) {
      const std::size_t point = std::size_t(pointAt(indices, k));
      const Vec2f uv = weldedUv(uvws[std::size_t(polygon)][std::size_t(k)]);
      if (firsts.corner[point] == PointFirsts::none) {
        firsts.corner[point] = c;
        firsts.uv[point] = uv;
        firsts.bits[c / 64] |= std::uint64_t(1) << (c % 64);
      } else if (!sameBits(uv, firsts.uv[point])) {
        firsts.apartBits[c / 64] |= std::uint64_t(1) << (c % 64);
        firsts.apart.push_back(CornerUv{c, uv});
      }
    }
  }
  return firsts;
}

// Quads {0 2 3 1}, {2 4 5 3}, {4 6 7 5}, {6 0 1 7} over points 0 to 7, two corners a point, whose corners bring pairs
// apart by their bits only: +0 and -0 (point 2), two NaNs of other payloads (point 3), NaN and -NaN (point 6); and
// pairs of the same bits: -0 at both corners (point 4), one NaN (point 5), and a v of -0 and of +0, both welded to
// 1 (point 1).
struct ZerosAndNaNs {
  std::vector<CPolygon> polygons = {{0, 2, 3, 1}, {2, 4, 5, 3}, {4, 6, 7, 5}, {6, 0, 1, 7}};
  std::vector<std::array<Vector, 4>> uvws;

  ZerosAndNaNs() {
    const Real nanOne = std::bit_cast<float>(0x7fc00001u), nanTwo = std::bit_cast<float>(0x7fc00002u);
    const Real nan = std::numeric_limits<Real>::quiet_NaN();
    uvws = {{Vector(0.25f, 0, 0), Vector(0.0f, 0.5f, 0), Vector(nanOne, 0.5f, 0), Vector(0.5f, -0.0f, 0)},
            {Vector(-0.0f, 0.5f, 0), Vector(-0.0f, 0.25f, 0), Vector(0.75f, nanOne, 0), Vector(nanTwo, 0.5f, 0)},
            {Vector(-0.0f, 0.25f, 0), Vector(nan, 0.125f, 0), Vector(0.5f, 0.75f, 0), Vector(0.75f, nanOne, 0)},
            {Vector(-nan, 0.125f, 0), Vector(0.25f, 0, 0), Vector(0.5f, 0.0f, 0), Vector(0.5f, 0.75f, 0)}};
  }
};

}  // namespace pointfirsts
