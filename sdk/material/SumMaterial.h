// A weighted sum of any number of other materials of the scene. Entry i of the node list and of the weight list
// form summand i; a summand read by uid has a null node and its uid at the same index of the uid list until the
// binding pass finds its node.
#pragma once

#include <cstdint>

#include "sdk/material/Material.h"
#include "sdk/material/WavelengthIndependentParam.h"
#include "sdk/scene/SceneNode.h"

namespace Zorvan {

class SumMaterial : public Material {
 public:
  SumMaterial() = default;

  String getTypeName() const override { return String("sum"); }
  int32_t getType() const override { return MATERIAL_TYPE_SUM; }
  // The largest over the bound summands; 0 for none.
  uint32_t getMaxLayerIndex() const override;
  // Binds each unbound summand by the uid at its index, offsets the stored uids, and hands every other pass on
  // to the bound summands in order.
  void doVisit(NodeVisitor& visitor, SceneNode* owner) override;
  bool referencesNode(const SceneNode* node) const override;
  // The dependency uids of each bound summand, then the uid of each bound summand.
  Vector<uint32_t> getDependencyUIDs() const override;
  bool hasDisplacement() const override;
  // Throws ZorvanException before writing anything when the node and weight lists differ in length or a
  // summand has neither a node nor a uid, and "Weight was null." at a summand without weight.
  void doWriteXML(OStream& stream, unsigned depth, const WriteOptions& options) const override;

  Vector<uint32_t> material_uids;
  Vector<Reference<SceneNode>> material_nodes;
  Vector<Reference<WavelengthIndependentParam>> weights;
};

}  // namespace Zorvan
