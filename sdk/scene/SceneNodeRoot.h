// The scene: the one node of type 0 at the top of a scene graph. It hands out uids to the nodes added under it,
// finds its top-level elements by type, prepares a built scene for rendering (finalise) and writes the scene
// document (writeToFile).
#pragma once

#include <cstdint>

#include "sdk/scene/SceneNode.h"
#include "utils/threads/ZorvanMutex.h"

namespace Zorvan {

class SceneNodeCamera;
class SceneNodeBackgroundSettings;
class SceneNodeMetaData;
class SceneNodeRenderSettings;
class SceneNodeTonemapping;

class SceneNodeRoot : public SceneNode {
 public:
  SceneNodeRoot();
  ~SceneNodeRoot() override;

  int32_t getType() const override { return NODE_TYPE_ROOT; }
  // Not supported: prints a line saying so and returns null.
  Reference<SceneNode> clone() const override;
  void remapReferences(const UIDNodeMap& map) override;
  // "<scene>", each top-level element one level deeper with an empty line between two, "</scene>".
  void writeXML(OStream& stream, unsigned depth, const WriteOptions& options) const override;
  void doVisit(NodeVisitor& visitor) override;
  uint32_t getMaxLayerIndex() const override { return 0; }
  bool referencesNode(const SceneNode* node) const override;
  Vector<uint32_t> getDependencyUIDs() const override;
  bool doIsEqual(const SceneNode& other) const override;

  // The next uid (one past the last handed out).
  uint32_t getNewUID() { return ++uidCounter_; }
  void setUIDCounter(uint32_t counter) { uidCounter_ = counter; }
  uint32_t getUIDCounter() const { return uidCounter_; }

  // Guards no field; users sharing the scene across threads take it to wait for each other.
  Mutex& getMutex() { return mutex_; }
  bool isFinalised() const { return finalised_; }

  // The first top-level node of each kind, in insertion order; null when there is none. The camera and
  // background classes come with their own headers, so those two getters are instantiated where the caller
  // has included them.
  template <class Camera = SceneNodeCamera>
  Reference<Camera> getCamera() const {
    return Reference<Camera>(static_cast<Camera*>(firstChildOfType(NODE_TYPE_CAMERA)));
  }
  template <class BackgroundSettings = SceneNodeBackgroundSettings>
  Reference<BackgroundSettings> getBackgroundSettings() const {
    return Reference<BackgroundSettings>(
        static_cast<BackgroundSettings*>(firstChildOfType(NODE_TYPE_BACKGROUND_SETTINGS)));
  }
  template <class Camera = SceneNodeCamera>
  Camera* findCamera() const {
    return static_cast<Camera*>(firstChildOfType(NODE_TYPE_CAMERA));
  }
  Reference<SceneNodeRenderSettings> getRenderSettings() const;
  Reference<SceneNodeTonemapping> getTonemapping() const;
  Reference<SceneNodeMetaData> getMetaData() const;
  SceneNodeRenderSettings* findRenderSettings() const;
  // Append the top-level materials or media to the vector without emptying it first.
  void getMaterials(Vector<Reference<SceneNode>>& materials) const;
  void getMedia(Vector<Reference<SceneNode>>& media) const;

  // Clears the change flags of every top-level node stamped at or before serial.
  void clearChangedFlagsUpTo(uint64_t serial);
  // Puts each node in place of the top-level node of the same uid (remapping references through them) and
  // appends the nodes whose uid the root does not hold yet.
  void mergeNodes(const Vector<Reference<SceneNode>>& nodes);

  // Loads external data of every node (relative to the scene's folder), then binds the stored uids.
  void finalise(const String& scenePath);
  // Writes the scene document. It is written beside the target under a temporary name and renamed into place
  // only when complete, so a failure never leaves a truncated scene or replaces an existing one. Throws
  // ZorvanException: "Failed to open file '<path>' for writing.", "Error while writing to '<path>'.", the message
  // of a node's ZorvanException, or "An unhandled error has occured." for any other failure of a node.
  void writeToFile(const String& path, bool absolutePaths);

 private:
  SceneNode* firstChildOfType(int32_t type) const;

  uint32_t uidCounter_ = 0;
  Mutex mutex_;
  bool finalised_ = false;
};

// Checks the top level of a scene: no two nodes share a uid, and at most one render settings, tone mapping,
// camera, background settings and metadata node. Throws ZorvanException at the first fault.
void validateSceneGraph(const SceneNodeRoot& root);

}  // namespace Zorvan
