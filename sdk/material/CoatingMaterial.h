// A coating layer (absorbing, of some thickness and roughness) over a substrate material: another material node
// of the scene, referred to by uid and, once bound, by node.
#pragma once

#include <cstdint>

#include "sdk/material/DisplacementParam.h"
#include "sdk/material/Material.h"
#include "sdk/material/MaterialNodeReference.h"
#include "sdk/material/Vec3Param.h"
#include "sdk/material/WavelengthDependentParam.h"
#include "sdk/material/WavelengthIndependentParam.h"

namespace Zorvan {

class CoatingMaterial : public Material {
 public:
  // Roughness the constant 0.3 as a float (0.30000001192092896), ior 1.5, no substrate.
  CoatingMaterial();

  String getTypeName() const override { return String("coating"); }
  int32_t getType() const override { return MATERIAL_TYPE_COATING; }
  uint32_t getMaxLayerIndex() const override { return layer; }
  // Binds and offsets the substrate, visits the parameters, and hands every pass but the uid offset on to the
  // substrate.
  void doVisit(NodeVisitor& visitor, SceneNode* owner) override;
  bool referencesNode(const SceneNode* node) const override;
  // The substrate's own dependency uids when bound, then its uid.
  Vector<uint32_t> getDependencyUIDs() const override;
  bool hasDisplacement() const override { return displacement.nonNull(); }
  void doWriteXML(OStream& stream, unsigned depth, const WriteOptions& options) const override;

  Reference<WavelengthDependentParam> absorption;
  Reference<WavelengthIndependentParam> thickness;
  Reference<WavelengthIndependentParam> roughness;
  Reference<DisplacementParam> bump;
  Reference<DisplacementParam> displacement;
  Reference<WavelengthDependentParam> base_emission;
  Reference<WavelengthDependentParam> emission;
  Reference<Vec3Param> normal_map;
  uint32_t layer = 0;
  Reference<WavelengthIndependentParam> fresnel_scale;
  double ior = 1.5;
  bool interference = false;
  MaterialNodeReference substrate;
};

}  // namespace Zorvan
