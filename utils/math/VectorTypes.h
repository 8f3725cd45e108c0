// Plain vector records of the renderer SDK.
//
// The renderer library reads them inside nodes and meshes, so their layouts are fixed: Vec3d for scene-graph positions,
// directions and colours, Vec3f for mesh vertices and normals, Vec2f for mesh texture coordinates. A default record is
// the zero vector.
#pragma once

struct Vec3d {
  double x = 0.0;
  double y = 0.0;
  double z = 0.0;

  bool operator==(const Vec3d&) const = default;
};

struct Vec3f {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;

  bool operator==(const Vec3f&) const = default;
};

struct Vec2f {
  float x = 0.0f;
  float y = 0.0f;

  bool operator==(const Vec2f&) const = default;
};

// Values the document readers return: a pair of doubles, and a 2x2 matrix with its first number first.
struct Vec2d {
  double x = 0.0;
  double y = 0.0;

  bool operator==(const Vec2d&) const = default;
};

struct Matrix2d {
  double e[4] = {0.0, 0.0, 0.0, 0.0};

  bool operator==(const Matrix2d&) const = default;
};

static_assert(sizeof(Vec3d) == 24 && alignof(Vec3d) == 8);
static_assert(sizeof(Vec3f) == 12 && alignof(Vec3f) == 4);
static_assert(sizeof(Vec2f) == 8 && alignof(Vec2f) == 4);
