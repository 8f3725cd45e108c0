/*
 * Shared helpers for the passes that move uids and replace file paths.
 */
#include "sdk/scene/NodeVisitor.h"

#include "sdk/scene/SceneNode.h"
#include "sdk/scene/ZorvanException.h"

namespace Zorvan {

uint32_t offsetUID(uint32_t uid, uint32_t offset) {
  // Adding to the marker would make it look like a real uid: an offset of 1 would wrap it to 0.
  if (uid == SceneNode::NO_UID) return uid;
  return uid + offset;
}

String mapDependencyPath(const HashMap<String, String>& pathMap, const String& oldPath) {
  if (const String* newPath = pathMap.find(oldPath)) return *newPath;
  throw ZorvanException(String("While updating dependencies: Missing mapping for old path '") + oldPath + String("'."));
}

}  // namespace Zorvan
