// A mesh's file written a run of elements at a time while the mesh is made: the bytes are those of the file written
// whole, the name that of the mesh's content, and a file that cannot be finished leaves nothing behind.
#include "sdk/scene/MeshFileWriter.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <functional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "tests/support/FailingCalls.h"
#include "tests/support/FileReading.h"
#include "tests/support/TemporaryFolder.h"

namespace Zorvan {
namespace {

namespace fs = std::filesystem;

// A grid of side x side quads (and, with triangles, each row's last one split in two), one uv pair a vertex.
Mesh gridMesh(uint32_t side, bool normals, bool triangles, uint32_t materials) {
  Mesh mesh;
  mesh.setMaxNumUVMappings(1);
  for (uint32_t m = 0; m < materials; ++m) mesh.addUsedMaterial(String("default") + String(std::to_string(m)));
  for (uint32_t y = 0; y <= side; ++y)
    for (uint32_t x = 0; x <= side; ++x) {
      const Vec3f position{float(x), float(y), float(x * y) * 0.25f};
      if (normals)
        mesh.addVertexWithNormal(position, Vec3f{0.5f, float(y), 1.0f});
      else
        mesh.addVertex(position);
      Vector<Vec2f> uvs;
      uvs.push_back(Vec2f{float(x) / float(side), float(y) / float(side)});
      mesh.addUVs(uvs);
    }
  for (uint32_t y = 0; y < side; ++y)
    for (uint32_t x = 0; x < side; ++x) {
      const uint32_t a = y * (side + 1) + x, b = a + 1, c = b + side + 1, d = a + side + 1;
      const uint32_t material = (x + y) % std::max(materials, 1u);
      if (triangles && x + 1 == side) {
        const uint32_t first[3] = {a, b, c}, second[3] = {a, c, d};
        mesh.addTriangle(first, first, material);
        mesh.addTriangle(second, second, material);
      } else {
        const uint32_t quad[4] = {a, b, c, d};
        mesh.addQuad(quad, quad, material);
      }
    }
  return mesh;
}

// Writes every element of the mesh's arrays in runs of at most `run` elements, the runs in a shuffled order.
void writeInRuns(MeshFileWriter& writer, const Mesh& mesh, uint64_t run, unsigned seed) {
  std::vector<std::function<void()>> runs;
  auto cut = [&](const auto& array) {
    for (uint64_t first = 0; first < array.size(); first += run)
      runs.push_back(
          [&writer, &array, first, run] { writer.write(array, first, std::min(run, array.size() - first)); });
  };
  cut(mesh.verts);
  cut(mesh.normals);
  cut(mesh.uv_pairs);
  cut(mesh.triangles);
  cut(mesh.quads);
  std::shuffle(runs.begin(), runs.end(), std::mt19937(seed));
  for (const auto& write : runs) write();
}

std::set<std::string> namesIn(const std::string& folder) {
  std::set<std::string> names;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename());
  return names;
}

ino_t inodeOf(const std::string& path) {
  struct stat status {};
  EXPECT_EQ(::stat(path.c_str(), &status), 0);
  return status.st_ino;
}

class MeshFileWriterTest : public ::testing::Test {
 protected:
  // The bytes the scene's own write gives the mesh.
  std::string wholeFile(const Mesh& mesh) {
    const std::string path = whole_ / "whole.zvmesh";
    Mesh::writeToFile(String(path), mesh);
    return testsupport::readFile(path);
  }

  testsupport::TemporaryFolder folder_{"zv-mesh-file-writer"};
  testsupport::TemporaryFolder whole_{"zv-mesh-file-whole"};
  const std::string meshes_ = folder_ / "scene_meshes";
};

TEST_F(MeshFileWriterTest, RunsWrittenInAnyOrderMakeTheFileOfTheWholeMesh) {
  struct {
    const char* what;
    Mesh mesh;
    uint64_t run;
  } cases[] = {
      {"no elements", Mesh(), 1},
      {"one quad, one element a run", gridMesh(1, false, false, 1), 1},
      {"normals and triangles, runs of 7", gridMesh(9, true, true, 2), 7},
      {"no normals, three materials, runs of 64", gridMesh(40, false, true, 3), 64},
      {"normals, each array in one run", gridMesh(40, true, false, 1), 1u << 20},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.what);
    Mesh& mesh = c.mesh;
    mesh.num_uv_mappings = 1;
    fs::remove_all(meshes_);
    MeshFileWriter writer(meshes_, mesh);
    ASSERT_TRUE(writer.isOpen());
    writeInRuns(writer, mesh, c.run, 5);
    ASSERT_TRUE(writer.finish(mesh));
    const std::string name = meshFileName(mesh);
    ASSERT_NE(mesh.writtenFileIn(meshes_), nullptr);
    EXPECT_EQ(*mesh.writtenFileIn(meshes_), name);
    EXPECT_EQ(mesh.writtenFileIn(folder_.path()), nullptr);
    EXPECT_EQ(namesIn(meshes_), std::set<std::string>{name});
    EXPECT_EQ(testsupport::readFile(meshes_ + "/" + name), wholeFile(mesh));
  }
}

// A file of this mesh may stand in the folder only under a name with its byte count: with one there, the writer
// leaves the mesh to the scene's write, which names a file up to date without writing it again. A changed mesh
// forgets its file.
TEST_F(MeshFileWriterTest, AFolderThatMayHoldTheMeshsFileAlreadyGetsNoNewOne) {
  Mesh mesh = gridMesh(6, true, true, 2);
  mesh.num_uv_mappings = 1;
  {
    MeshFileWriter writer(meshes_, mesh);
    writeInRuns(writer, mesh, 5, 9);
    ASSERT_TRUE(writer.finish(mesh));
  }
  const std::string name = meshFileName(mesh);
  const ino_t inode = inodeOf(meshes_ + "/" + name);
  const std::string count = std::to_string(mesh.getContentByteCount());
  for (const std::string& standing : {name, "mesh_1_" + count + ".zvmesh", "mesh_1_" + count + "_2.zvmesh"}) {
    SCOPED_TRACE(standing);
    if (standing != name) fs::rename(meshes_ + "/" + name, meshes_ + "/" + standing);
    MeshFileWriter again(meshes_, mesh);
    EXPECT_FALSE(again.isOpen());
    EXPECT_EQ(namesIn(meshes_), std::set<std::string>{standing});
    EXPECT_EQ(inodeOf(meshes_ + "/" + standing), inode);
    fs::rename(meshes_ + "/" + standing, meshes_ + "/" + name);
  }
  // Other sizes are no such file.
  fs::rename(meshes_ + "/" + name, meshes_ + "/mesh_1_1" + count + ".zvmesh");
  EXPECT_TRUE(MeshFileWriter(meshes_, mesh).isOpen());

  mesh.addVertex(Vec3f{});
  EXPECT_EQ(mesh.writtenFileIn(meshes_), nullptr);
}

// Nothing is left in the folder by a writer that is not finished, misses an element, or whose close or rename fails;
// a folder that cannot be made gives a writer with no file.
TEST_F(MeshFileWriterTest, AFileThatCannotBeFinishedLeavesNothingBehind) {
  Mesh mesh = gridMesh(3, true, false, 1);
  mesh.num_uv_mappings = 1;
  fs::create_directories(meshes_);
  {
    MeshFileWriter dropped(meshes_, mesh);
    writeInRuns(dropped, mesh, 4, 1);
  }
  EXPECT_TRUE(namesIn(meshes_).empty());
  {
    MeshFileWriter missing(meshes_, mesh);
    missing.write(mesh.verts, 0, mesh.verts.size());
    missing.write(mesh.normals, 0, mesh.normals.size());
    missing.write(mesh.uv_pairs, 0, mesh.uv_pairs.size());
    missing.write(mesh.quads, 1, mesh.quads.size() - 1);
    EXPECT_FALSE(missing.finish(mesh));
  }
  for (const testsupport::FailingCall call : {testsupport::FailingCall::Close, testsupport::FailingCall::Rename}) {
    const testsupport::ScopedFailingCall failing(call, meshes_, EIO);
    MeshFileWriter writer(meshes_, mesh);
    writeInRuns(writer, mesh, 4, 1);
    EXPECT_FALSE(writer.finish(mesh));
    EXPECT_GE(failing.failed(), 1);
  }
  EXPECT_TRUE(namesIn(meshes_).empty());
  EXPECT_EQ(mesh.writtenFileIn(meshes_), nullptr);
  // Another file put at the name while the mesh was written stays as it is.
  {
    MeshFileWriter writer(meshes_, mesh);
    writeInRuns(writer, mesh, 4, 1);
    folder_.write("scene_meshes/" + meshFileName(mesh), "another file");
    EXPECT_FALSE(writer.finish(mesh));
  }
  EXPECT_EQ(namesIn(meshes_), std::set<std::string>{meshFileName(mesh)});
  EXPECT_EQ(testsupport::readFile(meshes_ + "/" + meshFileName(mesh)), "another file");

  folder_.write("a file", "");
  MeshFileWriter refused(folder_ / "a file/scene_meshes", mesh);
  EXPECT_FALSE(refused.isOpen());
  EXPECT_FALSE(refused.finish(mesh));
}

}  // namespace
}  // namespace Zorvan
