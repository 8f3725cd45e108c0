// The light that reaches the scene from everywhere (a sun and sky, an environment map, a uniform emitter): a
// material embedded in the node rather than referred to by uid, and optionally an emission scale for it.
#pragma once

#include <cstdint>

#include "sdk/material/Material.h"
#include "sdk/scene/EmissionScale.h"
#include "sdk/scene/SceneNode.h"
#include "utils/refcounting/Reference.h"

namespace Zorvan {

class SceneNodeBackgroundSettings : public SceneNode {
 public:
  // Named "Background Settings", no material, no emission scale.
  SceneNodeBackgroundSettings();
  ~SceneNodeBackgroundSettings() override;

  int32_t getType() const override { return NODE_TYPE_BACKGROUND_SETTINGS; }
  // Not fully supported: a default node with this node's uid, name, flags and update serial, after a note on
  // the console.
  Reference<SceneNode> clone() const override;
  void remapReferences(const UIDNodeMap& map) override;
  void writeXML(OStream& stream, unsigned depth, const WriteOptions& options) const override;
  // Offsets the uid, then hands every pass to the background material. The emission scale takes part in none.
  void doVisit(NodeVisitor& visitor) override;
  uint32_t getMaxLayerIndex() const override;
  bool referencesNode(const SceneNode* node) const override;
  Vector<uint32_t> getDependencyUIDs() const override;
  // Only uid and name are compared (after a note on the console).
  bool doIsEqual(const SceneNode& other) const override;

  Reference<EmissionScale> emission_scale;
  Reference<Material> background_material;
};

}  // namespace Zorvan
