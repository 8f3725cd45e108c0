// Free texts about where a scene comes from: the "metadata" element of the scene document.
#pragma once

#include "sdk/scene/SceneNode.h"

namespace Zorvan {

// Plain data with no links to other nodes; the texts are public, are set directly and are not
// checked here.
class SceneNodeMetaData : public SceneNode {
 public:
  SceneNodeMetaData();
  ~SceneNodeMetaData() override;

  // doIsEqual() casts to this class on the strength of this value, so no unrelated class may
  // return it.
  int32_t getType() const override { return NODE_TYPE_METADATA; }
  Reference<SceneNode> clone() const override;
  void remapReferences(const UIDNodeMap& map) override;
  void writeXML(OStream& stream, unsigned depth, const WriteOptions& options) const override;
  void doVisit(NodeVisitor& visitor) override;
  uint32_t getMaxLayerIndex() const override { return 0; }
  bool referencesNode(const SceneNode* node) const override;
  Vector<uint32_t> getDependencyUIDs() const override;
  bool doIsEqual(const SceneNode& other) const override;

  String exporter;
  String author;
  String description;
  String created_date;
  String platform;
  String exporter_specific;
};

}  // namespace Zorvan
