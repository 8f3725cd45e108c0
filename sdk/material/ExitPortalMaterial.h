// Marks the openings (windows, doors) through which environment light enters an interior, so the renderer
// samples them directly.
#pragma once

#include "sdk/material/Material.h"

namespace Zorvan {

class ExitPortalMaterial : public Material {
 public:
  ExitPortalMaterial() = default;

  String getTypeName() const override { return String("exit_portal"); }
  int32_t getType() const override { return MATERIAL_TYPE_EXIT_PORTAL; }
  void doVisit(NodeVisitor&, SceneNode*) override {}
  bool hasDisplacement() const override { return false; }
  void doWriteXML(OStream&, unsigned, const WriteOptions&) const override {}
};

}  // namespace Zorvan
