/*
 * Names, writes and renumbers a parametric surface node, which carries a shader string and the
 * integers num_u and num_v. The surface refers to no other node, so remapping leaves it unchanged,
 * reference queries answer false and the dependency list is empty.
 */
#include "sdk/scene/SceneNodeParametricSurface.h"

#include <cstdio>

#include "sdk/scene/NodeNameCounter.h"
#include "sdk/scene/NodeVisitor.h"
#include "sdk/scene/XMLElementWriters.h"
#include "utils/text/StringUtils.h"

namespace Zorvan {

namespace {

NodeNameCounter parametricSurfaceNameCounter;

}  // namespace

SceneNodeParametricSurface::SceneNodeParametricSurface() {
  // Surfaces built through this constructor draw their numbers from one counter shared by the
  // whole file, not one per scene.
  setName(String("ParametricSurface ") + String(StringUtils::int32ToString(parametricSurfaceNameCounter.takeNext())));
}

SceneNodeParametricSurface::~SceneNodeParametricSurface() = default;

Reference<SceneNode> SceneNodeParametricSurface::clone() const {
  std::fputs("SceneNodeParametricSurface::clone() not yet implemented", stdout);
  return Reference<SceneNode>();
}

void SceneNodeParametricSurface::remapReferences(const UIDNodeMap&) {}

void SceneNodeParametricSurface::writeXML(OStream& stream, unsigned depth, const WriteOptions&) const {
  writeOpenTag(stream, depth, "parametric_surface");
  writeUIDAndName(stream, depth + 1);
  // Two nested elements share the name "shader": the outer one is only a wrapper, the inner one
  // holds the text.
  writeOpenTag(stream, depth + 1, "shader");
  writeStringElement(stream, depth + 2, "shader", shader);
  writeCloseTag(stream, depth + 1, "shader");
  writeIntElement(stream, depth + 1, "num_u", num_u);
  writeIntElement(stream, depth + 1, "num_v", num_v);
  writeCloseTag(stream, depth, "parametric_surface");
}

void SceneNodeParametricSurface::doVisit(NodeVisitor& visitor) {
  // Only the uid-offset visit acts here; other kinds leave the node untouched. Its own uid is the
  // only one to shift.
  if (visitor.kind == VISIT_OFFSET_UIDS) setUID(offsetUID(getUID(), visitor.uidOffset));
}

bool SceneNodeParametricSurface::referencesNode(const SceneNode*) const { return false; }

Vector<uint32_t> SceneNodeParametricSurface::getDependencyUIDs() const { return Vector<uint32_t>(); }

bool SceneNodeParametricSurface::doIsEqual(const SceneNode& other) const {
  if (!SceneNode::doIsEqual(other)) return false;
  std::puts("TODO: IMPLEMENT SceneNodeParametricSurface::doIsEqual()");
  return true;
}

}  // namespace Zorvan
