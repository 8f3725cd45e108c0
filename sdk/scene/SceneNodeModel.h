// Places one geometry node (a mesh or a parametric surface, referred to by uid) in the scene: its motion keys, a
// 3x3 rotation (into which the export also folds the object's scaling) and a uniform scale, one material node per
// material index of the geometry, camera visibility, and the IES profiles and emission scales of its emitting
// materials. The bind pass turns the stored uids and material names into node references and checks them.
#pragma once

#include <cstdint>

#include "sdk/material/Rotation.h"
#include "sdk/scene/EmissionScale.h"
#include "sdk/scene/IESProfile.h"
#include "sdk/scene/KeyFrame.h"
#include "sdk/scene/NodeVisitor.h"
#include "sdk/scene/SceneNode.h"
#include "sdk/scene/SceneNodeMaterial.h"
#include "utils/refcounting/Reference.h"
#include "utils/containers/ZorvanVector.h"

class TransformPath;

namespace Zorvan {

class SceneNodeMesh;
class SceneNodeRoot;

class SceneNodeModel : public SceneNode {
 public:
  // Named "Model", scale 1, no geometry, no rotation, empty lists.
  SceneNodeModel();
  ~SceneNodeModel() override;

  int32_t getType() const override { return NODE_TYPE_MODEL; }
  // A copy sharing the geometry and material nodes, with its own rotation, IES profiles and emission scales.
  Reference<SceneNode> clone() const override;
  // Puts the map's material nodes in place of the bound ones.
  void remapReferences(const UIDNodeMap& map) override;
  // The "model2" element; references are always written as uids. Needs a rotation (ZorvanException otherwise).
  void writeXML(OStream& stream, unsigned depth, const WriteOptions& options) const override;
  void doVisit(NodeVisitor& visitor) override;
  // Asks the processor early for the blocks of its own that writeXML reads (the name's bytes, the keys, the
  // rotation, the materials), for a writer that goes through many models: their memory lies scattered. Reads
  // only this node's own fields, which are best fetched a little before.
  void prefetchForWriting() const;
  // The addresses prefetchForWriting asks for: the first and the last byte of each block it names, every one
  // inside that block (of a rotation, inside the bytes every kind holds: its kind is read only once it is in).
  struct BlocksForWriting {
    const void* at[8];
    unsigned count = 0;
  };
  BlocksForWriting blocksForWriting() const;
  uint32_t getMaxLayerIndex() const override { return 0; }
  // Always false, also for its own geometry and material nodes.
  bool referencesNode(const SceneNode* node) const override;
  // The geometry identity, then the uid of each bound material node.
  Vector<uint32_t> getDependencyUIDs() const override;
  // Uid, name, geometry (recursively), scale, emission scales and material nodes.
  bool doIsEqual(const SceneNode& other) const override;

  void setGeometryUID(const uint32_t& uid) { geometry_uid = uid; }
  // Binds the geometry node directly and takes its uid; the node must not be null.
  void setMesh(const Reference<SceneNode>& node);
  void setMaterialUIDs(const Vector<uint32_t>& uids);
  void setMaterials(const Vector<Reference<SceneNodeMaterial>>& nodes);
  // Replaces the material node at index, which must be below the number of material nodes (ZorvanException
  // otherwise).
  void setMaterial(uint64_t index, const Reference<SceneNodeMaterial>& node);
  void setEmissionScales(const Vector<Reference<EmissionScale>>& scales);

  // The uid the element writes for the material at index (below the number of material nodes): the bound node's,
  // else the stored uid at index, else NO_UID.
  uint32_t writtenMaterialUID(uint64_t index) const;
  // The uid of the material that the mesh node's mesh names name, by its material index. Throws
  // SceneParserExcep when the mesh does not use the name, when the model has no materials, or when the index is
  // beyond the model's materials.
  uint32_t getMaterialUIDForName(const SceneNodeMesh& meshNode, const String& name) const;
  // The material node of the uid among the root's top-level nodes; ZorvanException when there is none or the
  // node is of another kind.
  Reference<SceneNodeMaterial> findMaterialNode(SceneNodeRoot& root, uint32_t uid) const;
  // Widens bounds by the box the model sweeps (nothing without geometry or mesh; the origin for a parametric
  // surface or when its motion path cannot be built).
  void computeBounds(VisitorBounds& bounds) const;
  // The path that places the geometry: the rotation's matrix times the uniform scale, moved along the keys.
  // Throws ZorvanException without a rotation and TransformPathExcep when the keys form no path.
  void buildTransformPath(TransformPath& path) const;

  Vector<KeyFrame> keyframes;
  // Models placed with the same entries may share one rotation: a model's is replaced, never changed in place.
  Reference<Rotation> rotation;
  double scale = 1.0;
  bool invisible_to_camera = false;
  Vector<Reference<IESProfile>> ies_profiles;
  uint32_t geometry_uid = NO_UID;
  Reference<SceneNode> geometry;
  Vector<Reference<SceneNodeMaterial>> materials;
  Vector<uint32_t> material_uids;
  Vector<Reference<EmissionScale>> emission_scales;

 private:
  void bind();
  void requireRotation() const;
};

}  // namespace Zorvan
