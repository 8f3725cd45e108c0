// The rough diffuse surface of Oren and Nayar; sigma is the roughness.
#pragma once

#include <cstdint>

#include "sdk/material/DisplacementParam.h"
#include "sdk/material/Material.h"
#include "sdk/material/Vec3Param.h"
#include "sdk/material/WavelengthDependentParam.h"
#include "sdk/material/WavelengthIndependentParam.h"

namespace Zorvan {

// Keeps each channel as a counted reference that may be null, and a null one is skipped by the
// visitor pass. It overrides neither referencesNode nor getDependencyUIDs, so it reports no scene
// nodes.
class OrenNayarMaterial : public Material {
 public:
  // Albedo a constant grey (0.5, 0.5, 0.5, gamma 2.2), sigma the constant 0.
  OrenNayarMaterial();

  // The base class uses this as the tag of the kind element, so changing it changes the document
  // format.
  String getTypeName() const override { return String("oren_nayar"); }
  int32_t getType() const override { return MATERIAL_TYPE_OREN_NAYAR; }
  // There is a single layer, so its index is also the highest.
  uint32_t getMaxLayerIndex() const override { return layer; }
  void doVisit(NodeVisitor& visitor, SceneNode* owner) override;
  // Looks at displacement only; a bump parameter alone leaves this false.
  bool hasDisplacement() const override { return displacement.nonNull(); }
  void doWriteXML(OStream& stream, unsigned depth, const WriteOptions& options) const override;

  Reference<WavelengthDependentParam> albedo;
  Reference<WavelengthIndependentParam> sigma;
  Reference<DisplacementParam> bump;
  Reference<DisplacementParam> displacement;
  Reference<WavelengthDependentParam> base_emission;
  Reference<WavelengthDependentParam> emission;
  Reference<Vec3Param> normal_map;
  uint32_t layer = 0;
};

}  // namespace Zorvan
