// A mix of two other materials of the scene, A and B, by a blend factor (a hard step between them with
// step_blend). The two materials are material nodes referred to by uid and, once bound, by node.
#pragma once

#include <cstdint>

#include "sdk/material/DisplacementParam.h"
#include "sdk/material/Material.h"
#include "sdk/material/MaterialNodeReference.h"

namespace Zorvan {

class BlendMaterial : public Material {
 public:
  // Blend factor the constant 0.5; A and B unset.
  BlendMaterial();

  String getTypeName() const override { return String("blend"); }
  int32_t getType() const override { return MATERIAL_TYPE_BLEND; }
  // The larger of A's and B's; an unbound side counts 0.
  uint32_t getMaxLayerIndex() const override;
  // Binds A then B, offsets their stored uids, and hands every other pass on to the bound nodes.
  void doVisit(NodeVisitor& visitor, SceneNode* owner) override;
  bool referencesNode(const SceneNode* node) const override;
  // A's and B's own dependency uids, then A's uid and B's uid.
  Vector<uint32_t> getDependencyUIDs() const override;
  bool hasDisplacement() const override;
  void doWriteXML(OStream& stream, unsigned depth, const WriteOptions& options) const override;

  MaterialNodeReference a;
  MaterialNodeReference b;
  Reference<DisplacementParam> blend;
  bool step_blend = false;
};

}  // namespace Zorvan
