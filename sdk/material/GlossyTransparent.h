// The rough dielectric surface (frosted glass): glossy reflection and refraction, of the given exponent, into the
// medium node that fills the volume behind it.
#pragma once

#include <cstdint>

#include "sdk/material/DisplacementParam.h"
#include "sdk/material/Material.h"
#include "sdk/material/MaterialNodeReference.h"
#include "sdk/material/Vec3Param.h"
#include "sdk/material/WavelengthDependentParam.h"
#include "sdk/material/WavelengthIndependentParam.h"

namespace Zorvan {

class GlossyTransparent : public Material {
 public:
  // Exponent the constant 5000, no medium, no other parameters, layer 0.
  GlossyTransparent();

  String getTypeName() const override { return String("glossy_transparent"); }
  int32_t getType() const override { return MATERIAL_TYPE_GLOSSY_TRANSPARENT; }
  uint32_t getMaxLayerIndex() const override { return static_cast<uint32_t>(layer); }
  // Binds the internal medium (its uid is looked up even when it is "none"), offsets its stored uid, and
  // visits the transmittance, emission and normal-map parameters.
  void doVisit(NodeVisitor& visitor, SceneNode* owner) override;
  // True only for the bound medium node itself.
  bool referencesNode(const SceneNode* node) const override;
  // The bound medium node's dependency uids and its uid; while unbound, the stored uid alone.
  Vector<uint32_t> getDependencyUIDs() const override;
  bool hasDisplacement() const override { return displacement.nonNull(); }
  // Needs a bound medium (ZorvanException otherwise).
  void doWriteXML(OStream& stream, unsigned depth, const WriteOptions& options) const override;

  Reference<WavelengthIndependentParam> exponent;
  MaterialNodeReference internal_medium;
  Reference<WavelengthDependentParam> absorption_layer_transmittance;
  Reference<DisplacementParam> bump;
  Reference<DisplacementParam> displacement;
  Reference<WavelengthDependentParam> base_emission;
  Reference<WavelengthDependentParam> emission;
  Reference<Vec3Param> normal_map;
  int32_t layer = 0;
};

}  // namespace Zorvan
