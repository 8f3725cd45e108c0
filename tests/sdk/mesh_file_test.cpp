// The binary mesh file: the exact bytes the writer produces, round trips, the older versions, and files that
// must be refused without trusting their counts or indices.
#include "sdk/scene/Mesh.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "sdk/scene/ZorvanException.h"
#include "tests/sdk/scene_test_support.h"
#include "tests/support/TemporaryFolder.h"
#include "tests/support/FailingCalls.h"
#include "tests/support/FailingReads.h"
#include "tests/support/FailureText.h"
#include "tests/support/FileReading.h"
#include "tests/support/ScopedFileStep.h"
#include "tests/support/NonRegularFiles.h"

namespace Zorvan {
namespace {

using namespace testsupport;

using Bytes = std::vector<unsigned char>;

// Builds file images word by word, as they are laid out by hand below.
struct ByteWriter {
  Bytes bytes;
  ByteWriter& u32(uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<unsigned char>(v >> (8 * i)));
    return *this;
  }
  ByteWriter& f32(float f) {
    uint32_t v;
    std::memcpy(&v, &f, 4);
    return u32(v);
  }
  ByteWriter& str(const std::string& s) {
    u32(static_cast<uint32_t>(s.size()));
    bytes.insert(bytes.end(), s.begin(), s.end());
    return *this;
  }
};

class MeshFile : public ::testing::Test {
 protected:
  std::string path(const std::string& name) const { return dir_ + "/" + name; }

  void writeBytes(const std::string& name, const Bytes& bytes) const {
    folder_.write(name, std::string(bytes.begin(), bytes.end()));
  }

  Bytes readBytes(const std::string& name) const {
    const std::string bytes = testsupport::readFile(path(name));
    return Bytes(bytes.begin(), bytes.end());
  }

  // The message of the ZorvanException that reading the bytes throws.
  std::string readFailure(const Bytes& bytes) {
    writeBytes("bad.zvmesh", bytes);
    Mesh mesh;
    return testsupport::failureText<ZorvanException>([&] { Mesh::readFromFile(String(path("bad.zvmesh")), mesh); });
  }

  testsupport::TemporaryFolder folder_{"zv-mesh-file"};
  const std::string dir_ = folder_.path();
};

Mesh oneTriangleMesh() {
  Mesh mesh;
  mesh.setMaxNumUVMappings(1);
  mesh.addUsedMaterial(String("Default"));
  const Vec3f corners[3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
  for (const Vec3f& corner : corners) {
    mesh.addVertex(corner);
    Vector<Vec2f> uvs;
    uvs.push_back(Vec2f{corner.x, corner.y});
    mesh.addUVs(uvs);
  }
  const uint32_t v[3] = {0, 1, 2};
  mesh.addTriangle(v, v, 0);
  return mesh;
}

// The one-triangle mesh's file, laid out by hand: 143 bytes.
Bytes oneTriangleFile(uint32_t version) {
  ByteWriter w;
  w.u32(5456751).u32(version).u32(1);                                       // magic, version, one uv mapping
  w.u32(1).str("Default");                                                  // used materials
  w.u32(0);                                                                 // reserved table
  w.u32(3).f32(0).f32(0).f32(0).f32(1).f32(0).f32(0).f32(0).f32(1).f32(0);  // vertices
  w.u32(0);                                                                 // normals
  if (version == 3) w.u32(0);                                               // uv_layout
  w.u32(3).f32(0).f32(0).f32(1).f32(0).f32(0).f32(1);                       // uv pairs
  w.u32(1).u32(0).u32(1).u32(2).u32(0).u32(1).u32(2).u32(0);                // one triangle
  if (version >= 2) w.u32(0);                                               // quads
  return w.bytes;
}

// Header of a version 3 file without materials or reserved records, up to the vertex count.
ByteWriter header(uint32_t mappings = 0) {
  ByteWriter w;
  w.u32(5456751).u32(3).u32(mappings).u32(0).u32(0);
  return w;
}

TEST_F(MeshFile, EmptyMeshIsFortyFourBytes) {
  Mesh::writeToFile(String(path("empty.zvmesh")), Mesh());
  const Bytes expected = {
      0x6F, 0x43, 0x53, 0x00,  // magic "oCS\0"
      0x03, 0x00, 0x00, 0x00,  // version 3
      0x00, 0x00, 0x00, 0x00,  // uv mappings
      0x00, 0x00, 0x00, 0x00,  // used materials
      0x00, 0x00, 0x00, 0x00,  // reserved table
      0x00, 0x00, 0x00, 0x00,  // vertices
      0x00, 0x00, 0x00, 0x00,  // normals
      0x00, 0x00, 0x00, 0x00,  // uv_layout
      0x00, 0x00, 0x00, 0x00,  // uv pairs
      0x00, 0x00, 0x00, 0x00,  // triangles
      0x00, 0x00, 0x00, 0x00,  // quads
  };
  EXPECT_EQ(readBytes("empty.zvmesh"), expected);

  Mesh back;
  Mesh::readFromFile(String(path("empty.zvmesh")), back);
  EXPECT_TRUE(back.hasSameFileContent(Mesh()));
  EXPECT_EQ(back.num_materials_referenced, 1u);
}

TEST_F(MeshFile, OneTriangleMeshFile) {
  const Mesh mesh = oneTriangleMesh();
  Mesh::writeToFile(String(path("one.zvmesh")), mesh);
  const Bytes bytes = readBytes("one.zvmesh");
  EXPECT_EQ(bytes.size(), 143u);
  EXPECT_EQ(bytes, oneTriangleFile(3));
  EXPECT_EQ(mesh.getFileSize(), 143u);
  EXPECT_TRUE(mesh.isStoredIn(String(path("one.zvmesh"))));
  EXPECT_FALSE(Mesh().isStoredIn(String(path("one.zvmesh"))));
}

TEST_F(MeshFile, RoundTripKeepsEveryArray) {
  Mesh mesh;
  mesh.setMaxNumUVMappings(2);
  mesh.addUsedMaterial(String("a"));
  mesh.addUsedMaterial(String(std::string(1024, 'm')));  // the longest name the format takes
  const Vec3f corners[4] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, -2.5f}};
  for (const Vec3f& corner : corners) {
    mesh.addVertexWithNormal(corner, Vec3f{0, 1, 1});
    Vector<Vec2f> uvs;
    uvs.push_back(Vec2f{corner.x, corner.y});
    uvs.push_back(Vec2f{-corner.y, 0.25f});
    mesh.addUVs(uvs);
  }
  const uint32_t v[4] = {0, 1, 2, 3};
  const uint32_t uv[4] = {3, 2, 1, 0};
  mesh.addTriangle(v, uv, 1);
  mesh.addQuad(v, uv, 4);
  mesh.uv_layout = 1;

  Mesh::writeToFile(String(path("full.zvmesh")), mesh);
  Mesh back;
  Mesh::readFromFile(String(path("full.zvmesh")), back);
  EXPECT_TRUE(back.hasSameFileContent(mesh));
  EXPECT_EQ(back.used_materials[1].size(), 1024u);
  EXPECT_EQ(back.uv_layout, 1u);
  EXPECT_EQ(back.num_materials_referenced, 5u);
  EXPECT_EQ(back.aabb.min, (Vec3f{0, 0, -2.5f}));
  EXPECT_EQ(back.aabb.max, (Vec3f{1, 1, 0}));
}

TEST_F(MeshFile, HandMadeVersionOneAndTwoFilesRead) {
  const std::string data = ZV_TEST_DATA_DIR "/mesh/";

  Mesh one;
  one.quads.push_back(Mesh::Quad{});  // a version 1 file leaves the quads as they were
  Mesh::readFromFile(String(data + "one_triangle_v1.zvmesh"), one);
  EXPECT_EQ(one.uv_layout, 0u);
  EXPECT_EQ(one.quads.size(), 1u);
  one.quads.clear();
  EXPECT_TRUE(one.hasSameFileContent(oneTriangleMesh()));

  Mesh two;
  Mesh::readFromFile(String(data + "one_quad_v2.zvmesh"), two);
  EXPECT_EQ(two.num_uv_mappings, 0u);
  EXPECT_TRUE(two.used_materials.empty());
  ASSERT_EQ(two.verts.size(), 4u);
  ASSERT_EQ(two.normals.size(), 4u);
  EXPECT_EQ(two.normals[3], (Vec3f{0, 0, 1}));
  EXPECT_TRUE(two.triangles.empty());
  ASSERT_EQ(two.quads.size(), 1u);
  EXPECT_EQ(two.quads[0].vertex_indices[3], 3u);
  EXPECT_EQ(two.quads[0].material_index, 2u);
  EXPECT_EQ(two.num_materials_referenced, 3u);
  EXPECT_EQ(two.bounding_radius, std::sqrt(2.0f));
}

TEST_F(MeshFile, VersionsOneAndTwoOfTheSameMesh) {
  for (uint32_t version : {1u, 2u}) {
    writeBytes("old.zvmesh", oneTriangleFile(version));
    Mesh mesh;
    Mesh::readFromFile(String(path("old.zvmesh")), mesh);
    EXPECT_TRUE(mesh.hasSameFileContent(oneTriangleMesh())) << "version " << version;
  }
}

TEST_F(MeshFile, BytesAfterTheLastSectionAreNotRead) {
  Bytes bytes = oneTriangleFile(3);
  bytes.push_back(0xFF);
  writeBytes("trailing.zvmesh", bytes);
  Mesh mesh;
  Mesh::readFromFile(String(path("trailing.zvmesh")), mesh);
  EXPECT_TRUE(mesh.hasSameFileContent(oneTriangleMesh()));
}

TEST_F(MeshFile, HostileFilesAreRefused) {
  const Bytes good = oneTriangleFile(3);
  auto truncated = [&](size_t size) { return Bytes(good.begin(), good.begin() + static_cast<long>(size)); };
  auto patched = [&](size_t offset, uint32_t value) {
    Bytes bytes = good;
    for (int i = 0; i < 4; ++i) bytes[offset + i] = static_cast<unsigned char>(value >> (8 * i));
    return bytes;
  };
  // Offsets in the one-triangle file: 0 magic, 4 version, 12 material count, 16 material name length,
  // 27 reserved count, 31 vertex count, 71 normal count, 75 uv_layout, 79 uv pair count, 107 triangle count,
  // 111 first vertex index, 123 first uv index, 135 material index, 139 quad count.
  struct Case {
    const char* what;
    Bytes bytes;
    const char* message;
  };
  const Case cases[] = {
      {"empty file", Bytes{}, "Read failed."},
      {"inside the magic", truncated(3), "Read failed."},
      {"inside the vertices", truncated(50), "Read failed."},
      {"before the quads", truncated(139), "Read failed."},
      {"bad magic", patched(0, 5456752), "Invalid magic number."},
      {"version 0", patched(4, 0), "Unsupported format version."},
      {"version 4", patched(4, 4), "Unsupported format version."},
      {"uv_layout 2", patched(75, 2), "Invalid uv_layout value 2"},
      {"name of 1025 bytes", patched(16, 1025), "String too long."},
      {"name longer than the file", patched(16, 1000), "Read failed."},
      {"count above the limit", patched(31, 0x80000000u), "Vector too long."},
      {"vertex count larger than the file", patched(31, 0x7FFFFFFFu), "Read failed."},
      {"uv pair count larger than the file", patched(79, 0x10000000u), "Read failed."},
      {"material count larger than the file", patched(12, 0x7FFFFFFFu), "Read failed."},
      {"reserved count larger than the file", patched(27, 0x20000000u), "Read failed."},
      {"quad count larger than the file", patched(139, 1), "Read failed."},
      {"vertex index", patched(111, 3), "Triangle vertex index is out of bounds. (vertex index=3)"},
      {"uv index", patched(123, 3), "Triangle uv index is out of bounds. (uv index=3)"},
      {"material index", patched(135, 0xFFFFFFFFu),
       "Triangle material index is out of bounds. (material index=4294967295)"},
      // Bit patterns of +infinity and a quiet NaN: such a mesh has no finite bounds.
      {"infinite vertex", patched(47, 0x7F800000u), "Number out of range in vertex 1."},
      {"NaN uv", patched(99, 0x7FC00000u), "Number out of range in uv pair 2."},
  };
  for (const Case& c : cases) EXPECT_EQ(readFailure(c.bytes), c.message) << c.what;
}

TEST_F(MeshFile, ArrayFaultsOfAFileAreRefused) {
  // A 44-byte file that claims 2147483647 vertices must fail before anything is allocated for them.
  EXPECT_EQ(readFailure(header().u32(0x7FFFFFFF).u32(0).u32(0).u32(0).u32(0).u32(0).bytes), "Read failed.");

  // One vertex, two normals.
  ByteWriter normals = header();
  normals.u32(1).f32(0).f32(0).f32(0).u32(2).f32(0).f32(0).f32(1).f32(0).f32(0).f32(1);
  normals.u32(0).u32(0).u32(0).u32(0);
  EXPECT_EQ(readFailure(normals.bytes), "Must be zero normals, or normals.size() must equal verts.size()");

  // Two mappings, three uv pairs.
  ByteWriter uvs = header(2);
  uvs.u32(0).u32(0).u32(0).u32(3).f32(0).f32(0).f32(0).f32(0).f32(0).f32(0).u32(0).u32(0);
  EXPECT_EQ(readFailure(uvs.bytes), "Mesh uv_pairs.size() must be a multiple of mesh.num_uv_mappings");

  // One vertex whose normal's z is -infinity.
  ByteWriter infinite = header();
  infinite.u32(1).f32(0).f32(0).f32(0).u32(1).f32(0).f32(0).f32(-INFINITY);
  infinite.u32(0).u32(0).u32(0).u32(0);
  EXPECT_EQ(readFailure(infinite.bytes), "Number out of range in normal 0.");

  // Four vertices and a quad whose last corner is vertex 4.
  ByteWriter quad = header();
  quad.u32(4);
  for (int i = 0; i < 12; ++i) quad.f32(static_cast<float>(i));
  quad.u32(0).u32(0).u32(0).u32(0);
  quad.u32(1).u32(0).u32(1).u32(2).u32(4).u32(0).u32(0).u32(0).u32(0).u32(0);
  EXPECT_EQ(readFailure(quad.bytes), "Quad vertex index is out of bounds. (vertex index=4)");
}

TEST_F(MeshFile, OpenFailuresNameThePath) {
  Mesh mesh;
  const std::string missing = path("missing.zvmesh");
  EXPECT_EQ(messageOf([&] { Mesh::readFromFile(String(missing), mesh); }),
            "Failed to open file '" + missing + "' for reading: No such file or directory.");
  EXPECT_EQ(messageOf([&] { Mesh::readFromFile(String(dir_), mesh); }),
            "Failed to open file '" + dir_ + "' for reading: it is a folder, not a regular file.");
  // A FIFO without a writer would block the open for good.
  const std::string fifo = path("fifo.zvmesh");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_EQ(messageOf([&] { Mesh::readFromFile(String(fifo), mesh); }),
            "Failed to open file '" + fifo + "' for reading: it is a FIFO, not a regular file.");
  EXPECT_FALSE(mesh.isStoredIn(String(fifo)));

  const std::string noFolder = path("no/such/folder.zvmesh");
  EXPECT_EQ(messageOf([&] { Mesh::writeToFile(String(noFolder), mesh); }),
            "Failed to open file '" + noFolder + "' for writing: No such file or directory.");
  EXPECT_EQ(messageOf([&] { Mesh::writeToFile(String(dir_), mesh); }),
            "Failed to open file '" + dir_ + "' for writing: it is a folder, not a regular file.");
  // Nothing but a regular file is replaced; the FIFO made above stays too.
  for (const NonRegularKind& kind : nonRegularKinds()) {
    SCOPED_TRACE(kind.name);
    const std::string target = path(std::string(kind.name) + ".zvmesh");
    makeNonRegular(target, kind.kind);
    const std::string before = kindAt(target);
    const std::string message = messageOf([&] { Mesh::writeToFile(String(target), mesh); });
    EXPECT_THAT(message, testing::StartsWith("Failed to open file '" + target + "' for writing: "));
    EXPECT_THAT(message, testing::EndsWith(", not a regular file."));
    EXPECT_EQ(kindAt(target), before);
  }
  EXPECT_EQ(messageOf([&] { Mesh::writeToFile(String(fifo), mesh); }),
            "Failed to open file '" + fifo + "' for writing: it is a FIFO, not a regular file.");
  EXPECT_EQ(kindAt(fifo), "FIFO");
}

// A FIFO put in the file's place just as the reader opens it is never opened: the reader reads the file it looked
// at, and never waits for a writer.
TEST_F(MeshFile, AFifoSwappedInAsTheFileIsOpenedIsNotRead) {
  const std::string file = path("swapped.zvmesh");
  const Mesh written = oneTriangleMesh();
  Mesh::writeToFile(String(file), written);
  {
    const testsupport::FifoSwappedInOnOpen swap(file);
    Mesh mesh;
    Mesh::readFromFile(String(file), mesh);
    EXPECT_TRUE(swap.swapped());
    EXPECT_EQ(mesh.verts.size(), written.verts.size());
    EXPECT_EQ(kindAt(file), "FIFO");
  }
  const testsupport::FifoSwappedInOnOpen swap(file + "-2");
  Mesh::writeToFile(String(file + "-2"), written);
  EXPECT_TRUE(written.isStoredIn(String(file + "-2")));
  EXPECT_TRUE(swap.swapped());
}

// A read or write the system fails says so, with the system's reason: a read of a disk that fails is no file cut
// short, a rename that fails no file that could not be opened, and a close that fails (the content may be cut) puts
// nothing in place.
TEST_F(MeshFile, FailedSystemCallsGiveTheSystemsReason) {
  const std::string file = path("m.zvmesh");
  Mesh::writeToFile(String(file), oneTriangleMesh());
  {
    const testsupport::ScopedFileStep failingDisk([&](FileSteps::Step step, const std::string& opened) {
      if (step == FileSteps::Step::AfterOpeningForReading && opened == file) testsupport::makeReadsFail(file);
    });
    Mesh mesh;
    EXPECT_EQ(messageOf([&] { Mesh::readFromFile(String(file), mesh); }),
              "Error while reading from '" + file + "': Input/output error.");
  }

  const struct {
    testsupport::FailingCall call;
    std::string failure;
  } cases[] = {
      {testsupport::FailingCall::Rename, "Failed to put the written file in place as '" + file + "': "},
      {testsupport::FailingCall::Close, "Error while writing to '" + file + "': "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.failure);
    const testsupport::ScopedFailingCall failing(c.call, dir_, EIO);
    EXPECT_EQ(messageOf([&] { Mesh::writeToFile(String(file), Mesh()); }), c.failure + "Input/output error.");
  }
  EXPECT_EQ(readBytes("m.zvmesh"), oneTriangleFile(3));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_), std::filesystem::directory_iterator()), 1);
}

TEST_F(MeshFile, RefusedMeshLeavesAnExistingFileIntact) {
  Mesh::writeToFile(String(path("kept.zvmesh")), oneTriangleMesh());

  Mesh normals;
  normals.addVertex(Vec3f{});
  normals.addVertexWithNormal(Vec3f{}, Vec3f{0, 0, 1});
  EXPECT_EQ(messageOf([&] { Mesh::writeToFile(String(path("kept.zvmesh")), normals); }),
            "Must be zero normals, or normals.size() must equal verts.size()");

  Mesh longName;
  longName.addUsedMaterial(String(std::string(1025, 'x')));
  EXPECT_EQ(messageOf([&] { Mesh::writeToFile(String(path("kept.zvmesh")), longName); }), "String too long.");

  EXPECT_EQ(readBytes("kept.zvmesh"), oneTriangleFile(3));
  // Nothing else was left in the folder.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_), std::filesystem::directory_iterator()), 1);
}

TEST_F(MeshFile, RewriteReplacesTheFile) {
  Mesh::writeToFile(String(path("m.zvmesh")), oneTriangleMesh());
  Mesh::writeToFile(String(path("m.zvmesh")), Mesh());
  EXPECT_EQ(readBytes("m.zvmesh").size(), 44u);
}

}  // namespace
}  // namespace Zorvan
