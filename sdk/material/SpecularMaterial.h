// The smooth dielectric surface (glass, water): perfect reflection and refraction into the medium node that fills
// the volume behind it, optionally with measured reflection and transmission tables.
#pragma once

#include <cstdint>

#include "sdk/material/DisplacementParam.h"
#include "sdk/material/Material.h"
#include "sdk/material/MaterialNodeReference.h"
#include "sdk/material/TabulatedSpectralData.h"
#include "sdk/material/Vec3Param.h"
#include "sdk/material/WavelengthDependentParam.h"

namespace Zorvan {

class SpecularMaterial : public Material {
 public:
  // Transparent, no medium, no parameters, layer 0.
  SpecularMaterial() = default;

  String getTypeName() const override { return String("specular"); }
  int32_t getType() const override { return MATERIAL_TYPE_SPECULAR; }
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

  MaterialNodeReference internal_medium;
  bool transparent = true;
  Reference<WavelengthDependentParam> absorption_layer_transmittance;
  Reference<DisplacementParam> bump;
  Reference<DisplacementParam> displacement;
  Reference<WavelengthDependentParam> base_emission;
  Reference<WavelengthDependentParam> emission;
  Reference<Vec3Param> normal_map;
  int32_t layer = 0;
  // Thin architectural glass; documents may set it, the writer does not write it.
  bool arch_glass = false;
  Reference<TabulatedSpectralData> tabulated_external_reflection_coefficient;
  Reference<TabulatedSpectralData> tabulated_internal_reflection_coefficient;
  Reference<TabulatedSpectralData> tabulated_transmission_coefficient;
  String private_data;
};

}  // namespace Zorvan
