// The translucent Lambertian surface (paper, thin fabric): diffuse transmission, optionally into a medium node
// that fills the volume behind it.
#pragma once

#include <cstdint>

#include "sdk/material/DisplacementParam.h"
#include "sdk/material/Material.h"
#include "sdk/material/MaterialNodeReference.h"
#include "sdk/material/Vec3Param.h"
#include "sdk/material/WavelengthDependentParam.h"

namespace Zorvan {

class DiffuseTransmitter : public Material {
 public:
  // Albedo a constant RGB 0.5 grey with gamma 2.2, no medium, layer 0.
  DiffuseTransmitter();

  String getTypeName() const override { return String("diffuse_transmitter"); }
  int32_t getType() const override { return MATERIAL_TYPE_DIFFUSE_TRANSMITTER; }
  uint32_t getMaxLayerIndex() const override { return static_cast<uint32_t>(layer); }
  // Binds the internal medium when a uid is set, offsets the stored uid, and visits the albedo, emission and
  // normal-map parameters.
  void doVisit(NodeVisitor& visitor, SceneNode* owner) override;
  // True only for the bound medium node itself.
  bool referencesNode(const SceneNode* node) const override;
  // The bound medium node's dependency uids and its uid; while unbound, the stored uid unless it is "none".
  Vector<uint32_t> getDependencyUIDs() const override;
  bool hasDisplacement() const override { return displacement.nonNull(); }
  // The medium line comes last and only when a medium is bound.
  void doWriteXML(OStream& stream, unsigned depth, const WriteOptions& options) const override;

  Reference<WavelengthDependentParam> albedo;
  Reference<DisplacementParam> bump;
  Reference<DisplacementParam> displacement;
  Reference<WavelengthDependentParam> base_emission;
  Reference<WavelengthDependentParam> emission;
  Reference<Vec3Param> normal_map;
  int32_t layer = 0;
  MaterialNodeReference internal_medium;
};

}  // namespace Zorvan
