// A rotation in renderer space, as a 3x3 matrix or as an axis and an angle: turns the spherical texture
// coordinate generators and places model nodes.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "utils/streams/OStream.h"
#include "utils/refcounting/RefCounted.h"
#include "utils/refcounting/Reference.h"
#include "utils/math/VectorTypes.h"

namespace Zorvan {

enum RotationType : int32_t {
  ROTATION_TYPE_MATRIX = 0,
  ROTATION_TYPE_AXIS = 1,
};

class Rotation : public RefCounted {
 public:
  ~Rotation() override = default;
  // The kind's element, its first and last lines at depth TABs.
  virtual void writeXML(OStream& stream, unsigned depth) const = 0;
  virtual int32_t getType() const = 0;
  virtual Reference<Rotation> clone() const = 0;

 protected:
  Rotation() = default;
  Rotation(const Rotation&) = default;
  Rotation& operator=(const Rotation&) = default;
};

class MatrixRotation : public Rotation {
 public:
  // The identity.
  MatrixRotation();
  // The nine entries row by row.
  MatrixRotation(double e0, double e1, double e2, double e3, double e4, double e5, double e6, double e7, double e8);

  // "matrix" with the nine entries on one line, each followed by a space.
  void writeXML(OStream& stream, unsigned depth) const override;
  int32_t getType() const override { return ROTATION_TYPE_MATRIX; }
  Reference<Rotation> clone() const override;

  double matrix[9];  // row by row
};

class AxisRotation : public Rotation {
 public:
  // The axis need not be of unit length; the angle is in radians.
  AxisRotation(const Vec3d& axis, double angle) : axis(axis), angle(angle) {}

  void writeXML(OStream& stream, unsigned depth) const override;
  int32_t getType() const override { return ROTATION_TYPE_AXIS; }
  Reference<Rotation> clone() const override;

  Vec3d axis;
  double angle;
};

// The bytes that a rotation of every kind holds: all that may be asked for of one whose kind is not yet known.
inline constexpr size_t kBytesOfEveryRotation = std::min(sizeof(MatrixRotation), sizeof(AxisRotation));

}  // namespace Zorvan
