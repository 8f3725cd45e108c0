// The welded builder's uv pairs at the values float comparison treats apart from their bits: u at -0 and +0 is one
// value, every NaN is one value whatever its payload and sign, and a subnormal is a value of its own (neither 0 nor
// another subnormal). Two quads share an edge, so a pair is welded both at a shared point and across points. The
// expected numbering is worked out by hand from the corners' values: uv pairs are numbered in order of first
// appearance over the host corners a to d of each quad in turn, and a pair takes the bits of the corner it first
// appears at (the corner builder, which welds nothing, writes that corner's own).
#include "source/export/mesh/MeshExport.h"

#include "source/export/MaterialGroups.h"

#include "platform/host/harness/HostHarness.h"
#include "tests/source/export_geometry_fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <vector>

namespace {

using namespace geometrytest;

float floatOf(std::uint32_t bits) { return std::bit_cast<float>(bits); }

const float negativeZero = floatOf(0x80000000u);
const float nanA = floatOf(0x7fc00001u);
const float nanB = floatOf(0x7fc00002u);
const float negativeNan = floatOf(0xffc00000u);
const float nanC = floatOf(0x7fd00000u);
const float smallestSubnormal = floatOf(0x00000001u);
const float nextSubnormal = floatOf(0x00000002u);
const float negativeSubnormal = floatOf(0x80000001u);

struct UvCase {
  const char* what;
  // The uvw coordinates x (u) and y (v is 1 - y) of the host corners a to d of the two quads.
  float u[8];
  float y[8];
  // The welded uv pair of each of those corners.
  std::uint32_t pair[8];
};

// Quad 0 is points 0, 1, 2, 3 and quad 1 is points 1, 4, 5, 2: corner b of quad 0 and corner a of quad 1 are at
// point 1, corner c of quad 0 and corner d of quad 1 at point 2.
PolygonObject* twoQuads(const UvCase& c) {
  PolygonObject* quads = PolygonObject::Alloc(6, 2);
  const Vector points[6] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {2, 0, 0}, {2, 1, 0}};
  for (int i = 0; i < 6; ++i) quads->GetPoints()[i] = points[i];
  quads->GetPolygons()[0] = CPolygon{0, 1, 2, 3};
  quads->GetPolygons()[1] = CPolygon{1, 4, 5, 2};
  UVWTag* uvw = UVWTag::Alloc(2);
  for (LONG p = 0; p < 2; ++p) {
    const int k = 4 * int(p);
    setUvw(uvw, p,
           UVWStruct{{c.u[k], c.y[k], 0},
                     {c.u[k + 1], c.y[k + 1], 0},
                     {c.u[k + 2], c.y[k + 2], 0},
                     {c.u[k + 3], c.y[k + 3], 0}});
  }
  appendTag(quads, uvw);
  addTextureTag(quads, nullptr);
  return quads;
}

// The uv pair of host corner k (a to d) of each quad: a mesh quad lists its corners last to first.
std::vector<std::uint32_t> pairsOfCorners(const Zorvan::Mesh& mesh) {
  std::vector<std::uint32_t> pairs;
  for (const Zorvan::Mesh::Quad& quad : mesh.quads)
    for (int k = 3; k >= 0; --k) pairs.push_back(quad.uv_indices[k]);
  return pairs;
}

std::uint32_t bitsOf(float value) { return std::bit_cast<std::uint32_t>(value); }

class WeldEdgeValuesTest : public testing::Test {
 protected:
  Reference<Zorvan::Mesh> convert(PolygonObject* object, LONG noMerge) {
    if (!object->GetDocument()) host_.document()->InsertObject(object, nullptr, nullptr);
    MeshExportInfo info;
    initMeshExportInfo(info);
    Reference<Zorvan::Mesh> result;
    return convertPolygonObjectToMesh(result, info, host_.document(), object, 0, noMerge, 1.0f, 0, slots_);
  }

  HostHarness host_;
  MaterialSlots slots_;
};

TEST_F(WeldEdgeValuesTest, UvPairsWeldByFloatComparison) {
  const UvCase cases[] = {
      {"-0 first, then +0 at the same point and at others",
       {negativeZero, 0.0f, 1.0f, 0.0f, negativeZero, 1.0f, 1.0f, 1.0f},
       {0, 0, 0, 0, 0, 0, 0, 0},
       {0, 0, 1, 0, 0, 1, 1, 1}},
      {"+0 first, then -0",
       {0.0f, negativeZero, negativeZero, 0.5f, 0.0f, 0.5f, 0.5f, negativeZero},
       {0, 0, 0, 0, 0, 0, 0, 0},
       {0, 0, 0, 1, 0, 1, 1, 0}},
      {"-0 and +0 in u, with v apart",
       {negativeZero, 0.0f, 0.0f, negativeZero, 0.0f, negativeZero, 0.0f, 0.0f},
       {0, 0, 0.5f, 0.5f, 0.5f, 0, 0, 0.5f},
       {0, 0, 1, 1, 1, 0, 0, 1}},
      {"NaNs of other payloads and signs in u",
       {nanA, nanB, negativeNan, 0.5f, nanC, 0.5f, 0.25f, nanA},
       {0, 0, 0, 0, 0, 0, 0, 0},
       {0, 0, 0, 1, 0, 1, 2, 0}},
      {"NaNs of other payloads in v",
       {0, 0, 0, 0, 0, 0, 0, 0},
       {nanA, nanB, 0, 0, 0, nanC, negativeNan, 0},
       {0, 0, 1, 1, 1, 0, 0, 1}},
      {"subnormals apart from 0, from each other and by sign",
       {smallestSubnormal, 0.0f, nextSubnormal, negativeSubnormal, 0.0f, smallestSubnormal, nextSubnormal,
        nextSubnormal},
       {0, 0, 0, 0, 0, 0, 0, 0},
       {0, 1, 2, 3, 1, 0, 2, 2}},
      {"-0 apart from the smallest subnormals",
       {negativeZero, smallestSubnormal, negativeSubnormal, 0.0f, smallestSubnormal, 0.0f, negativeZero,
        negativeSubnormal},
       {0, 0, 0, 0, 0, 0, 0, 0},
       {0, 1, 2, 0, 1, 0, 0, 2}},
  };
  for (const UvCase& c : cases) {
    SCOPED_TRACE(c.what);
    PolygonObject* object = twoQuads(c);
    Reference<Zorvan::Mesh> corners = convert(object, 0);
    Reference<Zorvan::Mesh> welded = convert(object, 1);
    ASSERT_TRUE(corners && welded);
    ASSERT_EQ(welded->quads.size(), 2u);
    const std::vector<std::uint32_t> expected(c.pair, c.pair + 8);
    EXPECT_EQ(pairsOfCorners(*welded), expected);
    std::uint32_t pairs = 0;
    for (const std::uint32_t p : expected) pairs = std::max(pairs, p + 1);
    ASSERT_EQ(welded->uv_pairs.size(), pairs);
    // Each pair holds the bits of the corner it first appears at, as the corner builder writes that corner (with v
    // as the uvw coordinates hold it, where the welded mesh writes 1 - v).
    const std::vector<std::uint32_t> own = pairsOfCorners(*corners);
    std::uint32_t next = 0;
    for (std::size_t k = 0; k < 8; ++k) {
      if (expected[k] != next) continue;
      const Vec2f wanted = corners->uv_pairs[own[k]], got = welded->uv_pairs[next];
      EXPECT_EQ(bitsOf(got.x), bitsOf(wanted.x)) << "pair " << next;
      EXPECT_EQ(bitsOf(got.y), bitsOf(1.0f - wanted.y)) << "pair " << next;
      ++next;
    }
  }
}

}  // namespace
