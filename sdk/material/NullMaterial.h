// The material that neither reflects nor emits: surfaces carrying it are invisible to light.
#pragma once

#include "sdk/material/Material.h"

namespace Zorvan {

class NullMaterial : public Material {
 public:
  NullMaterial() = default;

  String getTypeName() const override { return String("null_material"); }
  int32_t getType() const override { return MATERIAL_TYPE_NULL; }
  void doVisit(NodeVisitor&, SceneNode*) override {}
  bool hasDisplacement() const override { return false; }
  void doWriteXML(OStream&, unsigned, const WriteOptions&) const override {}
};

}  // namespace Zorvan
