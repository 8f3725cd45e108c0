// The key-framed rigid motion of an object over the shutter interval (time 0 to 1): a fixed base matrix, then a
// rotation and a translation interpolated between frames. Camera, model and sphere nodes build one while they
// compute their bounds and ask it for the box the object sweeps. Single precision throughout (double only for
// times), in four-float records laid out for aligned SIMD loads.
#pragma once

#include <cstdint>
#include <string>

#include "utils/memory/AlignedVector.h"
#include "utils/math/Matrix3f.h"
#include "utils/math/Matrix4f.h"

struct alignas(16) Vec4f {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
  float w = 0.0f;
};

// A rotation quaternion (x, y, z, w); (0, 0, 0, 1) is no rotation.
struct alignas(16) Quatf {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
  float w = 1.0f;
};

struct AABB4f {
  Vec4f min;
  Vec4f max;
};

static_assert(sizeof(Vec4f) == 16 && alignof(Vec4f) == 16);
static_assert(sizeof(Quatf) == 16 && alignof(Quatf) == 16);
static_assert(sizeof(AABB4f) == 32);

// The one failure of TransformPath::build.
class TransformPathExcep {
 public:
  explicit TransformPathExcep(const std::string& message) : message_(message) {}

  const std::string& what() const { return message_; }

 private:
  std::string message_;
};

// One key of a path: where the object's origin is (w = 1) and how it is turned, at a time.
struct alignas(16) TransformPathFrame {
  TransformPathFrame() = default;
  TransformPathFrame(const Vec4f& translation, const Quatf& rotation, double time)
      : translation(translation), time(time), rotation(rotation) {}

  // Translation exactly (0, 0, 0, 1) and rotation exactly (0, 0, 0, 1).
  bool isIdentity() const;

  Vec4f translation{0.0f, 0.0f, 0.0f, 1.0f};
  double time = 0.0;
  Quatf rotation;
};

static_assert(alignof(TransformPathFrame) == 16);

class alignas(16) TransformPath {
 public:
  enum Kind : int32_t {
    KIND_STATIC = 0,           // one frame: the whole transform folded into one matrix
    KIND_MOVING = 1,           // several frames, no rotation
    KIND_MOVING_ROTATING = 2,  // several frames, some rotated
  };

  TransformPath();
  ~TransformPath();

  // Validates and prepares the path. Throws TransformPathExcep: "Must be at least one frame.",
  // "transformation matrix is not invertible", and for two or more frames "First frame must have time <= 0.0",
  // "Last frame must have time >= 1.0", "Frame times must be strictly increasing.".
  void build(const Matrix3f& base, const AlignedVector<TransformPathFrame>& frames);

  // Forward transform at a time: w = 1 transforms a point, w = 0 a direction.
  Vec4f transformPoint(const Vec4f& v, double time) const;
  Vec4f inverseTransformPoint(const Vec4f& v, double time) const;
  Vec4f transformNormal(const Vec4f& n, double time) const;
  Vec4f inverseTransformNormal(const Vec4f& n, double time) const;
  void getTransform(double time, Matrix4f& out) const;
  void getInverseTransform(double time, Matrix4f& out) const;
  // Largest length of a transformed unit axis.
  float getMaxScale(double time) const;
  // The box that local sweeps, sampled at time 0 and at each frame's time. A rotating path bounds the cube of
  // half-size radius instead of local, so any orientation of the object stays inside.
  AABB4f getWorldBoundingBox(const AABB4f& local, float radius) const;

  uint64_t getNumFrames() const { return frames.size(); }
  // i must be below the frame count.
  const TransformPathFrame* getFrame(uint64_t i) const { return &frames[i]; }
  int32_t getKind() const { return kind; }

  static Vec4f clearW(const Vec4f& v);

 private:
  struct Segment {
    const TransformPathFrame* f0;
    const TransformPathFrame* f1;
    float fraction;
  };
  Segment findSegment(double time) const;
  void interpolate(double time, Quatf& rotation_out, Vec4f& translation_out) const;

  Matrix4f inverse;  // static: the whole inverse; moving: the base's inverse
  Matrix4f forward;  // static: the whole forward transform; moving: the base
  AlignedVector<TransformPathFrame> frames;
  int32_t kind = KIND_STATIC;
  float static_max_scale = 0.0f;
};
