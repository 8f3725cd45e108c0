// The glossy Phong surface: a diffuse albedo under a specular lobe of the given exponent, with a Fresnel term
// from the index of refraction or from measured n/k data.
#pragma once

#include <cstdint>

#include "sdk/material/DisplacementParam.h"
#include "sdk/material/Material.h"
#include "sdk/material/Vec3Param.h"
#include "sdk/material/WavelengthDependentParam.h"
#include "sdk/material/WavelengthIndependentParam.h"

namespace Zorvan {

class PhongMaterial : public Material {
 public:
  // Exponent the constant 5000, ior 1.5, no measured data.
  PhongMaterial();

  String getTypeName() const override { return String("phong"); }
  int32_t getType() const override { return MATERIAL_TYPE_PHONG; }
  uint32_t getMaxLayerIndex() const override { return layer; }
  void doVisit(NodeVisitor& visitor, SceneNode* owner) override;
  bool hasDisplacement() const override { return displacement.nonNull(); }
  void doWriteXML(OStream& stream, unsigned depth, const WriteOptions& options) const override;

  Reference<WavelengthDependentParam> diffuse_albedo;
  Reference<WavelengthDependentParam> specular_reflectivity;
  Reference<WavelengthIndependentParam> exponent;
  Reference<DisplacementParam> bump;
  Reference<DisplacementParam> displacement;
  Reference<WavelengthDependentParam> base_emission;
  Reference<WavelengthDependentParam> emission;
  Reference<Vec3Param> normal_map;
  uint32_t layer = 0;
  Reference<WavelengthIndependentParam> fresnel_scale;
  double ior = 1.5;
  // Empty: no measured data; else the data file's name ("nkdata/" and the data set's name).
  String nk_data;
};

}  // namespace Zorvan
