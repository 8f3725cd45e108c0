// SceneNodeMesh: its element and the mesh file written beside the scene, file names for equal and colliding
// meshes, loading an external mesh when a scene is finalised, and the other visitor passes.
#include "sdk/scene/SceneNodeMesh.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "sdk/loader/SceneParserExcep.h"
#include "sdk/scene/NodeVisitor.h"
#include "sdk/scene/SceneNodeCamera.h"
#include "sdk/scene/SceneNodeRoot.h"
#include "sdk/scene/WriteOptions.h"
#include "sdk/scene/ZorvanException.h"
#include "utils/streams/BufferOStream.h"
#include "tests/support/TemporaryFolder.h"
#include "tests/support/NodeXml.h"
#include "tests/support/FailureText.h"
#include "tests/support/FileReading.h"

namespace Zorvan {
namespace {

using testsupport::readFile;

namespace fs = std::filesystem;

// Adjacent string literals are joined by the compiler, so the macro has to expand to a quoted
// string. The folder holds the ready-made mesh files that the loading tests read or copy.
const std::string dataDir = ZV_TEST_DATA_DIR "/mesh";
// The last number in the name is the byte count of the mesh's content, not the size of the file:
// the name says 4 while the file itself is 44 bytes long.
const std::string emptyMeshFile = "mesh_1696784233_4.zvmesh";

// GoogleTest constructs the fixture anew for each test, so each one starts with its own temporary
// folder and the exact folder listings below cannot see files of another test.
class MeshNode : public ::testing::Test {
 protected:
  std::string path(const std::string& relative) const { return dir_ + "/" + relative; }

  // Directory iteration has no defined order, so the names go into a set that can be compared
  // directly. A folder that does not exist makes the iterator throw, which fails the test.
  static std::set<std::string> filesIn(const std::string& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
    return names;
  }

  // Only the mesh is set; external_path stays as the constructor left it, so a test that needs a
  // stored path has to assign it.
  static Reference<SceneNodeMesh> meshNode(const Reference<Mesh>& mesh) {
    Reference<SceneNodeMesh> node(new SceneNodeMesh());
    node->mesh = mesh;
    return node;
  }

  testsupport::TemporaryFolder folder_{"zv-mesh-node"};
  // Members are initialised in declaration order, so this has to stay below folder_, whose path it
  // copies.
  const std::string dir_ = folder_.path();
};

// Binds the exception type once, so the checks below pass only the call that should throw and
// compare the message it yields.
constexpr auto zorvanFailure = testsupport::failureText<ZorvanException>;

// The path inside the element's "path" line.
std::string writtenPath(const std::string& element) {
  // The 6 is the length of "<path>". The element has to contain that tag: without it, npos + 6
  // wraps round to 5 and the result is unrelated text. With several such tags, the first one
  // counts.
  const size_t start = element.find("<path>") + 6;
  return element.substr(start, element.find("</path>") - start);
}

// The meshes have no vertices or faces, so two of them differ in nothing but how their material
// names are split.
Reference<Mesh> meshWithMaterials(const char* first, const char* second) {
  Reference<Mesh> mesh(new Mesh());
  mesh->addUsedMaterial(String(first));
  mesh->addUsedMaterial(String(second));
  return mesh;
}

// The number in a default name depends on how many mesh nodes the process has made before, so the
// test compares two consecutive names instead of expecting fixed ones. The camera made in between
// must not advance the count.
TEST_F(MeshNode, NamesCountMeshNodesOnly) {
  const SceneNodeMesh first;
  const SceneNodeCamera camera;
  const SceneNodeMesh second;
  const std::string firstName = first.getName().toStdString();
  // rfind with position 0 can match only at the start, which makes it a prefix test. It is an
  // ASSERT because the next line cuts off these five characters and parses the rest as a number.
  ASSERT_EQ(firstName.rfind("Mesh ", 0), 0u);
  EXPECT_EQ(second.getName().toStdString(), "Mesh " + std::to_string(std::stoi(firstName.substr(5)) + 1));
  EXPECT_EQ(first.getType(), NODE_TYPE_MESH);
}

TEST_F(MeshNode, EmptyMeshSceneWritesTheFileBesideTheScene) {
  SceneNodeRoot root;
  const Reference<SceneNodeMesh> node = meshNode(new Mesh());
  // A fixed UID keeps the expected document constant; the generated name is read back from the
  // node instead.
  node->setUID(3);
  root.addChild(node);
  const std::string scene = path("quickrender.zvs");
  const std::string meshPath = path("quickrender_meshes/" + emptyMeshFile);

  root.writeToFile(String(scene), false);
  const std::string expected =
      "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
      "<scene>\n"
      "\t<mesh>\n"
      "\t\t<uid>3</uid>\n"
      "\t\t<name>" +
      node->getName().toStdString() +
      "</name>\n"
      "\t\t<max_num_subdivisions>0</max_num_subdivisions>\n"
      "\t\t<subdivide_pixel_threshold>4</subdivide_pixel_threshold>\n"
      "\t\t<subdivide_curvature_threshold>0</subdivide_curvature_threshold>\n"
      "\t\t<displacement_error_threshold>0</displacement_error_threshold>\n"
      "\t\t<view_dependent_subdivision>true</view_dependent_subdivision>\n"
      "\t\t<subdivision_smoothing>true</subdivision_smoothing>\n"
      "\t\t<normal_smoothing>false</normal_smoothing>\n"
      "\t\t<merge_vertices_with_same_pos_and_normal>true</merge_vertices_with_same_pos_and_normal>\n"
      "\t\t<wrap_u>false</wrap_u>\n"
      "\t\t<wrap_v>false</wrap_v>\n"
      "\t\t<scale>1</scale>\n"
      "\t\t<external>\n"
      "\t\t\t<path>" +
      meshPath +
      "</path>\n"
      "\t\t</external>\n"
      "\t</mesh>\n"
      "</scene>\n";
  EXPECT_EQ(readFile(scene), expected);
  EXPECT_EQ(filesIn(path("quickrender_meshes")), std::set<std::string>{emptyMeshFile});
  // An empty mesh is eleven 32-bit words, 11 * 4 = 44 bytes: magic, version and nine zero counts
  // or settings.
  EXPECT_EQ(readFile(meshPath).size(), 44u);

  // Writing again reuses the folder and the file.
  root.writeToFile(String(scene), false);
  EXPECT_EQ(readFile(scene), expected);
  // A second write that failed to recognise its own file would show up here as an additional name
  // with a suffix.
  EXPECT_EQ(filesIn(path("quickrender_meshes")), std::set<std::string>{emptyMeshFile});
}

// Serialising a node also writes its mesh file, so nodeXml is called here for its effect on the
// folder as well as for its text. The two meshes are separate objects with equal content, and the
// second node has to settle on the first one's file instead of taking a "_2" name.
TEST_F(MeshNode, EqualMeshesShareOneFile) {
  WriteOptions options;
  options.sceneDirectory = String(dir_);
  options.scenePath = String(path("s.zvs"));
  const Reference<SceneNodeMesh> a = meshNode(new Mesh());
  const Reference<SceneNodeMesh> b = meshNode(new Mesh());
  EXPECT_EQ(writtenPath(testsupport::nodeXml(*a, 0, options)), path("s_meshes/" + emptyMeshFile));
  EXPECT_EQ(writtenPath(testsupport::nodeXml(*b, 0, options)), path("s_meshes/" + emptyMeshFile));
  EXPECT_EQ(filesIn(path("s_meshes")).size(), 1u);
  EXPECT_EQ(a->getMeshFileName(options.sceneDirectory, options.scenePath), path("s_meshes/" + emptyMeshFile));
}

TEST_F(MeshNode, DifferentMeshesWithTheSameNameBothSurvive) {
  // Only the concatenation of the material names enters the checksum, so these two name the same file.
  const Reference<Mesh> first = meshWithMaterials("ab", "c");
  // Both give "abc", and both have two names with three characters in total, so the byte count in
  // the file name agrees as well as the checksum.
  const Reference<Mesh> second = meshWithMaterials("a", "bc");
  SceneNodeRoot root;
  const Reference<SceneNodeMesh> a = meshNode(first);
  const Reference<SceneNodeMesh> b = meshNode(second);
  root.addChild(a);
  root.addChild(b);
  // Without a real collision the rest of the test would prove nothing, so it stops here if the
  // names differ.
  ASSERT_EQ(a->getMeshFileName(String(dir_), String(path("s.zvs"))),
            b->getMeshFileName(String(dir_), String(path("s.zvs"))));
  const std::string plain = a->getMeshFileName(String(dir_), String(path("s.zvs"))).toStdString();
  // The 7 is the length of ".zvmesh": mesh_1_9.zvmesh would become mesh_1_9_2.zvmesh.
  const std::string suffixed = plain.substr(0, plain.size() - 7) + "_2.zvmesh";

  const std::string scene = path("s.zvs");
  root.writeToFile(String(scene), false);
  const std::string document = readFile(scene);
  EXPECT_NE(document.find("<path>" + plain + "</path>"), std::string::npos);
  EXPECT_NE(document.find("<path>" + suffixed + "</path>"), std::string::npos);

  Mesh readFirst, readSecond;
  Mesh::readFromFile(String(plain), readFirst);
  Mesh::readFromFile(String(suffixed), readSecond);
  // The root writes its children in the order they were added, so the first node gets the plain
  // name and the second has to step aside to the suffixed one.
  EXPECT_TRUE(readFirst.hasSameFileContent(*first));
  EXPECT_TRUE(readSecond.hasSameFileContent(*second));

  // The names stay put when the scene is written again.
  root.writeToFile(String(scene), false);
  // On the second write each node has to find the file with its own content again: a swap would
  // change the document, and a third name would change the count below.
  EXPECT_EQ(readFile(scene), document);
  EXPECT_EQ(filesIn(path("s_meshes")).size(), 2u);
}

// The folder is the scene's file name without its last extension, plus "_meshes": "s.v2.zvs" gives
// "s.v2_meshes". A scene path that already contains the directory does not get it twice, so "d"
// with "d/s.zvs" gives "d/s_meshes". With an empty directory, the folder part of the scene path is
// used, and a bare "scene.zvs" gets no leading slash.
TEST_F(MeshNode, MeshFolderBesideTheScene) {
  struct Case {
    const char* sceneDirectory;
    const char* scenePath;
    const char* folder;
  };
  const Case cases[] = {
      {"/u/q", "/u/q/quickrender.zvs", "/u/q/quickrender_meshes"},
      {"", "/u/q/quickrender.zvs", "/u/q/quickrender_meshes"},
      {"", "scene.zvs", "scene_meshes"},
      {"d", "d/s.zvs", "d/s_meshes"},
      {"/u/q", "s.v2.zvs", "/u/q/s.v2_meshes"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(SceneNodeMesh::getMeshDirectory(String(c.sceneDirectory), String(c.scenePath)), c.folder) << c.scenePath;
}

TEST_F(MeshNode, RelativeSceneNamesItsMeshRelativeToTheSceneFolder) {
  // The working directory belongs to the whole process, so it is saved here and put back before
  // the checks, or later tests would resolve relative paths in a folder that is gone.
  const fs::path previous = fs::current_path();
  fs::current_path(dir_);
  fs::create_directory("d");
  WriteOptions options;
  options.sceneDirectory = String("d");
  options.scenePath = String("d/s.zvs");
  const std::string element = testsupport::nodeXml(*meshNode(new Mesh()), 0, options);
  fs::current_path(previous);

  // Readers join the written path to the scene's folder "d".
  EXPECT_EQ(writtenPath(element), "s_meshes/" + emptyMeshFile);
  // The element leaves out "d", but the file itself has to be inside it.
  EXPECT_TRUE(fs::exists(path("d/s_meshes/" + emptyMeshFile)));
}

TEST_F(MeshNode, FolderAndFileFailures) {
  const Reference<SceneNodeMesh> node = meshNode(new Mesh());
  // The scene's own folder is missing. Writing a mesh creates just the last level, the mesh
  // folder, so a missing parent is an error.
  WriteOptions missingParent;
  missingParent.sceneDirectory = String(path("missing"));
  missingParent.scenePath = String(path("missing/s.zvs"));
  EXPECT_EQ(zorvanFailure([&] { testsupport::nodeXml(*node, 0, missingParent); }),
            "Failed to create directory '" + path("missing/s_meshes") + "': No such file or directory");

  // The temporary stream is closed at the end of this statement, so the file is on disk before the
  // node is written. Making the folder does not report the clash; it surfaces when the mesh file
  // is opened beneath a regular file.
  std::ofstream(path("t_meshes")) << "a file where the folder should be";
  WriteOptions fileInTheWay;
  fileInTheWay.sceneDirectory = String(dir_);
  fileInTheWay.scenePath = String(path("t.zvs"));
  EXPECT_EQ(zorvanFailure([&] { testsupport::nodeXml(*node, 0, fileInTheWay); }),
            "Failed to open file '" + path("t_meshes/" + emptyMeshFile) + "' for writing: Not a directory.");

  // The options still point at the blocked folder, yet the error is about the missing mesh, so
  // that check comes before the file is opened.
  const SceneNodeMesh empty;
  EXPECT_EQ(zorvanFailure([&] { testsupport::nodeXml(empty, 0, fileInTheWay); }),
            "Mesh node '" + empty.getName().toStdString() + "' holds no mesh to write.");
}

// A mesh folder another user made beforehand in a shared sticky folder (as /tmp) is not written into, nor are the
// mesh files in it named, even those that hold the mesh: that user could swap them after the look.
TEST_F(MeshNode, AMeshFolderOfAnotherUserInASharedStickyFolderIsRefused) {
  if (::geteuid() != 0) GTEST_SKIP() << "giving a folder to another user needs a privileged process";
  const Reference<SceneNodeMesh> node = meshNode(new Mesh());
  const fs::path shared = fs::canonical(dir_) / "shared";
  fs::create_directory(shared);
  // The mode given at creation is cut by the umask, so it is set explicitly. The leading 1 is the
  // sticky bit: in such a folder an entry can be renamed or removed only by its owner, the
  // folder's owner or a privileged process.
  ASSERT_EQ(::chmod(shared.c_str(), 01777), 0);
  WriteOptions options;
  options.sceneDirectory = String(shared.string());
  options.scenePath = String((shared / "s.zvs").string());
  testsupport::nodeXml(*node, 0, options);
  ASSERT_TRUE(fs::exists(shared / "s_meshes" / emptyMeshFile));
  // Only the folder changes hands; the mesh file in it stays as it was written. The id needs no
  // account, since chown takes plain numbers.
  ASSERT_EQ(::chown((shared / "s_meshes").c_str(), 12345, 12345), 0);
  EXPECT_EQ(zorvanFailure([&] { testsupport::nodeXml(*node, 0, options); }),
            "The mesh folder '" + (shared / "s_meshes").string() + "' is not written into: '" +
                (shared / "s_meshes").string() + "' is a folder of another user in a shared sticky folder.");
}

TEST_F(MeshNode, ExternalMeshIsLoadedOnFinalise) {
  SceneNodeRoot root;
  Reference<SceneNodeMesh> node(new SceneNodeMesh());
  // Relative to the folder of the scene path handed to finalise, not to the working directory.
  node->external_path = String("one_triangle_v1.zvmesh");
  node->scale = 3.0;  // a binary mesh keeps its stored size
  root.addChild(node);
  root.finalise(String(dataDir + "/scene.zvs"));
  ASSERT_TRUE(node->mesh.nonNull());
  EXPECT_EQ(node->mesh->triangles.size(), 1u);
  EXPECT_EQ(node->mesh->verts[1], (Vec3f{1, 0, 0}));
  EXPECT_EQ(node->mesh->num_materials_referenced, 1u);

  // A node that holds a mesh is left alone.
  const Mesh* loaded = node->mesh.get();
  // This file does not exist, so an attempt to load it would throw; the pointer check then shows
  // that the mesh was not replaced either.
  node->external_path = String("missing.zvmesh");
  root.finalise(String(dataDir + "/scene.zvs"));
  EXPECT_EQ(node->mesh.get(), loaded);
}

TEST_F(MeshNode, FailedLoadKeepsNoMeshAndCanBeRetried) {
  SceneNodeRoot root;
  Reference<SceneNodeMesh> node(new SceneNodeMesh());
  node->external_path = String("meshes/m.zvmesh");
  root.addChild(node);
  const std::string full = path("meshes/m.zvmesh");
  try {
    // No scene.zvs exists in this folder: finalise uses the path only to locate the mesh.
    root.finalise(String(path("scene.zvs")));
    FAIL() << "nothing thrown";
  } catch (const SceneParserExcep& e) {
    EXPECT_EQ(e.message, String("CSModelLoaderExcep: Error loading model '" + full + "': Failed to open file '" + full +
                                "' for reading: No such file or directory."));
  }
  // This is what makes the retry work, because finalise skips a node that already holds a mesh.
  EXPECT_TRUE(node->mesh.isNull());

  fs::create_directory(path("meshes"));
  fs::copy_file(dataDir + "/one_quad_v2.zvmesh", full);
  root.finalise(String(path("scene.zvs")));
  ASSERT_TRUE(node->mesh.nonNull());
  EXPECT_EQ(node->mesh->quads.size(), 1u);
}

TEST_F(MeshNode, DependencyPasses) {
  const Reference<SceneNodeMesh> node = meshNode(new Mesh());
  node->external_path = String("old/m.zvmesh");

  // By default the visitor collects the path stored in the node, even though the node holds a
  // mesh. With useStoredMeshPaths off it collects the name the mesh gets beside the given scene,
  // which is why the second visitor needs the scene's directory and path.
  NodeVisitor stored(VISIT_GATHER_DEPENDENCIES);
  node->doVisit(stored);
  NodeVisitor written(VISIT_GATHER_DEPENDENCIES);
  written.useStoredMeshPaths = false;
  written.sceneDirectory = String(dir_);
  written.scenePath = String(path("s.zvs"));
  node->doVisit(written);
  ASSERT_EQ(stored.dependencies.size(), 1u);
  EXPECT_EQ(stored.dependencies[0], "old/m.zvmesh");
  ASSERT_EQ(written.dependencies.size(), 1u);
  EXPECT_EQ(written.dependencies[0], String(path("s_meshes/" + emptyMeshFile)));

  NodeVisitor update(VISIT_UPDATE_DEPENDENCIES);
  // A path without an entry in the map is an error, and the node keeps its old path, so the same
  // visitor can be used again once the entry is added.
  EXPECT_EQ(zorvanFailure([&] { node->doVisit(update); }),
            "While updating dependencies: Missing mapping for old path 'old/m.zvmesh'.");
  EXPECT_EQ(node->external_path, "old/m.zvmesh");
  update.pathMap.set(String("old/m.zvmesh"), String("new/m.zvmesh"));
  node->doVisit(update);
  EXPECT_EQ(node->external_path, "new/m.zvmesh");
}

// NO_UID marks a node without a UID; adding the offset to it would turn that mark into an ordinary
// number. A real UID is shifted: 1 + 100 = 101.
TEST_F(MeshNode, OffsetUIDsKeepsNoUID) {
  SceneNodeMesh node;
  NodeVisitor offset(VISIT_OFFSET_UIDS);
  offset.uidOffset = 100;
  node.doVisit(offset);
  EXPECT_EQ(node.getUID(), SceneNode::NO_UID);
  node.setUID(1);
  node.doVisit(offset);
  EXPECT_EQ(node.getUID(), 101u);
}

TEST_F(MeshNode, CloneAndEqualityAreUnfinished) {
  const Reference<SceneNodeMesh> a = meshNode(new Mesh());
  const Reference<SceneNodeMesh> b = meshNode(meshWithMaterials("x", "y"));
  // Default names are numbered and would differ, so they are made equal to leave the meshes as the
  // intended difference.
  b->setName(a->getName());

  // GetCapturedStdout ends the capture, so each check of the output needs a new CaptureStdout
  // before the call.
  testing::internal::CaptureStdout();
  EXPECT_TRUE(a->clone().isNull());
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "SceneNodeMesh::clone() not yet implemented");

  testing::internal::CaptureStdout();
  EXPECT_TRUE(a->doIsEqual(*b));  // the meshes differ
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "TODO: IMPLEMENT SceneNodeMesh::doIsEqual()\n");

  // Differing UIDs settle the result before the mesh part is reached, hence the empty output
  // below.
  b->setUID(9);
  testing::internal::CaptureStdout();
  EXPECT_FALSE(a->doIsEqual(*b));
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");

  EXPECT_FALSE(a->referencesNode(b.get()));
  EXPECT_TRUE(a->getDependencyUIDs().empty());
  EXPECT_EQ(a->getMaxLayerIndex(), 0u);
}

}  // namespace
}  // namespace Zorvan
