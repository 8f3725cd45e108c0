// Welding for the welded mesh builder: which corners of a polygon list share a vertex (equal position and normal)
// and which share a uv pair (equal uv). Values are equal when their floats compare equal (+0 and -0 are one value,
// and so is every NaN). Each corner is answered with the first corner, in list order, of its value, so that the
// builder can number values in the order they first appear.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

#include "c4d.h"
#include "source/export/mesh/PointNormals.h"
#include "source/export/mesh/PositionClasses.h"
#include "source/export/mesh/UvTransform.h"
#include "utils/containers/RankBits.h"
#include "utils/threads/ThreadRunner.h"
#include "utils/memory/ZeroedArray.h"
#include "utils/math/VectorTypes.h"

// The polygons to weld, in the order they are written; corner c counts through their corners (three for a
// triangle, else four). Every corner names a point of the object.
struct WeldingInput {
  const Vector* points = nullptr;
  std::size_t pointCount = 0;
  Real unitScale = 1.0f;
  const CPolygon* polygons = nullptr;
  // The host polygons in written order.
  const LONG* listed = nullptr;
  std::size_t listedCount = 0;
  std::uint64_t cornerCount = 0;
  // Without normals, corners of equal position share a vertex (normalsOf is not called).
  bool withNormals = false;
  // With normals held by point: one bit a point, set where a corner of the point may bring another normal than
  // the point's others. Null with normals: any corner may.
  const std::uint64_t* normalsApart = nullptr;
  // Fills the normals of a host polygon's corners; called from several threads.
  std::function<void(LONG polygon, Vec3f (&normals)[4])> normalsOf;
  // The host polygons' uvw coordinates, read from several threads: a corner's uv pair is weldedUv of its own.
  const PolygonUvws* uvws = nullptr;
  // Each point's first corner and its uv pair, and the corners apart from their point's pair, when every point's
  // corners bring one normal (corners numbered as here): the weld then takes them, and welds by point
  // (WeldByPoint.h) where every point is alone at its position.
  PointFirsts* firsts = nullptr;
  // Where the welded uv pairs go, given how many there are: pair n at n. Called once, on the calling thread.
  std::function<Vec2f*(std::uint64_t pairs)> uvPairsFor;
};

// The weld's answer, mostly by point: nearly every point is alone at its position, and its corners share one
// vertex and one uv pair, those of its first corner. Only the corners that bring another one are answered each.
// Values are numbered in the order they first appear: a vertex's or uv pair's number is the rank of its first
// corner.
//
// - pointVertex: per point alone at its position whose corners bring one vertex, that vertex's number; per point
//   alone whose corners may bring more than one (a corner of it may bring another normal), its first corner with
//   `vertexApart` set; noCorner for any other point.
// - vertexOf: per corner of a point without a first corner or with vertexApart, the first corner of its vertex. It
//   is empty when every point of a corner brings one vertex.
// - firstVertices, firstUvs: the corners that bring their vertex first and those that bring their uv pair first.
// - pointUv: per point with a first corner, the number of its first corner's uv pair, which its other corners share
//   unless they are in uvApart; noCorner for any other point.
// - uvApart: the corners whose uv pair is not their point's: of points without a first corner, and those that bring
//   another pair than their point's first corner. cornerUv: per corner of uvApart, by its rank there, the number of
//   its pair.
// - uvPerVertex: every corner's uv pair is numbered as its vertex (each vertex brings a pair of its own, first with
//   it): pointUv, uvApart and cornerUv are then empty.
// The uv pairs themselves are written where input.uvPairsFor says.
struct WeldedCorners {
  bool uvPerVertex = false;
  ZeroedArray<std::uint32_t> pointVertex;
  ZeroedArray<std::uint32_t> vertexOf;
  RankBits firstVertices;
  RankBits firstUvs;
  ZeroedArray<std::uint32_t> pointUv;
  RankBits uvApart;
  ZeroedArray<std::uint32_t> cornerUv;
};

// A point without a first corner in WeldedCorners::pointVertex.
constexpr std::uint32_t noCorner = 0xffffffffu;
// Set in a point's first corner when its corners may bring more than one vertex (never in a vertex's number).
constexpr std::uint32_t vertexApart = 0x80000000u;

// Welds the corners of the input on the runner's threads, the work of `threads` of them (at most
// maxRunnerThreads), from the position classes of its points, which go before the weld ends. Corner numbers must
// stay below 2^31.
WeldedCorners weldCorners(const WeldingInput& input, PositionClasses classes, unsigned threads, ThreadRunner& runner);
