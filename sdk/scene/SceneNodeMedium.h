// The scene node that puts one medium into the scene graph, so that the transmissive materials can refer to it by
// uid as their internal medium. Its name is its medium's name.
#pragma once

#include <cstdint>

#include "sdk/material/Medium.h"
#include "sdk/scene/SceneNode.h"
#include "utils/refcounting/Reference.h"

namespace Zorvan {

class SceneNodeMedium : public SceneNode {
 public:
  // Holds a new basic medium named "Medium" (precedence 10, ior 1.5, no dispersion, step size 0.1, no
  // absorption); the node's own name field stays empty.
  SceneNodeMedium();
  ~SceneNodeMedium() override;

  int32_t getType() const override { return NODE_TYPE_MEDIUM; }
  // Renames the held medium; the node's own name field never changes.
  void setName(const String& name) override;
  // The held medium's name (the node's own name field when it holds none).
  const String& getName() const override;
  // A default node with this node's uid, name, flags and update serial; the medium itself is not copied.
  Reference<SceneNode> clone() const override;
  void remapReferences(const UIDNodeMap& map) override;
  void writeXML(OStream& stream, unsigned depth, const WriteOptions& options) const override;
  // Offsets the uid; nothing else.
  void doVisit(NodeVisitor& visitor) override;
  uint32_t getMaxLayerIndex() const override { return 0; }
  bool referencesNode(const SceneNode* node) const override;
  Vector<uint32_t> getDependencyUIDs() const override;
  // Only uid and name are compared (after a note on the console).
  bool doIsEqual(const SceneNode& other) const override;

  Reference<Medium> medium;
};

}  // namespace Zorvan
