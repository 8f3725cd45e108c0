/*
 * Holds the scene's background as a material embedded in the node, with an optional emission scale
 * written ahead of it. Since the material is no node of the tree, this node passes visitor passes
 * and the layer index query on to it. Nothing here refers to another node by uid, so remapping
 * does nothing and the dependency list is empty. Both members may be null, and each use tests for
 * that.
 */
#include "sdk/scene/SceneNodeBackgroundSettings.h"

#include <cstdio>

#include "sdk/scene/NodeVisitor.h"
#include "sdk/scene/XMLElementWriters.h"

namespace Zorvan {

SceneNodeBackgroundSettings::SceneNodeBackgroundSettings() { setName(String("Background Settings")); }

SceneNodeBackgroundSettings::~SceneNodeBackgroundSettings() = default;

Reference<SceneNode> SceneNodeBackgroundSettings::clone() const {
  Reference<SceneNodeBackgroundSettings> copy(new SceneNodeBackgroundSettings());
  copyBaseFieldsTo(*copy);
  std::fputs("SceneNodeBackgroundSettings::clone() not yet implemented", stdout);
  return Reference<SceneNode>(copy);
}

void SceneNodeBackgroundSettings::remapReferences(const UIDNodeMap&) {}

void SceneNodeBackgroundSettings::writeXML(OStream& stream, unsigned depth, const WriteOptions& options) const {
  writeOpenTag(stream, depth, "background_settings");
  writeUIDAndName(stream, depth + 1);
  if (emission_scale) emission_scale->writeXML(stream, depth + 1);
  if (background_material) {
    writeOpenTag(stream, depth + 1, "background_material");
    // The material's tag and name are written here, and its own writeXML is handed the depth of
    // that tag, not the depth of the lines inside it.
    writeOpenTag(stream, depth + 2, "material");
    writeStringElement(stream, depth + 3, "name", background_material->name);
    background_material->writeXML(stream, depth + 2, options);
    writeCloseTag(stream, depth + 2, "material");
    writeCloseTag(stream, depth + 1, "background_material");
  }
  writeCloseTag(stream, depth, "background_settings");
}

void SceneNodeBackgroundSettings::doVisit(NodeVisitor& visitor) {
  if (visitor.kind == VISIT_OFFSET_UIDS) setUID(offsetUID(getUID(), visitor.uidOffset));
  // The material also receives this node, as it has no place of its own in the tree from which to
  // reach it.
  if (background_material) background_material->visit(visitor, this);
}

uint32_t SceneNodeBackgroundSettings::getMaxLayerIndex() const {
  // Without a material the answer is 0, which leaves the maximum taken over the subtree unchanged.
  return background_material ? background_material->getMaxLayerIndex() : 0;
}

bool SceneNodeBackgroundSettings::referencesNode(const SceneNode*) const { return false; }

Vector<uint32_t> SceneNodeBackgroundSettings::getDependencyUIDs() const { return Vector<uint32_t>(); }

bool SceneNodeBackgroundSettings::doIsEqual(const SceneNode& other) const {
  if (!SceneNode::doIsEqual(other)) return false;
  std::fputs("TODO: IMPLEMENT SceneNodeBackgroundSettings::doIsEqual()", stdout);
  return true;
}

}  // namespace Zorvan
