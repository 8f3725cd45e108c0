// The record handed to SceneNode::visit: which pass to run on every node of a subtree, and what the pass reads
// and gathers. Each node class answers the kinds it has something to do for and ignores the others.
#pragma once

#include <cstdint>
#include <limits>

#include "utils/containers/HashMap.h"
#include "utils/math/VectorTypes.h"
#include "utils/text/ZorvanString.h"
#include "utils/containers/ZorvanVector.h"

namespace Zorvan {

enum VisitorKind : int32_t {
  // Stored uids of meshes, materials, media and scatter nodes become node references (through the root).
  VISIT_BIND_UIDS = 0,
  // External file paths are appended to dependencies.
  VISIT_GATHER_DEPENDENCIES = 1,
  // External file paths are replaced through pathMap (mapDependencyPath).
  VISIT_UPDATE_DEPENDENCIES = 2,
  // What a node keeps in external files is loaded, relative paths against sceneDirectory.
  VISIT_LOAD_EXTERNAL_DATA = 3,
  // bounds grows by the node's world-space bounding box.
  VISIT_COMPUTE_BOUNDS = 4,
  // Own and referenced uids are moved by uidOffset (offsetUID).
  VISIT_OFFSET_UIDS = 5,
};

// An axis-aligned box of floats; a new box is empty (minimum +infinity, maximum -infinity), so the first box
// merged into it replaces it.
struct VisitorBounds {
  Vec3f min{std::numeric_limits<float>::infinity(), std::numeric_limits<float>::infinity(),
            std::numeric_limits<float>::infinity()};
  Vec3f max{-std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
            -std::numeric_limits<float>::infinity()};
};

class NodeVisitor {
 public:
  NodeVisitor() = default;
  explicit NodeVisitor(int32_t kind) : kind(kind) {}

  String scenePath;
  String sceneDirectory;
  int32_t kind = VISIT_BIND_UIDS;
  Vector<String> dependencies;
  HashMap<String, String> pathMap;
  // Gathering a mesh node reports its stored file path (true) or the path the writer would create (false).
  bool useStoredMeshPaths = true;
  VisitorBounds bounds;
  uint32_t uidOffset = 0;
};

// uid + offset, wrapping in 32 bits; "no uid" (0xFFFFFFFF) stays as it is.
uint32_t offsetUID(uint32_t uid, uint32_t offset);

// The new path that pathMap gives for oldPath. Throws ZorvanException
// "While updating dependencies: Missing mapping for old path '<oldPath>'." when the map has none.
String mapDependencyPath(const HashMap<String, String>& pathMap, const String& oldPath);

}  // namespace Zorvan
