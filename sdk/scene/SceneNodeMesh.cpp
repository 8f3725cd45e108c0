#include "sdk/scene/SceneNodeMesh.h"

#include <cstdio>
#include <string>

#include "sdk/loader/CSModelLoader.h"
#include "sdk/loader/CSModelLoaderExcep.h"
#include "sdk/loader/SceneParserExcep.h"
#include "sdk/scene/NodeNameCounter.h"
#include "sdk/scene/MeshFileWriter.h"
#include "sdk/scene/NodeVisitor.h"
#include "sdk/scene/XMLElementWriters.h"
#include "sdk/scene/ZorvanException.h"
#include "utils/files/FileUtils.h"
#include "utils/text/StringUtils.h"

namespace Zorvan {

namespace {

NodeNameCounter meshNameCounter;

std::string sceneStem(const String& scenePath) { return StringUtils::removeDotAndExtension(scenePath.toStdString()); }

// "<scene name>_meshes", the mesh folder's own name.
std::string meshFolderName(const std::string& stem) { return FileUtils::getFilename(stem) + "_meshes"; }

}  // namespace

struct SceneNodeMesh::MeshFile {
  std::string name;
  std::string path;
  // The file already holds exactly this mesh, written earlier in this write or by an earlier one.
  bool upToDate = false;
};

SceneNodeMesh::SceneNodeMesh() {
  setName(String("Mesh ") + String(StringUtils::int32ToString(meshNameCounter.takeNext())));
}

SceneNodeMesh::~SceneNodeMesh() = default;

Reference<SceneNode> SceneNodeMesh::clone() const {
  std::fputs("SceneNodeMesh::clone() not yet implemented", stdout);
  return Reference<SceneNode>();
}

void SceneNodeMesh::remapReferences(const UIDNodeMap&) {}

String SceneNodeMesh::getMeshDirectory(const String& sceneDirectory, const String& scenePath) {
  const std::string stem = sceneStem(scenePath);
  // A relative scene path is taken from its own name only: the scene directory already holds its folder part,
  // and the readers resolve the written path against that directory.
  if (FileUtils::isPathAbsolute(stem)) return String(stem + "_meshes");
  return String(FileUtils::join(sceneDirectory.toStdString(), meshFolderName(stem)));
}

String SceneNodeMesh::getMeshFileName(const String& sceneDirectory, const String& scenePath) const {
  if (mesh.isNull())
    throw ZorvanException(String("Mesh node '") + getName() + String("' holds no mesh to name a file after."));
  return String(FileUtils::join(getMeshDirectory(sceneDirectory, scenePath).toStdString(), meshFileName(*mesh)));
}

SceneNodeMesh::MeshFile SceneNodeMesh::findMeshFile(const String& folder) const {
  // The file written as the mesh was made, while it stands.
  if (const std::string* written = mesh->writtenFileIn(folder.toStdString())) {
    MeshFile file{*written, FileUtils::join(folder.toStdString(), *written), true};
    if (FileUtils::fileExists(file.path)) return file;
  }
  // Two different contents share a name only when their checksums and sizes collide; the later one takes the
  // first free suffix, so no mesh file ever replaces another's.
  const std::string base = meshFileName(*mesh);
  const std::string stem = StringUtils::removeDotAndExtension(base);
  for (uint32_t n = 1;; ++n) {
    MeshFile file;
    file.name = n == 1 ? base : stem + "_" + StringUtils::uInt32ToString(n) + ".zvmesh";
    file.path = FileUtils::join(folder.toStdString(), file.name);
    if (!FileUtils::fileExists(file.path)) return file;
    if (mesh->isStoredIn(String(file.path))) {
      file.upToDate = true;
      return file;
    }
  }
}

void SceneNodeMesh::writeXML(OStream& stream, unsigned depth, const WriteOptions& options) const {
  writeOpenTag(stream, depth, "mesh");
  writeUIDAndName(stream, depth + 1);
  writeIntElement(stream, depth + 1, "max_num_subdivisions", max_num_subdivisions);
  writeDoubleElement(stream, depth + 1, "subdivide_pixel_threshold", subdivide_pixel_threshold);
  writeDoubleElement(stream, depth + 1, "subdivide_curvature_threshold", subdivide_curvature_threshold);
  writeDoubleElement(stream, depth + 1, "displacement_error_threshold", displacement_error_threshold);
  writeBoolElement(stream, depth + 1, "view_dependent_subdivision", view_dependent_subdivision);
  writeBoolElement(stream, depth + 1, "subdivision_smoothing", subdivision_smoothing);
  writeBoolElement(stream, depth + 1, "normal_smoothing", normal_smoothing);
  writeBoolElement(stream, depth + 1, "merge_vertices_with_same_pos_and_normal",
                   merge_vertices_with_same_pos_and_normal);
  writeBoolElement(stream, depth + 1, "wrap_u", wrap_u);
  writeBoolElement(stream, depth + 1, "wrap_v", wrap_v);
  writeDoubleElement(stream, depth + 1, "scale", scale);

  // Without a mesh there is no file to name; writing an empty one would lose the mesh the scene had.
  if (mesh.isNull()) throw ZorvanException(String("Mesh node '") + getName() + String("' holds no mesh to write."));

  const String folder = getMeshDirectory(options.sceneDirectory, options.scenePath);
  // A mesh file found up to date is named without being written: in a folder another user may change, it could
  // be swapped after the look.
  makeMeshFolder(folder.toStdString());
  const MeshFile file = findMeshFile(folder);
  if (!file.upToDate) Mesh::writeToFile(String(file.path), *mesh);

  // A folder beside a relative scene is named relative to the scene's folder, as readers resolve it.
  const String documentPath(FileUtils::isPathAbsolute(folder.toStdString())
                                ? file.path
                                : FileUtils::join(meshFolderName(sceneStem(options.scenePath)), file.name));
  writeOpenTag(stream, depth + 1, "external");
  writePathElement(stream, depth + 2, "path", documentPath, options);
  writeCloseTag(stream, depth + 1, "external");
  writeCloseTag(stream, depth, "mesh");
}

void SceneNodeMesh::doVisit(NodeVisitor& visitor) {
  switch (visitor.kind) {
    case VISIT_GATHER_DEPENDENCIES:
      if (visitor.useStoredMeshPaths) {
        visitor.dependencies.push_back(external_path);
      } else {
        if (mesh.isNull())
          throw ZorvanException(String("Mesh node '") + getName() + String("' holds no mesh to name a file after."));
        visitor.dependencies.push_back(
            String(findMeshFile(getMeshDirectory(visitor.sceneDirectory, visitor.scenePath)).path));
      }
      break;
    case VISIT_UPDATE_DEPENDENCIES:
      external_path = mapDependencyPath(visitor.pathMap, external_path);
      break;
    case VISIT_LOAD_EXTERNAL_DATA:
      if (mesh.isNull()) loadExternalMesh(visitor);
      break;
    case VISIT_OFFSET_UIDS:
      setUID(offsetUID(getUID(), visitor.uidOffset));
      break;
    default:
      break;
  }
}

void SceneNodeMesh::loadExternalMesh(const NodeVisitor& visitor) {
  // Loaded into a mesh of its own and kept only when complete: a failed load leaves the node without a mesh,
  // so the next load pass tries again and no half-read mesh reaches the renderer.
  const Reference<Mesh> loaded(new Mesh());
  const std::string path = FileUtils::join(visitor.sceneDirectory.toStdString(), external_path.toStdString());
  try {
    CSModelLoader loader;
    loader.loadModel(path, *loaded, static_cast<float>(scale));
  } catch (const CSModelLoaderExcep& e) {
    throw SceneParserExcep(String("CSModelLoaderExcep: ") + String(e.what()));
  }
  mesh = loaded;
}

bool SceneNodeMesh::referencesNode(const SceneNode*) const { return false; }

Vector<uint32_t> SceneNodeMesh::getDependencyUIDs() const { return Vector<uint32_t>(); }

bool SceneNodeMesh::doIsEqual(const SceneNode& other) const {
  if (!SceneNode::doIsEqual(other)) return false;
  std::puts("TODO: IMPLEMENT SceneNodeMesh::doIsEqual()");
  return true;
}

}  // namespace Zorvan
