/*
 * Holds a plane as plain values with no links to other nodes, so the offset pass is the one
 * visitor pass it reacts to, and there it shifts its own uid. Copying carries over all four
 * fields, while writing and comparing leave out enabled.
 */
#include "sdk/scene/SceneNodeSectionPlane.h"

#include "sdk/scene/NodeVisitor.h"
#include "sdk/scene/XMLElementWriters.h"

namespace Zorvan {

SceneNodeSectionPlane::SceneNodeSectionPlane() = default;

SceneNodeSectionPlane::~SceneNodeSectionPlane() = default;

// Base fields go through copyBaseFieldsTo and the plane's own are copied one by one. A field added
// to the class has to be added here too, or the copy silently keeps its default.
Reference<SceneNode> SceneNodeSectionPlane::clone() const {
  Reference<SceneNodeSectionPlane> copy(new SceneNodeSectionPlane());
  copyBaseFieldsTo(*copy);
  copy->point = point;
  copy->normal = normal;
  copy->enabled = enabled;
  copy->cull_geometry = cull_geometry;
  return Reference<SceneNode>(copy);
}

void SceneNodeSectionPlane::remapReferences(const UIDNodeMap&) {}

void SceneNodeSectionPlane::writeXML(OStream& stream, unsigned depth, const WriteOptions&) const {
  writeOpenTag(stream, depth, "section_plane");
  writeUIDAndName(stream, depth + 1);
  writeVec3Element(stream, depth + 1, "point", point);
  writeVec3Element(stream, depth + 1, "normal", normal);
  writeBoolElement(stream, depth + 1, "cull_geometry", cull_geometry);
  writeCloseTag(stream, depth, "section_plane");
}

void SceneNodeSectionPlane::doVisit(NodeVisitor& visitor) {
  if (visitor.kind == VISIT_OFFSET_UIDS) setUID(offsetUID(getUID(), visitor.uidOffset));
}

bool SceneNodeSectionPlane::referencesNode(const SceneNode*) const { return false; }

Vector<uint32_t> SceneNodeSectionPlane::getDependencyUIDs() const { return Vector<uint32_t>(); }

bool SceneNodeSectionPlane::doIsEqual(const SceneNode& other) const {
  // The type test has to come before the static_cast below, which does no check of its own.
  if (!SceneNode::doIsEqual(other) || other.getType() != NODE_TYPE_SECTION_PLANE) return false;
  const auto& plane = static_cast<const SceneNodeSectionPlane&>(other);
  // Components are compared exactly, without a tolerance: a normal that differs by one rounding
  // step makes the planes unequal, and a NaN component makes a plane unequal even to itself.
  return point.x == plane.point.x && point.y == plane.point.y && point.z == plane.point.z &&
         normal.x == plane.normal.x && normal.y == plane.normal.y && normal.z == plane.normal.z &&
         cull_geometry == plane.cull_geometry;
}

}  // namespace Zorvan
