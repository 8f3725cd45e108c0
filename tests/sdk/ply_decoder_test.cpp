// The PLY decoder: one mesh from the three storage modes, vertices from x, y and z in any order, faces
// fan-triangulated, the failure messages, and the file released on every path.
#include "sdk/loader/FormatDecoderPLY.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "model_test_support.h"
#include "sdk/loader/CSModelLoader.h"
#include "sdk/loader/CSModelLoaderExcep.h"
#include "sdk/loader/ModelFormatDecoderExcep.h"
#include "sdk/scene/Mesh.h"
#include "sdk/scene/ZorvanException.h"
#include "tests/support/TemporaryFolder.h"
#include "tests/support/FailureText.h"

namespace {

using namespace std::string_literals;
using model_test::materials;
using model_test::polygons;

const std::string dataDir = ZV_TEST_DATA_DIR "/models/";

// Holds just the two opening lines; each test adds its elements, end_header and body.
const std::string asciiHeader = "ply\nformat ascii 1.0\n";

Zorvan::Mesh decode(const std::string& bytes, float scale = 1.0f) {
  Zorvan::Mesh mesh;
  FormatDecoderPLY::decodeBuffer(bytes.data(), bytes.size(), mesh, scale);
  return mesh;
}

// Turns the outcome into text that tables can compare. The decoder's own complaints come back
// bare, while a ZorvanException, such as the mesh builder's, gets a prefix, so a test also pins
// which of the two reported the problem.
std::string failure(const std::string& bytes) {
  Zorvan::Mesh mesh;
  try {
    FormatDecoderPLY::decodeBuffer(bytes.data(), bytes.size(), mesh, 1.0f);
  } catch (const ModelFormatDecoderExcep& e) {
    return e.what();
  } catch (const Zorvan::ZorvanException& e) {
    return "ZorvanException: " + e.message.toStdString();
  }
  return testsupport::kNothingThrown;
}

// Declared ahead of its definition because an earlier test calls it; the defaults belong here and
// cannot be repeated there. Coordinates are a flat run of x, y, z. cut drops that many bytes from
// the end, and indexType is the type name in the header, which must be a four-byte type because
// each index is written as four bytes.
std::string binaryPly(bool little, const std::vector<float>& coordinates,
                      const std::vector<std::vector<int32_t>>& faces, size_t cut = 0,
                      const std::string& indexType = "int");

// Counts this process's open descriptors through Linux's /proc. The iterator's own descriptor is
// included each time, so it cancels out when two counts are compared.
size_t openFileCount() {
  size_t count = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) ++count;
  return count;
}

TEST(PlyDecoder, SameCubeFromAsciiLittleAndBigEndian) {
  const std::vector<Vec3f> corners = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0},
                                      {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
  // Filled by the ASCII cube, then compared with the two binary ones, so the three must agree in
  // their triangles and not just in counts.
  std::string first_polygons;
  for (const char* name : {"cube_ascii.ply", "cube_le.ply", "cube_be.ply"}) {
    CSModelLoader loader;
    Zorvan::Mesh mesh;
    loader.loadModel(dataDir + name, mesh, 1.0f);
    // The header lists z before x: each vertex still gets its own x, y and z.
    ASSERT_EQ(mesh.verts.size(), 8u) << name;
    for (size_t i = 0; i < corners.size(); ++i) EXPECT_EQ(mesh.verts[i], corners[i]) << name << " vertex " << i;
    // Six quads become twelve triangles that cover the whole surface.
    EXPECT_EQ(mesh.triangles.size(), 12u) << name;
    EXPECT_EQ(mesh.quads.size(), 0u) << name;
    EXPECT_DOUBLE_EQ(model_test::area(mesh), 6.0) << name;
    EXPECT_EQ(materials(mesh), "[default]");
    EXPECT_EQ(mesh.num_uv_mappings, 0u);
    EXPECT_EQ(mesh.aabb.max, (Vec3f{1, 1, 1}));  // finished by endOfModel
    if (first_polygons.empty()) first_polygons = polygons(mesh);
    EXPECT_EQ(polygons(mesh), first_polygons) << name;
  }
}

// A face of n corners gives n - 2 triangles that all start at its first corner: 0 1 2 3 4 becomes
// 0 1 2, 0 2 3 and 0 3 4. Corners keep their listed order, so 2 1 0 stays 2 1 0 and the face keeps
// its winding.
TEST(PlyDecoder, FacesAreFanTriangulated) {
  const std::string vertices = "element vertex 5\nproperty float x\nproperty float y\nproperty float z\n";
  const std::string points = "0 0 0\n2 0 0\n2 1 0\n0 1 0\n-1 0.5 0\n";
  struct Case {
    const char* faces;
    const char* polygons;
  };
  const Case cases[] = {
      {"4 0 1 2 3\n", "t(0 0 0)(2 0 0)(2 1 0)/0 0 0 @0\nt(0 0 0)(2 1 0)(0 1 0)/0 0 0 @0\n"},
      {"5 0 1 2 3 4\n",
       "t(0 0 0)(2 0 0)(2 1 0)/0 0 0 @0\nt(0 0 0)(2 1 0)(0 1 0)/0 0 0 @0\nt(0 0 0)(0 1 0)(-1 0.5 0)/0 0 0 @0\n"},
      {"3 2 1 0\n", "t(2 1 0)(2 0 0)(0 0 0)/0 0 0 @0\n"},
      // Faces of fewer than three corners give nothing.
      {"2 0 1\n", ""},
      {"0\n", ""},
  };
  for (const Case& c : cases) {
    const Zorvan::Mesh mesh =
        decode(asciiHeader + vertices + "element face 1\nproperty list uchar int vertex_indices\nend_header\n" +
               points + c.faces);
    EXPECT_EQ(polygons(mesh), c.polygons) << c.faces;
  }
  // The quad keeps all its area.
  const Zorvan::Mesh quad =
      decode(asciiHeader + vertices + "element face 1\nproperty list uchar int vertex_indices\nend_header\n" + points +
             "4 0 1 2 3\n");
  EXPECT_DOUBLE_EQ(model_test::area(quad), 2.0);
}

// Many exporters list a face's corners under "vertex_index": the same faces as under "vertex_indices", in every
// storage mode (little-endian binary through its one-pass path).
TEST(PlyDecoder, FacesListedUnderVertexIndexAreRead) {
  const std::vector<float> points = {0, 0, 0, 2, 0, 0, 2, 1, 0, 0, 1, 0};
  const std::vector<std::vector<int32_t>> faces = {{0, 1, 2, 3}};
  const std::string expected = polygons(decode(binaryPly(true, points, faces)));
  // Pins the reference to a literal, so the comparisons below cannot pass by matching two equally
  // wrong results.
  ASSERT_EQ(expected, "t(0 0 0)(2 0 0)(2 1 0)/0 0 0 @0\nt(0 0 0)(2 1 0)(0 1 0)/0 0 0 @0\n");
  // Changes one header line; the body starts after end_header, so a shorter name just shifts it.
  // binaryPly always writes the searched name, and without a match replace would throw.
  auto renamed = [](std::string bytes) {
    const std::string from = "vertex_indices\n";
    return bytes.replace(bytes.find(from), from.size(), "vertex_index\n");
  };
  for (const bool little : {true, false})
    EXPECT_EQ(polygons(decode(renamed(binaryPly(little, points, faces)))), expected) << little;
  EXPECT_EQ(polygons(decode(asciiHeader + "element vertex 4\nproperty float x\nproperty float y\nproperty float z\n"
                                          "element face 1\nproperty list uchar int vertex_index\nend_header\n"
                                          "0 0 0\n2 0 0\n2 1 0\n0 1 0\n4 0 1 2 3\n")),
            expected);
}

// The first row, 3 9 1 2 7 7 2, reads as z 3, nx 9, x 1, a list of two (7 7), then y 2: the point
// (1, 2, 3), doubled to (2, 4, 6). In the second row the list has length 0, so y follows at once.
// Unused properties must still be consumed, or y would come from the wrong place.
TEST(PlyDecoder, VerticesTakeTheirCoordinatesWhateverTheOrder) {
  const Zorvan::Mesh mesh = decode(asciiHeader +
                                       "element vertex 2\nproperty float z\nproperty double nx\nproperty float x\n"
                                       "property list uchar float extra\nproperty float y\nend_header\n"
                                       "3 9 1 2 7 7 2\n6 9 4 0 5\n",
                                   2.0f);
  ASSERT_EQ(mesh.verts.size(), 2u);
  EXPECT_EQ(mesh.verts[0], (Vec3f{2, 4, 6}));  // scaled by 2
  EXPECT_EQ(mesh.verts[1], (Vec3f{8, 10, 12}));
}

// Faces are optional, and the mesh gets its default material without them. The last check declares
// no vertices, so the missing x, y and z raise no error, whereas one vertex without y is a failure
// in the next test.
TEST(PlyDecoder, FileWithoutFacesGivesVerticesOnly) {
  const Zorvan::Mesh mesh = decode(
      asciiHeader + "element vertex 1\nproperty float x\nproperty float y\nproperty float z\nend_header\n1 2 3\n");
  EXPECT_EQ(mesh.verts.size(), 1u);
  EXPECT_EQ(mesh.triangles.size(), 0u);
  EXPECT_EQ(materials(mesh), "[default]");

  // Without vertices, the coordinates need not be declared.
  EXPECT_EQ(decode(asciiHeader + "element vertex 0\nproperty float w\nend_header\n").verts.size(), 0u);
}

// Whole messages are compared, so wording, element and row are all pinned. Rows count from 0: a
// body cut short in the third vertex is reported at row 2.
TEST(PlyDecoder, FailureMessages) {
  const std::string xyz = "element vertex 3\nproperty float x\nproperty float y\nproperty float z\n";
  const std::string face = "element face 1\nproperty list uchar int vertex_indices\nend_header\n";
  const std::string floatFace = "element face 2\nproperty list uchar float vertex_indices\nend_header\n";
  const std::string points = "0 0 0\n1 0 0\n0 1 0\n";
  struct Case {
    std::string bytes;
    const char* message;
  };
  // Binary: three vertices, then the faces [0 1 2] and [NaN 0 1] as float lists.
  std::string binary = "ply\nformat binary_little_endian 1.0\n" + xyz + floatFace;
  // Copies the bytes in memory order, which agrees with the little-endian header on a
  // little-endian host.
  auto appendFloat = [&binary](float v) { binary.append(reinterpret_cast<const char*>(&v), 4); };
  for (float v : {0.f, 0.f, 0.f, 1.f, 0.f, 0.f, 0.f, 1.f, 0.f}) appendFloat(v);
  binary += '\3';
  for (float v : {0.f, 1.f, 2.f}) appendFloat(v);
  binary += '\3';
  // Comparisons with NaN are false, so a check that only asks whether an index is below 0 or above
  // a limit would let it through.
  for (float v : {std::numeric_limits<float>::quiet_NaN(), 0.f, 1.f}) appendFloat(v);
  // Binary: the second vertex's y is +infinity.
  std::string infinite = "ply\nformat binary_little_endian 1.0\n" + xyz + "end_header\n";
  for (float v : {0.f, 0.f, 0.f, 1.f, std::numeric_limits<float>::infinity(), 0.f, 0.f, 1.f, 0.f})
    infinite.append(reinterpret_cast<const char*>(&v), 4);
  // The x used with this header, -1e300, is finite as a double but beyond a float's range of about
  // 3.4e38, so testing the double for infinity would not be enough. The ASCII 1e39 is refused for
  // the same reason.
  const std::string doubles = "element vertex 1\nproperty double x\nproperty double y\nproperty double z\nend_header\n";
  // Index limits are tried at their edges. 4294967296 is 2^32 and would wrap to 0, a valid vertex,
  // if narrowed unchecked, so the decoder refuses it. 4294967295 still fits in 32 bits and reaches
  // the mesh builder, whose bounds check reports it. So does 3, where 2 is the last valid index.
  const Case cases[] = {
      // The reader's own words follow the decoder's, with the element and row where the body went wrong.
      {"ply\nformat ascii 1.0\nelement vertex 1\n", "could not read header. The header ends before 'end_header'."},
      // Values that are not finite once they are floats give no usable bounds.
      {infinite, "number out of range in vertex 1."},
      {asciiHeader + xyz + "end_header\n0 0 0\n0 0 0\n0 0 1e39\n", "number out of range in vertex 2."},
      {asciiHeader + doubles + "-1e300 0 0\n", "number out of range in vertex 0."},
      {"", "could not read header. The header ends before 'end_header'."},
      {"solid cube\nfacet normal 0 0 1\n", "could not read header. Not a PLY file: the first line is not 'ply'."},
      {asciiHeader + xyz + face + points,
       "read of body failed. The file ends inside the body (element 'face', row 0)."},
      {asciiHeader + xyz + face + points + "3 0 1 x\n",
       "read of body failed. Invalid integer 'x' in the body (element 'face', row 0)."},
      {asciiHeader + xyz + face + "0 0 0\n1 0 0\n0 1",
       "read of body failed. The file ends inside the body (element 'vertex', row 2)."},
      {asciiHeader + "element vertex 1\nproperty float x\nproperty float z\nend_header\n1 2\n",
       "vertex element has no property 'y'."},
      {asciiHeader + "element vertex 1\nproperty float z\nproperty float y\nend_header\n1 2\n",
       "vertex element has no property 'x'."},
      {asciiHeader + "element vertex 1\nproperty float x\nproperty float y\nproperty list uchar float z\n"
                     "end_header\n1 2 1 3\n",
       "vertex property 'z' is a list."},
      // Indices that no vertex can have are refused before they reach the mesh.
      {asciiHeader + xyz + "element face 1\nproperty list uchar int vertex_indices\nend_header\n" + points +
           "3 0 -1 2\n",
       "invalid vertex index -1 in face 0."},
      {asciiHeader + xyz + "element face 2\nproperty list uchar double vertex_indices\nend_header\n" + points +
           "3 0 1 2\n3 0 1 1e10\n",
       "invalid vertex index 10000000000 in face 1."},
      {asciiHeader + xyz + "element face 1\nproperty list uchar double vertex_indices\nend_header\n" + points +
           "3 0 1 4294967296\n",
       "invalid vertex index 4294967296 in face 0."},
      {binary, "invalid vertex index NaN in face 1."},
      // An index beyond the vertices is the mesh builder's to report; the face's row is added.
      {asciiHeader + xyz + "element face 1\nproperty list uchar uint vertex_indices\nend_header\n" + points +
           "3 0 1 4294967295\n",
       "ZorvanException: Triangle vertex index is out of bounds. (vertex index=4294967295) (element 'face', row 0)."},
      {asciiHeader + xyz + "element face 2\nproperty list uchar int vertex_indices\nend_header\n" + points +
           "3 0 1 2\n3 0 1 3\n",
       "ZorvanException: Triangle vertex index is out of bounds. (vertex index=3) (element 'face', row 1)."},
  };
  for (const Case& c : cases) EXPECT_EQ(failure(c.bytes), c.message) << c.bytes;

  // Fractional indices are truncated, as they always were.
  const Zorvan::Mesh truncated = decode(asciiHeader + xyz +
                                        "element face 1\nproperty list uchar float vertex_indices\n"
                                        "end_header\n" +
                                        points + "3 0.9 1.5 2.99\n");
  // 0.9, 1.5 and 2.99 become 0, 1 and 2. Rounding would give 1, 2 and 3, and 3 is out of bounds
  // here.
  EXPECT_EQ(polygons(truncated), "t(0 0 0)(1 0 0)(0 1 0)/0 0 0 @0\n");
}

// Binary little-endian files of the usual layout are read in one pass of their own; big-endian ones by the
// per-value path. Both must give the same mesh and the same failure for the same content.
std::string binaryPly(bool little, const std::vector<float>& coordinates,
                      const std::vector<std::vector<int32_t>>& faces, size_t cut, const std::string& indexType) {
  // The vertex count is the number of coordinates divided by 3, so they must come in whole triples
  // or the body would hold more floats than the header declares.
  std::string bytes =
      std::string("ply\nformat binary_") + (little ? "little" : "big") + "_endian 1.0\n" + "element vertex " +
      std::to_string(coordinates.size() / 3) + "\nproperty float x\nproperty float y\nproperty float z\nelement face " +
      std::to_string(faces.size()) + "\nproperty list uchar " + indexType + " vertex_indices\nend_header\n";
  // Appends four bytes whatever the value's type; reversing them gives big-endian output on a
  // little-endian host.
  auto put = [&bytes, little](const void* value) {
    const char* b = static_cast<const char*>(value);
    if (little)
      bytes.append(b, 4);
    else
      bytes.append({b[3], b[2], b[1], b[0]});
  };
  for (const float c : coordinates) put(&c);
  for (const std::vector<int32_t>& face : faces) {
    bytes += static_cast<char>(face.size());
    for (const int32_t index : face) put(&index);
  }
  // Cutting after the build leaves the header's counts unchanged, which gives files shorter than
  // they claim to be.
  return bytes.substr(0, bytes.size() - cut);
}

TEST(PlyDecoder, BinaryLayoutsOfBothByteOrdersDecodeAlike) {
  // A pentagon, a triangle with two equal corners (no area) and a triangle.
  const std::vector<float> points = {0, 0, 0, 2, 0, 0, 2, 1, 0, 0, 1, 0, -1, 0.5f, 0, 5, 5, 5};
  const std::vector<std::vector<int32_t>> faces = {{0, 1, 2, 3, 4}, {1, 1, 2}, {5, 0, 1}};
  const Zorvan::Mesh little = decode(binaryPly(true, points, faces), 2.0f);
  const Zorvan::Mesh big = decode(binaryPly(false, points, faces), 2.0f);
  // The pentagon gives three triangles, the face with two equal corners none and the last face
  // one: 3 + 0 + 1 = 4.
  EXPECT_EQ(little.triangles.size(), 4u);
  EXPECT_EQ(little.verts[5], (Vec3f{10, 10, 10}));
  EXPECT_TRUE(little.hasSameFileContent(big));
  EXPECT_EQ(polygons(little), polygons(big));

  struct Case {
    std::vector<std::vector<int32_t>> faces;
    size_t cut;
    const char* message;
  };
  const float infinity = std::numeric_limits<float>::infinity();
  // The cuts follow from the layout. A triangle takes 1 + 3 * 4 = 13 bytes, so a cut of 13 removes
  // the second face with its length byte. A quad's list takes 16 bytes, and a cut of 2 leaves 14,
  // too few. Six vertices take 72 bytes, so with 5 gone the declared rows cannot fit. Index 6 is
  // one past the last of six vertices.
  const Case cases[] = {
      {{{0, 1, 2}, {0, -1, 2}}, 0, "invalid vertex index -1 in face 1."},
      {{{0, 1, 6}},
       0,
       "ZorvanException: Triangle vertex index is out of bounds. (vertex index=6) (element 'face', row 0)."},
      {{{0, 1, 2}, {0, 1, 2, 3}},
       2,
       "read of body failed. A list is longer than the rest of the file (element 'face', row 1)."},
      {{{0, 1, 2}, {0, 1, 2}}, 13, "read of body failed. The file ends inside the body (element 'face', row 1)."},
      // Rows that cannot all fit are refused with the header.
      {{}, 5, "could not read header. Element 'vertex' has more instances than the file holds."},
  };
  // Compares the two byte orders with each other; the next loop holds the little-endian one to the
  // literal text, which ties both to it.
  for (const Case& c : cases)
    EXPECT_EQ(failure(binaryPly(true, points, c.faces, c.cut)), failure(binaryPly(false, points, c.faces, c.cut)))
        << c.message;
  for (const Case& c : cases) EXPECT_EQ(failure(binaryPly(true, points, c.faces, c.cut)), c.message);
  // Unsigned indices: the same mesh, and one beyond every int is out of bounds rather than negative.
  EXPECT_TRUE(decode(binaryPly(true, points, faces, 0, "uint"), 2.0f).hasSameFileContent(little));
  // The bytes of -1 read as uint are 4294967295, too large instead of negative, so the complaint
  // comes from the mesh builder and not from the decoder's own index check.
  EXPECT_EQ(
      failure(binaryPly(true, points, {{0, 1, -1}}, 0, "uint")),
      "ZorvanException: Triangle vertex index is out of bounds. (vertex index=4294967295) (element 'face', row 0).");
  const std::vector<float> infinite = {0, 0, 0, 1, infinity, 0};
  // The empty face list declares zero faces, so the failure can come from the vertices alone. Both
  // byte orders are tried because each has its own read path.
  EXPECT_EQ(failure(binaryPly(true, infinite, {})), "number out of range in vertex 1.");
  EXPECT_EQ(failure(binaryPly(false, infinite, {})), "number out of range in vertex 1.");
}

// Three loads fail at different stages: in the header, on opening the file and while adding a face
// to the mesh. Each must close what it opened, or the final descriptor count would be higher.
TEST(PlyDecoder, FilesAreReleasedOnEveryPath) {
  const testsupport::TemporaryFolder folder{"zv-models"};
  const std::string bad_header = folder.write("bad_header.ply", "ply\nformat ascii 1.0\nelement vertex 1\n");
  const std::string bad_index =
      folder.write("bad_index.ply", asciiHeader +
                                        "element vertex 1\nproperty float x\nproperty float y\nproperty float z\n"
                                        "element face 1\nproperty list uchar int vertex_indices\nend_header\n"
                                        "0 0 0\n3 0 0 7\n");
  const std::string missing = folder / "missing.ply";

  // Taken after the test files are written, so only the loads can change the count.
  const size_t before = openFileCount();
  CSModelLoader loader;
  Zorvan::Mesh mesh;
  try {
    loader.loadModel(bad_header, mesh, 1.0f);
    ADD_FAILURE() << "nothing thrown";
  } catch (const CSModelLoaderExcep& e) {
    // The loader puts the model's path in front of the decoder's message and reports it as a
    // CSModelLoaderExcep.
    EXPECT_EQ(e.what(),
              "Error loading model '" + bad_header + "': could not read header. The header ends before 'end_header'.");
  }
  try {
    loader.loadModel(missing, mesh, 1.0f);
    ADD_FAILURE() << "nothing thrown";
  } catch (const CSModelLoaderExcep& e) {
    EXPECT_EQ(e.what(), "Error loading model '" + missing + "': could not open file '" + missing +
                            "' for reading: No such file or directory.");
  }
  // A failure inside a callback leaves the read, the decode and the loader with its own message.
  EXPECT_THROW(loader.loadModel(bad_index, mesh, 1.0f), Zorvan::ZorvanException);
  // The last load ends in a ZorvanException, which the loader does not turn into its own class, so
  // releasing the file cannot depend on a handler for decoder errors alone.
  EXPECT_EQ(openFileCount(), before);
}

}  // namespace
