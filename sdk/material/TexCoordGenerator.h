// How a texture's coordinates are produced in place of the mesh's own: the mesh's uv set through a 2x2 matrix
// and a translation, or a direction on a sphere turned by a rotation.
#pragma once

#include <cstdint>

#include "sdk/material/Rotation.h"
#include "utils/streams/OStream.h"
#include "utils/refcounting/RefCounted.h"
#include "utils/refcounting/Reference.h"

namespace Zorvan {

enum TexCoordGeneratorType : int32_t {
  TEX_COORD_GENERATOR_TYPE_UV = 0,
  TEX_COORD_GENERATOR_TYPE_SPHERICAL = 1,
  TEX_COORD_GENERATOR_TYPE_SPHERICAL_ENV = 2,
};

class TexCoordGenerator : public RefCounted {
 public:
  ~TexCoordGenerator() override = default;
  // The kind's element, its first and last lines at depth TABs.
  virtual void writeXML(OStream& stream, unsigned depth) const = 0;
  virtual int32_t getType() const = 0;
  // A deep copy: a spherical generator's copy has its own rotation.
  virtual Reference<TexCoordGenerator> clone() const = 0;

 protected:
  TexCoordGenerator() = default;
  TexCoordGenerator(const TexCoordGenerator&) = default;
  TexCoordGenerator& operator=(const TexCoordGenerator&) = default;
};

class UVTexCoordGenerator : public TexCoordGenerator {
 public:
  // matrix: the 2x2 entries in storage order; translation: u then v.
  UVTexCoordGenerator(const double matrix[4], const double translation[2]);

  void writeXML(OStream& stream, unsigned depth) const override;
  int32_t getType() const override { return TEX_COORD_GENERATOR_TYPE_UV; }
  Reference<TexCoordGenerator> clone() const override;

  double matrix[4];
  double translation[2];
};

// The spherical projection around the object and the one for environment maps; the two differ only in kind.
// The rotation may be null, and is then not written.
class SphericalTexCoordGenerator : public TexCoordGenerator {
 public:
  explicit SphericalTexCoordGenerator(const Reference<Rotation>& rotation) : rotation(rotation) {}

  void writeXML(OStream& stream, unsigned depth) const override;
  int32_t getType() const override { return TEX_COORD_GENERATOR_TYPE_SPHERICAL; }
  Reference<TexCoordGenerator> clone() const override;

  Reference<Rotation> rotation;
};

class SphericalEnvTexCoordGenerator : public TexCoordGenerator {
 public:
  explicit SphericalEnvTexCoordGenerator(const Reference<Rotation>& rotation) : rotation(rotation) {}

  void writeXML(OStream& stream, unsigned depth) const override;
  int32_t getType() const override { return TEX_COORD_GENERATOR_TYPE_SPHERICAL_ENV; }
  Reference<TexCoordGenerator> clone() const override;

  Reference<Rotation> rotation;
};

}  // namespace Zorvan
