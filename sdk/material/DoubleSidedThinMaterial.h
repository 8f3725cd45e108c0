// A thin sheet (paper, leaves, curtains) that shows a different material on each side and lets some light
// through. The two side materials are material nodes of the scene, referred to by uid and, once bound, by node.
#pragma once

#include <cstdint>

#include "sdk/material/DisplacementParam.h"
#include "sdk/material/Material.h"
#include "sdk/material/MaterialNodeReference.h"
#include "sdk/material/Vec3Param.h"
#include "sdk/material/WavelengthDependentParam.h"
#include "sdk/material/WavelengthIndependentParam.h"

namespace Zorvan {

class DoubleSidedThinMaterial : public Material {
 public:
  // ior 1.5; no sides, no parameters.
  DoubleSidedThinMaterial() = default;

  String getTypeName() const override { return String("double_sided_thin"); }
  int32_t getType() const override { return MATERIAL_TYPE_DOUBLE_SIDED_THIN; }
  uint32_t getMaxLayerIndex() const override { return layer; }
  // Binds the front then the back, offsets their stored uids, hands every pass but the uid offset on to them,
  // and visits the emission and normal-map parameters.
  void doVisit(NodeVisitor& visitor, SceneNode* owner) override;
  bool referencesNode(const SceneNode* node) const override;
  // The front's and back's own dependency uids, then the front's uid and the back's uid.
  Vector<uint32_t> getDependencyUIDs() const override;
  bool hasDisplacement() const override { return displacement.nonNull(); }
  void doWriteXML(OStream& stream, unsigned depth, const WriteOptions& options) const override;

  Reference<DisplacementParam> bump;
  Reference<DisplacementParam> displacement;
  Reference<WavelengthDependentParam> base_emission;
  Reference<WavelengthDependentParam> emission;
  Reference<Vec3Param> normal_map;
  uint32_t layer = 0;
  MaterialNodeReference front;
  MaterialNodeReference back;
  Reference<WavelengthIndependentParam> r_f;
  Reference<WavelengthDependentParam> transmittance;
  Reference<WavelengthIndependentParam> front_roughness;
  Reference<WavelengthIndependentParam> back_roughness;
  Reference<WavelengthIndependentParam> front_fresnel_scale;
  Reference<WavelengthIndependentParam> back_fresnel_scale;
  double ior = 1.5;
};

}  // namespace Zorvan
