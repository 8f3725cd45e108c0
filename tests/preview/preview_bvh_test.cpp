// The hierarchy finds the same closest hit as trying every primitive.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "platform/preview/Bvh.h"

namespace {

using Preview::Box;
using Preview::Bvh;
using Preview::Ray;
using Preview::Vec3;

// Distance along the ray to the box, for boxes standing in for their primitives; INFINITY when missed.
float distanceToBox(const Ray& ray, const Box& box) {
  // Starting at 0 rejects boxes behind the origin, whose t1 is negative, and gives distance 0 when
  // the ray starts inside the box.
  float t0 = 0.0f, t1 = INFINITY;
  for (int axis = 0; axis < 3; ++axis) {
    // A zero component makes this infinite. Between the two faces the interval then spans
    // everything, and outside them it is empty.
    const float inverse = 1.0f / ray.direction[axis];
    float a = (box.min[axis] - ray.origin[axis]) * inverse;
    float b = (box.max[axis] - ray.origin[axis]) * inverse;
    if (a > b) std::swap(a, b);
    t0 = std::max(t0, a);
    t1 = std::min(t1, b);
  }
  return t0 <= t1 ? t0 : INFINITY;
}

std::vector<Box> randomBoxes(std::mt19937& random, int count, float spread, float size) {
  std::uniform_real_distribution<float> position(-spread, spread), extent(0.0f, size);
  std::vector<Box> boxes;
  for (int i = 0; i < count; ++i) {
    const Vec3 p{position(random), position(random), position(random)};
    // Extents are not negative, so min never exceeds max.
    boxes.push_back({p, p + Vec3{extent(random), extent(random), extent(random)}});
  }
  return boxes;
}

TEST(PreviewBvh, FindsTheClosestOfManyBoxesAsTryingEachDoes) {
  struct Case {
    const char* name;
    int count;
    float spread;
    float size;
  };
  for (const Case& c :
       {Case{"few", 3, 5.0f, 1.0f}, Case{"many small", 5000, 10.0f, 0.3f}, Case{"heaped", 2000, 0.01f, 1.0f}}) {
    // The fixed seed repeats the same boxes and rays on every run.
    std::mt19937 random(7);
    const std::vector<Box> boxes = randomBoxes(random, c.count, c.spread, c.size);
    Bvh bvh;
    bvh.build(boxes);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    for (int r = 0; r < 500; ++r) {
      const Vec3 origin{unit(random) * 15.0f, unit(random) * 15.0f, unit(random) * 15.0f};
      // Subtracting the scaled origin turns most rays back towards the boxes around the centre.
      Vec3 direction = Preview::normalised(Vec3{unit(random), unit(random), unit(random)} - origin * (1.0f / 15.0f));
      if (r % 50 == 0) direction = {0.0f, 0.0f, origin.z > 0.0f ? -1.0f : 1.0f};  // axis-parallel rays too
      const Ray ray{origin, direction};
      float expected = INFINITY;
      for (const Box& box : boxes) expected = std::min(expected, distanceToBox(ray, box));
      float tMax = INFINITY;
      // The callback lowers the limit and returns true only for a nearer hit; tMax ends up as the
      // closest distance.
      bvh.closestHit(ray, tMax, [&](uint32_t primitive, float& limit) {
        const float t = distanceToBox(ray, boxes[primitive]);
        if (!(t < limit)) return false;
        limit = t;
        return true;
      });
      // Exact equality holds because both sides use distanceToBox; the hierarchy only chooses
      // which boxes are tried.
      EXPECT_EQ(tMax, expected) << c.name << " ray " << r;
    }
  }
}

TEST(PreviewBvh, LeavesOutBoxesThatAreEmptyOrNotFinite) {
  const std::vector<Box> boxes = {Box{}, {{0, 0, NAN}, {1, 1, 1}}, {{0, 0, 5}, {1, 1, 6}}};
  Bvh bvh;
  bvh.build(boxes);
  std::vector<uint32_t> offered;
  float tMax = INFINITY;
  bvh.closestHit({{0.5f, 0.5f, 0.0f}, {0.0f, 0.0f, 1.0f}}, tMax, [&](uint32_t primitive, float&) {
    offered.push_back(primitive);
    // Refusing the hit leaves the limit at infinity, so nothing is skipped for being farther away.
    return false;
  });
  // The surviving box keeps its index in the input, 2, although the two before it were left out.
  EXPECT_EQ(offered, std::vector<uint32_t>{2});
  EXPECT_EQ(bvh.nodeCount(), 1u);
}

}  // namespace
