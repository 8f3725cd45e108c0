// The scene node that carries one mesh and the settings that tell the renderer how to subdivide, smooth and scale
// it; model nodes place it by uid. The mesh lives outside the scene document: writing the node writes the mesh
// as a binary mesh file into a folder beside the scene and puts only the file's path in the document, and
// finalising a scene loads the mesh of a node that has a path but no mesh yet.
#pragma once

#include <cstdint>

#include "sdk/scene/Mesh.h"
#include "sdk/scene/SceneNode.h"
#include "utils/refcounting/Reference.h"
#include "utils/text/ZorvanString.h"

namespace Zorvan {

class SceneNodeMesh : public SceneNode {
 public:
  // Named "Mesh <n>", n counting the mesh nodes made by the process.
  SceneNodeMesh();
  ~SceneNodeMesh() override;

  int32_t getType() const override { return NODE_TYPE_MESH; }
  // Not supported: prints a note and returns null.
  Reference<SceneNode> clone() const override;
  void remapReferences(const UIDNodeMap& map) override;
  // Writes the element and, as a side effect, the mesh file it names (ZorvanException when the node has no
  // mesh, the folder cannot be created or the file cannot be written).
  void writeXML(OStream& stream, unsigned depth, const WriteOptions& options) const override;
  // Gathers and remaps external_path, loads the mesh from it when the node has none (SceneParserExcep
  // "CSModelLoaderExcep: ..." on failure, the node keeping no mesh), offsets the uid.
  void doVisit(NodeVisitor& visitor) override;
  uint32_t getMaxLayerIndex() const override { return 0; }
  bool referencesNode(const SceneNode* node) const override;
  Vector<uint32_t> getDependencyUIDs() const override;
  // Only uid and name are compared (after a note on the console).
  bool doIsEqual(const SceneNode& other) const override;

  // The folder that receives the scene's mesh files: "<scene name>_meshes" beside the scene file.
  static String getMeshDirectory(const String& sceneDirectory, const String& scenePath);
  // The mesh file's path, named after the mesh content: "mesh_<crc>_<byte count>.zvmesh" in the mesh folder.
  // Needs mesh.
  String getMeshFileName(const String& sceneDirectory, const String& scenePath) const;
  // The most bytes such a name takes, "mesh_" and two numbers of 32 bits: only two meshes whose checksums and
  // byte counts both agree give the later one a longer name.
  static constexpr size_t kLongestMeshFileName = 33;

  // Where the mesh came from, relative to the scene's folder or absolute.
  String external_path;
  Reference<Mesh> mesh;
  int32_t max_num_subdivisions = 0;
  double subdivide_pixel_threshold = 4.0;
  double subdivide_curvature_threshold = 0.0;
  double displacement_error_threshold = 0.0;
  bool view_dependent_subdivision = true;
  bool subdivision_smoothing = true;
  bool normal_smoothing = false;
  bool merge_vertices_with_same_pos_and_normal = true;
  bool wrap_u = false;
  bool wrap_v = false;
  // Handed to the model loader with external_path.
  double scale = 1.0;

 private:
  struct MeshFile;
  // The file this node's mesh goes to in folder: the one written as the mesh was made, while it stands there; else
  // the content name, or when a different mesh's file already holds that name, the same name with "_2", "_3", ...
  // before ".zvmesh".
  MeshFile findMeshFile(const String& folder) const;
  void loadExternalMesh(const NodeVisitor& visitor);
};

}  // namespace Zorvan
