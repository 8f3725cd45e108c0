// A mesh file written in pieces: the bytes equal those of the whole-mesh writer for every layout and every order
// of pieces, the file is named after its content as a mesh node names it, and a failure leaves nothing behind.
#include "sdk/scene/MeshFileWriter.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <span>
#include <string>
#include <thread>
#include <type_traits>
#include <vector>

#include "sdk/scene/ZorvanException.h"
#include "tests/sdk/scene_test_support.h"
#include "tests/support/FailingCalls.h"
#include "tests/support/FileReading.h"
#include "tests/support/ScopedFileSizeLimit.h"
#include "tests/support/TemporaryFolder.h"

namespace Zorvan {
namespace {

namespace fs = std::filesystem;
using testsupport::messageOf;

// A grid of side x side quads (the last cell a triangle pair), with mappings uv sets and normals where asked.
Mesh gridMesh(uint32_t side, uint32_t mappings, bool withNormals) {
  Mesh mesh;
  mesh.setMaxNumUVMappings(mappings);
  mesh.addUsedMaterial(String("grid"));
  mesh.addUsedMaterial(String("edge"));
  for (uint32_t y = 0; y <= side; ++y)
    for (uint32_t x = 0; x <= side; ++x) {
      const Vec3f p{float(x), float(y), 0.5f * float(x * y)};
      withNormals ? mesh.addVertexWithNormal(p, Vec3f{0, float(x), 1}) : mesh.addVertex(p);
      Vector<Vec2f> uvs;
      for (uint32_t m = 0; m < mappings; ++m) uvs.push_back(Vec2f{float(x) / side, float(m + y)});
      mesh.addUVs(uvs);
    }
  for (uint32_t y = 0; y < side; ++y)
    for (uint32_t x = 0; x < side; ++x) {
      const uint32_t a = y * (side + 1) + x;
      const uint32_t corners[4] = {a, a + 1, a + side + 2, a + side + 1};
      if (x + 1 == side && y + 1 == side) {
        const uint32_t first[3] = {corners[0], corners[1], corners[2]},
                       second[3] = {corners[0], corners[2], corners[3]};
        mesh.addTriangle(first, first, 1);
        mesh.addTriangle(second, second, 1);
      } else {
        mesh.addQuad(corners, corners, x == 0 ? 1 : 0);
      }
    }
  mesh.endOfModel();
  return mesh;
}

Mesh oneTriangleMesh() {
  Mesh mesh;
  mesh.addUsedMaterial(String("Default"));
  const Vec3f corners[3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
  for (const Vec3f& corner : corners) mesh.addVertex(corner);
  const uint32_t v[3] = {0, 1, 2};
  mesh.addTriangle(v, v, 0);
  mesh.endOfModel();
  return mesh;
}

// One piece of a list: which list, its first element and how many.
struct Piece {
  int list;
  uint64_t first;
  uint64_t count;
};

// The mesh's lists cut into pieces of at most pieceElements elements, the order mixed: every second piece first,
// then the others backwards.
std::vector<Piece> piecesOf(const Mesh& mesh, uint64_t pieceElements) {
  const uint64_t counts[] = {mesh.verts.size(), mesh.normals.size(), mesh.uv_pairs.size(), mesh.triangles.size(),
                             mesh.quads.size()};
  std::vector<Piece> pieces;
  for (int list = 0; list < 5; ++list)
    for (uint64_t first = 0; first < counts[list]; first += pieceElements)
      pieces.push_back({list, first, std::min(pieceElements, counts[list] - first)});
  std::vector<Piece> mixed;
  for (size_t i = 0; i < pieces.size(); i += 2) mixed.push_back(pieces[i]);
  for (size_t i = pieces.size(); i-- > 0;)
    if (i % 2 == 1) mixed.push_back(pieces[i]);
  return mixed;
}

// The piece written from the mesh's own array, or from a copy the writer takes over.
bool writePiece(MeshFileWriter& writer, const Mesh& mesh, const Piece& piece, bool handedOver) {
  auto part = [&](const auto& array, auto&& write) {
    using T = std::remove_cvref_t<decltype(array[0])>;
    const T* from = array.data() + piece.first;
    if (!handedOver) return write(std::span<const T>(from, piece.count));
    MeshFileWriter::Owned<T> copy{std::make_unique<T[]>(piece.count), piece.count};
    std::copy_n(from, piece.count, copy.values.get());
    return write(std::move(copy));
  };
  const uint64_t first = piece.first;
  switch (piece.list) {
    case 0:
      return part(mesh.verts, [&](auto values) { return writer.writeVertices(first, std::move(values)); });
    case 1:
      return part(mesh.normals, [&](auto values) { return writer.writeNormals(first, std::move(values)); });
    case 2:
      return part(mesh.uv_pairs, [&](auto values) { return writer.writeUvPairs(first, std::move(values)); });
    case 3:
      return part(mesh.triangles, [&](auto values) { return writer.writeTriangles(first, std::move(values)); });
    default:
      return part(mesh.quads, [&](auto values) { return writer.writeQuads(first, std::move(values)); });
  }
}

// Writes the pieces on threads threads, each taking every threads-th piece.
void writePieces(MeshFileWriter& writer, const Mesh& mesh, const std::vector<Piece>& pieces, int threads,
                 bool handedOver = false) {
  std::vector<std::thread> workers;
  for (int t = 0; t < threads; ++t)
    workers.emplace_back([&, t] {
      for (size_t i = size_t(t); i < pieces.size(); i += size_t(threads))
        writePiece(writer, mesh, pieces[i], handedOver);
    });
  for (std::thread& worker : workers) worker.join();
}

std::string contentName(const Mesh& mesh) {
  uint64_t bytes = 0;
  const uint32_t crc = mesh.computeChecksum(bytes);
  return Mesh::contentFileName(crc, bytes);
}

class MeshFileWriterTest : public ::testing::Test {
 protected:
  std::set<std::string> entries() const {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir_)) names.insert(entry.path().filename().string());
    return names;
  }
  std::string written(const std::string& name) const { return testsupport::readFile(folder_ / name); }
  // The file the whole-mesh writer writes for mesh, read back and removed again.
  std::string wholeFile(const Mesh& mesh) const {
    testsupport::TemporaryFolder other("zv-mesh-whole");
    Mesh::writeToFile(String(other / "m.zvmesh"), mesh);
    return testsupport::readFile(other / "m.zvmesh");
  }
  std::string writeWhole(const Mesh& mesh, uint64_t pieceElements = 1000, int threads = 1, bool handedOver = false) {
    MeshFileWriter writer(String(dir_), mesh.fileLayout());
    writePieces(writer, mesh, piecesOf(mesh, pieceElements), threads, handedOver);
    return writer.finish();
  }

  testsupport::TemporaryFolder folder_{"zv-mesh-writer"};
  const std::string dir_ = folder_.path();
};

TEST_F(MeshFileWriterTest, PiecesInAnyOrderWriteTheWholeMeshsBytes) {
  Mesh twoMappingsLayoutOne = gridMesh(3, 2, true);
  twoMappingsLayoutOne.uv_layout = 1;
  const struct Case {
    const char* what;
    Mesh mesh;
    uint64_t pieceElements;
    int threads;
    bool handedOver;
  } cases[] = {
      {"empty", Mesh(), 1, 1, false},
      {"one triangle, no uvs, one piece a list", oneTriangleMesh(), 1000, 1, false},
      {"uvs, no normals, one element a piece", gridMesh(2, 1, false), 1, 1, false},
      {"normals, no uvs, pieces of 7", gridMesh(6, 0, true), 7, 1, false},
      {"two mappings, uv layout 1, normals, pieces of 5 on four threads", twoMappingsLayoutOne, 5, 4, false},
      {"a larger grid in pieces of 64 on three threads", gridMesh(40, 1, true), 64, 3, false},
      {"a larger grid in pieces of 16 handed over on four threads", gridMesh(40, 2, true), 16, 4, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string name = writeWhole(c.mesh, c.pieceElements, c.threads, c.handedOver);
    EXPECT_EQ(name, contentName(c.mesh));
    EXPECT_TRUE(written(name) == wholeFile(c.mesh));
    EXPECT_TRUE(c.mesh.isStoredIn(String(folder_ / name)));
    fs::remove(folder_ / name);
  }
}

// Only the concatenation of the material names enters the checksum, so these two contents share a name.
TEST_F(MeshFileWriterTest, AContentWhoseNameIsTakenTakesTheFirstFreeSuffixAndAnEqualOneIsNamedAsItIs) {
  Mesh first = oneTriangleMesh(), second = oneTriangleMesh(), third = oneTriangleMesh();
  first.used_materials[0] = String("ab");
  first.used_materials.push_back(String("c"));
  second.used_materials[0] = String("a");
  second.used_materials.push_back(String("bc"));
  third.used_materials[0] = String("abc");
  third.used_materials.push_back(String(""));
  const std::string base = contentName(first);
  ASSERT_EQ(contentName(second), base);
  const std::string stem = base.substr(0, base.size() - 7);

  EXPECT_EQ(writeWhole(first), base);
  EXPECT_EQ(writeWhole(second), stem + "_2.zvmesh");
  EXPECT_EQ(writeWhole(third), stem + "_3.zvmesh");
  struct stat before {};
  ASSERT_EQ(::stat((folder_ / base).c_str(), &before), 0);
  // Written again, each finds its own file and leaves it as it is.
  EXPECT_EQ(writeWhole(second), stem + "_2.zvmesh");
  EXPECT_EQ(writeWhole(first), base);
  struct stat after {};
  ASSERT_EQ(::stat((folder_ / base).c_str(), &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino);

  EXPECT_EQ(entries(), (std::set<std::string>{base, stem + "_2.zvmesh", stem + "_3.zvmesh"}));
  EXPECT_TRUE(written(base) == wholeFile(first));
  EXPECT_TRUE(written(stem + "_2.zvmesh") == wholeFile(second));
  // A new file has a new file's usual mode, as the whole-mesh writer gives it.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  EXPECT_EQ(after.st_mode & 0777, 0666 & ~mask);
}

// Whatever fails, the folder holds afterwards what it held before: no temporary file, no half-written mesh file.
TEST_F(MeshFileWriterTest, AFailureLeavesNothingBehind) {
  const Mesh mesh = gridMesh(4, 1, true);
  const std::string taken = folder_.write("other.zvmesh", "another file");
  const std::string fileName = dir_ + "/" + contentName(mesh);
  const std::string writing = "Error while writing a mesh file in '" + dir_ + "': ";
  const std::vector<Piece> pieces = piecesOf(mesh, 3);
  std::vector<Piece> gap(pieces.begin() + 1, pieces.end());
  std::vector<Piece> overlap = pieces;
  overlap.push_back({0, 1, 2});

  const struct Case {
    const char* what;
    bool missingFolder;
    std::function<void(const std::function<void()>&)> around;
    std::vector<Piece> pieces;
    std::string failure;
  } cases[] = {
      {"a missing folder", true, nullptr, pieces,
       "Failed to make a mesh file in '" + dir_ +
           "/missing': "
           "No such file or directory."},
      {"a file too large for its header", false,
       [](const std::function<void()>& run) {
         const testsupport::ScopedFileSizeLimit limit(20);
         run();
       },
       pieces, writing + "File too large."},
      {"a write cut short in the lists", false,
       [](const std::function<void()>& run) {
         const testsupport::ScopedFileSizeLimit limit(300);
         run();
       },
       pieces, writing + "File too large."},
      {"a close that fails", false,
       [this](const std::function<void()>& run) {
         const testsupport::ScopedFailingCall failing(testsupport::FailingCall::Close, dir_, EIO);
         run();
       },
       pieces, writing + "Input/output error."},
      {"a rename that fails", false,
       [this](const std::function<void()>& run) {
         const testsupport::ScopedFailingCall failing(testsupport::FailingCall::Rename, dir_, EIO);
         run();
       },
       pieces, "Failed to put the written file in place as '" + fileName + "': Input/output error."},
      {"a piece left out", false, nullptr, gap,
       "The pieces written to a mesh file in '" + dir_ + "' leave a gap or overlap."},
      {"a piece written twice", false, nullptr, overlap,
       "The pieces written to a mesh file in '" + dir_ + "' leave a gap or overlap."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const String folder(c.missingFolder ? dir_ + "/missing" : dir_);
    std::string failure;
    auto run = [&] {
      failure = messageOf([&] {
        MeshFileWriter writer(folder, mesh.fileLayout());
        writePieces(writer, mesh, c.pieces, 2);
        writer.finish();
      });
    };
    c.around ? c.around(run) : run();
    EXPECT_EQ(failure, c.failure);
    EXPECT_EQ(entries(), std::set<std::string>{"other.zvmesh"});
  }
  EXPECT_EQ(testsupport::readFile(taken), "another file");
}

TEST_F(MeshFileWriterTest, ARefusedLayoutOrAWriterThatGoesUnfinishedMakesNoFile) {
  Mesh longName;
  longName.addUsedMaterial(String(std::string(1025, 'x')));
  EXPECT_EQ(messageOf([&] { MeshFileWriter writer(String(dir_), longName.fileLayout()); }), "String too long.");
  Mesh::FileLayout uneven = gridMesh(1, 2, false).fileLayout();
  uneven.uv_pairs -= 1;
  EXPECT_EQ(messageOf([&] { MeshFileWriter writer(String(dir_), uneven); }),
            "Mesh uv_pairs.size() must be a multiple of mesh.num_uv_mappings");
  {
    const Mesh mesh = gridMesh(2, 1, false);
    MeshFileWriter writer(String(dir_), mesh.fileLayout());
    writePieces(writer, mesh, piecesOf(mesh, 4), 1);
  }
  EXPECT_TRUE(entries().empty());
}

// A mesh folder another user made beforehand in a shared sticky folder (as /tmp) is not written into.
TEST_F(MeshFileWriterTest, AMeshFolderOfAnotherUserInASharedStickyFolderIsRefused) {
  if (::geteuid() != 0) GTEST_SKIP() << "giving a folder to another user needs a privileged process";
  const fs::path shared = fs::canonical(dir_) / "shared";
  fs::create_directories(shared / "s_meshes");
  ASSERT_EQ(::chmod(shared.c_str(), 01777), 0);
  ASSERT_EQ(::chown((shared / "s_meshes").c_str(), 12345, 12345), 0);
  const std::string folder = (shared / "s_meshes").string();
  EXPECT_EQ(messageOf([&] { MeshFileWriter writer(String(folder), Mesh().fileLayout()); }),
            "The mesh folder '" + folder + "' is not written into: '" + folder +
                "' is a folder of another user in a shared sticky folder.");
  EXPECT_TRUE(fs::is_empty(shared / "s_meshes"));
}

}  // namespace
}  // namespace Zorvan
