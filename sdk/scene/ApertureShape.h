// The shape of a camera's lens aperture: circular, generated from blades, or taken from an image. A camera owns
// exactly one shape through a Reference; the shapes keep whatever values they are given (the scene parser checks
// them).
#pragma once

#include <cstdint>

#include "sdk/scene/WriteOptions.h"
#include "utils/streams/OStream.h"
#include "utils/refcounting/RefCounted.h"
#include "utils/refcounting/Reference.h"
#include "utils/text/ZorvanString.h"

namespace Zorvan {

class ApertureShape : public RefCounted {
 public:
  enum Type : int32_t {
    TYPE_CIRCULAR = 0,
    TYPE_GENERATED = 1,
    TYPE_IMAGE = 2,
  };

  ~ApertureShape() override = default;

  virtual int32_t getType() const = 0;
  // The "aperture_shape" element, each line indented by depth TABs.
  virtual void writeXML(OStream& stream, unsigned depth, const WriteOptions& options) const = 0;
  // A new shape of the same kind with the same values.
  virtual Reference<ApertureShape> clone() const = 0;

 protected:
  ApertureShape() = default;
};

class ApertureCircular : public ApertureShape {
 public:
  ApertureCircular() = default;

  int32_t getType() const override { return TYPE_CIRCULAR; }
  void writeXML(OStream& stream, unsigned depth, const WriteOptions& options) const override;
  Reference<ApertureShape> clone() const override;
};

class ApertureGenerated : public ApertureShape {
 public:
  ApertureGenerated(int32_t num_blades, double blade_offset, double blade_curvature_radius, double start_angle)
      : num_blades(num_blades),
        blade_offset(blade_offset),
        blade_curvature_radius(blade_curvature_radius),
        start_angle(start_angle) {}

  int32_t getType() const override { return TYPE_GENERATED; }
  void writeXML(OStream& stream, unsigned depth, const WriteOptions& options) const override;
  Reference<ApertureShape> clone() const override;

  int32_t num_blades;
  double blade_offset;
  double blade_curvature_radius;
  double start_angle;
};

class ApertureImage : public ApertureShape {
 public:
  explicit ApertureImage(const String& path) : path(path) {}

  int32_t getType() const override { return TYPE_IMAGE; }
  void writeXML(OStream& stream, unsigned depth, const WriteOptions& options) const override;
  Reference<ApertureShape> clone() const override;

  // Path of the aperture image, relative to the scene's folder or absolute.
  String path;
};

}  // namespace Zorvan
