// A bounding-volume hierarchy over boxes (one per primitive), built with the surface-area heuristic over binned
// centroids, and the closest-hit walk over it. It knows nothing of the primitives: the walk hands each candidate
// to the caller, which intersects it and shortens the ray.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/preview/PreviewMath.h"

namespace Preview {

struct Box {
  Vec3 min{INFINITY, INFINITY, INFINITY};
  Vec3 max{-INFINITY, -INFINITY, -INFINITY};

  void grow(const Vec3& p) {
    min = componentMin(min, p);
    max = componentMax(max, p);
  }
  void grow(const Box& b) {
    min = componentMin(min, b.min);
    max = componentMax(max, b.max);
  }
  Vec3 centre() const { return (min + max) * 0.5f; }
  float halfArea() const {
    const Vec3 d = max - min;
    return d.x < 0.0f ? 0.0f : d.x * d.y + d.y * d.z + d.z * d.x;
  }
};

class Bvh {
 public:
  // Primitive i has boxes[i]; boxes that are empty or not finite are left out of the hierarchy.
  void build(const std::vector<Box>& boxes);

  // Calls intersect(primitive, tMax) for every primitive whose box the ray meets before tMax, nearer boxes
  // first; intersect returns true when it hit the primitive and lowered tMax to the hit's distance.
  template <class Intersect>
  bool closestHit(const Ray& ray, float& tMax, Intersect&& intersect) const;

  uint64_t nodeCount() const { return nodes_.size(); }

 private:
  struct Node {
    Vec3 min;
    uint32_t firstOrLeft = 0;  // a leaf's first primitive slot; an inner node's left child (right follows it)
    Vec3 max;
    uint32_t count = 0;  // primitives of a leaf; 0 for an inner node
  };

  static bool meetsBox(const Node& node, const Vec3& origin, const Vec3& inverse, float tMax, float& tNear);

  std::vector<Node> nodes_;
  std::vector<uint32_t> primitives_;
};

inline bool Bvh::meetsBox(const Node& node, const Vec3& origin, const Vec3& inverse, float tMax, float& tNear) {
  float t0 = 0.0f;
  float t1 = tMax;
  for (int axis = 0; axis < 3; ++axis) {
    float a = (node.min[axis] - origin[axis]) * inverse[axis];
    float b = (node.max[axis] - origin[axis]) * inverse[axis];
    if (a > b) std::swap(a, b);
    // A NaN (a zero direction component on the box's face) keeps the other bound.
    t0 = a > t0 ? a : t0;
    t1 = b < t1 ? b : t1;
    if (t0 > t1) return false;
  }
  tNear = t0;
  return true;
}

template <class Intersect>
bool Bvh::closestHit(const Ray& ray, float& tMax, Intersect&& intersect) const {
  if (nodes_.empty()) return false;
  const Vec3 inverse{1.0f / ray.direction.x, 1.0f / ray.direction.y, 1.0f / ray.direction.z};
  bool hit = false;
  uint32_t stack[64];
  uint32_t depth = 0;
  float tNear = 0.0f;
  if (!meetsBox(nodes_[0], ray.origin, inverse, tMax, tNear)) return false;
  stack[depth++] = 0;
  while (depth > 0) {
    const Node& node = nodes_[stack[--depth]];
    if (node.count > 0) {
      for (uint32_t i = 0; i < node.count; ++i)
        if (intersect(primitives_[node.firstOrLeft + i], tMax)) hit = true;
      continue;
    }
    float nearLeft = 0.0f, nearRight = 0.0f;
    const bool left = meetsBox(nodes_[node.firstOrLeft], ray.origin, inverse, tMax, nearLeft);
    const bool right = meetsBox(nodes_[node.firstOrLeft + 1], ray.origin, inverse, tMax, nearRight);
    // The nearer child goes on top, so it is walked first and shortens the ray for the other.
    if (left && right) {
      const bool leftFirst = nearLeft <= nearRight;
      stack[depth++] = node.firstOrLeft + (leftFirst ? 1 : 0);
      stack[depth++] = node.firstOrLeft + (leftFirst ? 0 : 1);
    } else if (left) {
      stack[depth++] = node.firstOrLeft;
    } else if (right) {
      stack[depth++] = node.firstOrLeft + 1;
    }
  }
  return hit;
}

}  // namespace Preview
