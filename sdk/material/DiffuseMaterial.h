// The Lambertian surface; a new material node holds one until it is given another material.
#pragma once

#include <cstdint>

#include "sdk/material/DisplacementParam.h"
#include "sdk/material/Material.h"
#include "sdk/material/Vec3Param.h"
#include "sdk/material/WavelengthDependentParam.h"

namespace Zorvan {

class DiffuseMaterial : public Material {
 public:
  // Leaves the parameter references null, the albedo included, whereas DiffuseTransmitter starts
  // with a grey albedo.
  DiffuseMaterial() = default;

  String getTypeName() const override { return String("diffuse"); }
  int32_t getType() const override { return MATERIAL_TYPE_DIFFUSE; }
  // No other material is referenced, so the surface's own layer is already the maximum.
  uint32_t getMaxLayerIndex() const override { return layer; }
  void doVisit(NodeVisitor& visitor, SceneNode* owner) override;
  // Asks only whether a parameter is set: a constant displacement of 0 still counts, while a bump
  // alone does not.
  bool hasDisplacement() const override { return displacement.nonNull(); }
  void doWriteXML(OStream& stream, unsigned depth, const WriteOptions& options) const override;

  Reference<WavelengthDependentParam> albedo;
  bool random_triangle_colours = false;
  Reference<DisplacementParam> bump;
  Reference<DisplacementParam> displacement;
  Reference<WavelengthDependentParam> base_emission;
  Reference<WavelengthDependentParam> emission;
  Reference<Vec3Param> normal_map;
  uint32_t layer = 0;
};

}  // namespace Zorvan
