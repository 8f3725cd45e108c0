// The OBJ decoder: statements, faces and their corner forms, materials, numbers, the failure messages, and the
// mesh builders' failures passing through the model loader.
#include "sdk/loader/FormatDecoderObj.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <bit>
#include <cstdint>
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

using model_test::materials;
using model_test::polygons;

const std::string& square = model_test::squareObj;

Zorvan::Mesh decode(const std::string& text, float scale = 1.0f) {
  Zorvan::Mesh mesh;
  FormatDecoderObj::decodeBuffer(text.data(), text.size(), mesh, scale);
  return mesh;
}

std::string failure(const std::string& text) {
  Zorvan::Mesh mesh;
  return testsupport::failureText<ModelFormatDecoderExcep>(
      [&] { FormatDecoderObj::decodeBuffer(text.data(), text.size(), mesh, 1.0f); });
}

TEST(ObjDecoder, IgnoredStatementsGiveAnEmptyMesh) {
  const Zorvan::Mesh mesh =
      decode("# made by hand\n\n   \ng group\ns 1\no thing\nmtllib a.mtl\nvp 0.5 0.5\nl 1 2\np 1\nV 1 2 3\n");
  EXPECT_EQ(mesh.verts.size(), 0u);
  EXPECT_EQ(mesh.triangles.size() + mesh.quads.size(), 0u);
  EXPECT_TRUE(mesh.used_materials.empty());
  EXPECT_EQ(mesh.num_uv_mappings, 0u);
}

TEST(ObjDecoder, FacesBecomeTrianglesQuadsAndFans) {
  struct Case {
    const char* faces;
    const char* polygons;
    size_t vertices;
  };
  const Case cases[] = {
      {"f 1 2 3\n", "t(0 0 0)(1 0 0)(1 1 0)/0 0 0 @0\n", 3},
      {"f 1 2 3 4\n", "q(0 0 0)(1 0 0)(1 1 0)(0 1 0)/0 0 0 0 @0\n", 4},
      // Triangles that share file vertices still get their own mesh vertices.
      {"f 1 2 3\nf 1 3 4\n", "t(0 0 0)(1 0 0)(1 1 0)/0 0 0 @0\nt(0 0 0)(1 1 0)(0 1 0)/0 0 0 @0\n", 6},
      {"f 1 2 3 4 5\n",
       "t(0 0 0)(1 0 0)(1 1 0)/0 0 0 @0\nt(0 0 0)(1 1 0)(0 1 0)/0 0 0 @0\nt(0 0 0)(0 1 0)(-1 0.5 0)/0 0 0 @0\n", 5},
      {"f\t1   2\t3 \n", "t(0 0 0)(1 0 0)(1 1 0)/0 0 0 @0\n", 3},
  };
  for (const Case& c : cases) {
    const Zorvan::Mesh mesh = decode(square + "v -1 0.5 0\n" + c.faces);
    EXPECT_EQ(polygons(mesh), c.polygons) << c.faces;
    EXPECT_EQ(mesh.verts.size(), c.vertices) << c.faces;
    EXPECT_EQ(materials(mesh), "[default]") << c.faces;
  }
}

TEST(ObjDecoder, CornerForms) {
  const std::string data = square + "vt 0 0\nvt 1 0\nvt 1 1\nvn 0 0 2\nvn 0 0 1\nvn 0 0 1\n";
  struct Case {
    const char* face;
    const char* uvs;
    size_t normals;
  };
  const Case cases[] = {
      {"f 1/1/1 2/2/2 3/3/3", "/0 1 2 @", 3}, {"f 1//1 2//2 3//3", "/0 0 0 @", 3},
      {"f 1/1 2/2 3/3", "/0 1 2 @", 0},       {"f 1 2 3", "/0 0 0 @", 0},
      {"f 1/ 2/ 3/", "/0 0 0 @", 0},
  };
  for (const Case& c : cases) {
    const Zorvan::Mesh mesh = decode(data + c.face + "\n");
    EXPECT_NE(polygons(mesh).find(c.uvs), std::string::npos) << c.face << ": " << polygons(mesh);
    EXPECT_EQ(mesh.normals.size(), c.normals) << c.face;
    EXPECT_EQ(mesh.num_uv_mappings, 1u);
    EXPECT_EQ(mesh.uv_pairs.size(), 3u);
  }
  // Normals are stored at unit length.
  EXPECT_EQ(decode(data + "f 1//1 2//2 3//3\n").normals[0], (Vec3f{0, 0, 1}));
}

TEST(ObjDecoder, LineEndingsGiveTheSameMeshAndLineNumbers) {
  const std::vector<std::string> lines = {"v 0 0 0", "v 1 0 0", "v 0 1 0", "vt 0.25 0.5", "f 1/1 2/1 3/1"};
  std::string expected_polygons;
  for (const char* end : {"\n", "\r", "\r\n"}) {
    std::string text;
    for (const std::string& line : lines) text += line + end;
    const Zorvan::Mesh mesh = decode(text);
    if (expected_polygons.empty()) expected_polygons = polygons(mesh);
    EXPECT_EQ(polygons(mesh), expected_polygons);
    EXPECT_EQ(mesh.uv_pairs[0], (Vec2f{0.25f, 0.5f}));
    EXPECT_EQ(failure(text + "f 1 2 4" + end), "Position index invalid. (index '4' out of bounds, on line 6)");
    // The last line needs no end.
    EXPECT_EQ(failure(text + "f 1 2 4"), "Position index invalid. (index '4' out of bounds, on line 6)");
  }
  EXPECT_EQ(expected_polygons, "t(0 0 0)(1 0 0)(0 1 0)/0 0 0 @0\n");
}

TEST(ObjDecoder, ByteOrderMarkBeforeTheFirstLineIsSkipped) {
  const Zorvan::Mesh mesh = decode("\xEF\xBB\xBF" + square + "f 1 2 3 4\n");
  EXPECT_EQ(mesh.verts.size(), 4u);
  EXPECT_EQ(polygons(mesh), "q(0 0 0)(1 0 0)(1 1 0)(0 1 0)/0 0 0 0 @0\n");
  // Only at the start: anywhere else the bytes are an unknown statement, and lines are still counted from 1.
  EXPECT_EQ(failure("\xEF\xBB\xBF"
                    "f 1 2 3\n"),
            "Position index invalid. (index '1' out of bounds, on line 1)");
  EXPECT_EQ(failure(square + "\xEF\xBB\xBF"
                             "v 5 5 5\nf 1 2 5\n"),
            "Position index invalid. (index '5' out of bounds, on line 6)");
}

// The box and radius the decoder gathers as it adds vertices are those endOfModel finds over the finished vertices,
// bit for bit: of two equal coordinates (0 and -0) the box keeps the first in vertex order.
TEST(ObjDecoder, BoundsAreThoseOfAPassOverTheVertices) {
  const char* const texts[] = {
      "v -0 0 -0\nv 0 -0 0\nv 0 1 1\nv -0 1 -0\nf 1 2 3\nf 4 3 2\n",
      "v 0 0 0\nv -0 -0 -0\nv 0 1 1\nf 1 2 3\nf 2 1 3\n",
      "v 1 1 1\nv -0 -0 -0\nv 0 0 0\nf 3 2 1\nf 1 3 2 2\n",
      "v -1 -2 -3\nv 4 5 6\nv 0.5 -0.25 8\nv -0 -0 -0\nf 1 2 3 4\nf 4 3 2\n",
  };
  auto bits = [](float value) { return std::bit_cast<uint32_t>(value); };
  for (const char* text : texts) {
    const Zorvan::Mesh decoded = decode(text);
    Zorvan::Mesh passed = decoded;
    passed.endOfModel();
    const Vec3f corners[] = {decoded.aabb.min, decoded.aabb.max, passed.aabb.min, passed.aabb.max};
    for (int c = 0; c < 2; ++c) {
      EXPECT_EQ(bits(corners[c].x), bits(corners[c + 2].x)) << text;
      EXPECT_EQ(bits(corners[c].y), bits(corners[c + 2].y)) << text;
      EXPECT_EQ(bits(corners[c].z), bits(corners[c + 2].z)) << text;
    }
    EXPECT_EQ(bits(decoded.bounding_radius), bits(passed.bounding_radius)) << text;
  }
}

TEST(ObjDecoder, FailureMessages) {
  // The face lines are line 5, after the four positions of the square.
  struct Case {
    const char* line;
    const char* message;
  };
  const Case cases[] = {
      {"f -1 -2 -3", "syntax error: no integer following 'f' (line 5)"},
      {"f 1 2 3 # tri", "syntax error: no integer following 'f' (line 5)"},
      {"f 1 2 x", "syntax error: no integer following 'f' (line 5)"},
      {"f 1 2", "Invalid number of vertices in face: 2 (line 5)"},
      {"f", "Invalid number of vertices in face: 0 (line 5)"},
      {"f 1 2 5", "Position index invalid. (index '5' out of bounds, on line 5)"},
      {"f 0 1 2", "Position index invalid. (index '0' out of bounds, on line 5)"},
      {"f 1/2/ 2 3", "syntax error: no integer following '/' (line 5)"},
      {"f 1/0 2 3", "Invalid tex coord index. (index '0' out of bounds, on line 5)"},
      // Faces before the first tex coord answer, once the text is read, to the tex coords it holds; the first
      // face with the largest index is named.
      {"f 1/2 2/3 3/1\nf 1/3 2 3\nvt 0 0\nvt 1 1", "Invalid tex coord index. (index '3' out of bounds, on line 5)"},
      {"f 1//0 2 3", "Invalid normal index. (index '0' out of bounds, on line 5)"},
      {"f 1//1 2//1 3//1", "Normal index invalid. (index '1' out of bounds, on line 5)"},
      {"v 1 2", "Parse error while reading position on line 5"},
      {"v 1 2 three", "Parse error while reading position on line 5"},
      {"vt 0.5", "Parse error while reading tex coord on line 5"},
      {"vn 1 x 2", "Parse error while reading normal on line 5"},
      // The literal "inf" is no number; values that overflow the float they become are refused as well.
      {"v inf 0 0", "Parse error while reading position on line 5"},
      {"v 1e39 0 0", "Number out of range while reading position on line 5"},
      {"v 0 -1e39 0", "Number out of range while reading position on line 5"},
      {"vt 0 1e39", "Number out of range while reading tex coord on line 5"},
      {"vn 0 0 1e39", "Number out of range while reading normal on line 5"},
      {"f 4294967295 1 2", "Position index invalid. (index '4294967295' out of bounds, on line 5)"},
      // Indices beyond 32 bits are refused, not wrapped onto some vertex.
      {"f 4294967297 1 2", "Index too large. (index '4294967297' does not fit in 32 bits, on line 5)"},
      {"f 1/4294967296 2 3", "Index too large. (index '4294967296' does not fit in 32 bits, on line 5)"},
      {"f 1//12345678901234567890123456789012345678901234567890 2 3",
       "Index too large. (index '1234567890123456789012345678901234567890...' does not fit in 32 bits, on line 5)"},
      // The first fault of the line is the one named, whichever kind comes after it.
      {"f 1 9 x", "Position index invalid. (index '9' out of bounds, on line 5)"},
      {"f 1 9 0", "Position index invalid. (index '9' out of bounds, on line 5)"},
      {"f 1 9 4294967297", "Position index invalid. (index '9' out of bounds, on line 5)"},
      {"f 1 2 9", "Position index invalid. (index '9' out of bounds, on line 5)"},
      {"f 1 x 9", "syntax error: no integer following 'f' (line 5)"},
      {"f 1//1 2 3/0", "Normal index invalid. (index '1' out of bounds, on line 5)"},
  };
  for (const Case& c : cases) EXPECT_EQ(failure(square + c.line + "\n"), c.message) << c.line;

  // A face on line 7 naming vertex 5 (or 0) when four were read.
  EXPECT_EQ(failure(square + "# two more lines\n\nf 1 2 5\n"),
            "Position index invalid. (index '5' out of bounds, on line 7)");
  EXPECT_EQ(failure(square + "# two more lines\n\nf 0 2 3\n"),
            "Position index invalid. (index '0' out of bounds, on line 7)");
  // A face before the position it names.
  EXPECT_EQ(failure("f 1 2 3\n" + square), "Position index invalid. (index '1' out of bounds, on line 1)");
}

TEST(ObjDecoder, FaceOf300CornersIsAFanOverTheFirst256) {
  std::string text;
  std::string face = "f";
  for (int i = 0; i < 300; ++i) {
    const double angle = 6.283185307179586 * i / 300;
    text += "v " + StringUtils::doubleToString(std::cos(angle)) + " " + StringUtils::doubleToString(std::sin(angle)) +
            " 0\n";
    face += " " + std::to_string(i + 1);
  }
  const Zorvan::Mesh mesh = decode(text + face + "\n");
  EXPECT_EQ(mesh.verts.size(), 256u);
  ASSERT_EQ(mesh.triangles.size(), 254u);
  EXPECT_EQ(mesh.triangles[253].vertex_indices[2], 255u);
}

TEST(ObjDecoder, MaterialsInOrderOfFirstUse) {
  struct Case {
    const char* text;
    const char* materials;
    const char* material_indices;
  };
  const Case cases[] = {
      {"f 1 2 3\nusemtl red\nf 1 2 3\n", "[default][red]", "0 1 "},
      {"usemtl red\nf 1 2 3\n", "[red]", "0 "},
      {"usemtl red\nf 1 2 3\nusemtl blue\nf 1 2 3\nusemtl red\nf 1 2 3\n", "[red][blue]", "0 1 0 "},
      {"usemtl\nf 1 2 3\nusemtl  \tred  \nf 1 2 3\n", "[][red]", "0 1 "},
      // A material chosen without faces is still used.
      {"usemtl red\n", "[red]", ""},
  };
  for (const Case& c : cases) {
    const Zorvan::Mesh mesh = decode(square + c.text);
    EXPECT_EQ(materials(mesh), c.materials) << c.text;
    std::string indices;
    for (const Zorvan::Mesh::Triangle& t : mesh.triangles) indices += std::to_string(t.material_index) + " ";
    EXPECT_EQ(indices, c.material_indices) << c.text;
  }
}

TEST(ObjDecoder, NumbersAndScale) {
  EXPECT_EQ(decode("v 1.5f 2 3\nf 1 1 1\n").verts[0], (Vec3f{1.5f, 2, 3}));
  EXPECT_EQ(decode("v 1 2 3 # a point\nf 1 1 1\n").verts[0], (Vec3f{1, 2, 3}));
  EXPECT_EQ(decode("v 1 2 3 4\nf 1 1 1\n").verts[0], (Vec3f{1, 2, 3}));
  EXPECT_EQ(decode("v -1e2 2.5E-1 7\nf 1 1 1\n").verts[0], (Vec3f{-100, 0.25f, 7}));
  EXPECT_EQ(decode("v 0.1 -0.30000001 123456.789\nf 1 1 1\n").verts[0], (Vec3f{0.1f, -0.30000001f, 123456.789f}));

  // A position that only overflows once scaled.
  Zorvan::Mesh mesh;
  try {
    FormatDecoderObj::decodeBuffer("v 3e38 0 0\n", 11, mesh, 10.0f);
    ADD_FAILURE() << "an infinite scaled position was accepted";
  } catch (const ModelFormatDecoderExcep& e) {
    EXPECT_EQ(e.what(), "Number out of range while reading position on line 1");
  }

  // Normals whose squared length under- or overflows a float still have a direction.
  const Zorvan::Mesh extreme = decode(square + "vn 0 0 1e-30\nvn 0 -1e30 0\nf 1//1 2//2 3//1\n");
  EXPECT_EQ(extreme.normals[0], (Vec3f{0, 0, 1}));
  EXPECT_EQ(extreme.normals[1], (Vec3f{0, -1, 0}));

  const Zorvan::Mesh scaled = decode("v 1 2 3\nvt 0.5 0.25 9\nvn 0 3 4\nf 1/1/1 1/1/1 1/1/1\n", 2.0f);
  EXPECT_EQ(scaled.verts[0], (Vec3f{2, 4, 6}));
  EXPECT_EQ(scaled.uv_pairs[0], (Vec2f{0.5f, 0.25f}));
  EXPECT_EQ(scaled.normals[0], (Vec3f{0, 0.6f, 0.8f}));
}

// Through the model loader, from files.
class ObjFiles : public ::testing::Test {
 protected:
  const testsupport::TemporaryFolder folder{"zv-models"};

  std::string loaderFailure(const std::string& path) {
    CSModelLoader loader;
    Zorvan::Mesh mesh;
    try {
      loader.loadModel(path, mesh, 1.0f);
    } catch (const CSModelLoaderExcep& e) {
      return e.what();
    }
    return "<nothing thrown>";
  }

  std::string builderFailure(const std::string& text) {
    const std::string path = folder.write("builder.obj", text);
    CSModelLoader loader;
    Zorvan::Mesh mesh;
    try {
      loader.loadModel(path, mesh, 1.0f);
    } catch (const Zorvan::ZorvanException& e) {
      return e.message.toStdString();
    }
    return "<nothing thrown>";
  }
};

TEST_F(ObjFiles, LoaderPicksTheObjDecoder) {
  for (const char* name : {"a.obj", "MODEL.OBJ", "model.Obj"}) {
    CSModelLoader loader;
    Zorvan::Mesh mesh;
    loader.loadModel(folder.write(name, square + "f 1 2 3 4\n"), mesh, 1.0f);
    EXPECT_EQ(mesh.quads.size(), 1u) << name;
    EXPECT_EQ(mesh.num_materials_referenced, 1u);  // finished by endOfModel
  }
}

TEST_F(ObjFiles, LoadsAFixtureWithEverything) {
  CSModelLoader loader;
  Zorvan::Mesh mesh;
  loader.loadModel(ZV_TEST_DATA_DIR "/models/square_uv_normals.obj", mesh, 1.0f);
  EXPECT_EQ(polygons(mesh), "t(0 0 0)(1 0 0)(1 1 0)/0 1 2 @0\nt(0 0 0)(1 1 0)(0 1 0)/0 2 3 @1\n");
  EXPECT_EQ(materials(mesh), "[front][back]");
  EXPECT_EQ(mesh.normals.size(), 6u);
  EXPECT_EQ(mesh.uv_pairs.size(), 4u);
  EXPECT_DOUBLE_EQ(model_test::area(mesh), 1.0);
}

TEST_F(ObjFiles, FileFailures) {
  const std::string missing = folder / "missing.obj";
  EXPECT_EQ(loaderFailure(missing),
            "Error loading model '" + missing + "': File open failed: No such file or directory.");

  const std::string bad = folder.write("bad.obj", square + "f 1 2\n");
  EXPECT_EQ(loaderFailure(bad), "Error loading model '" + bad + "': Invalid number of vertices in face: 2 (line 5)");

  // Positions in the text are 32-bit: a file of 4 GiB is refused rather than read modulo 4 GiB. The file is
  // sparse, so it takes no room.
  const std::string huge = folder.write("huge.obj", "");
  ASSERT_EQ(truncate(huge.c_str(), 4294967296ll), 0);
  EXPECT_EQ(loaderFailure(huge),
            "Error loading model '" + huge + "': OBJ file too large: files of 4 GiB or more are not supported.");

  // An empty file has no lines.
  CSModelLoader loader;
  Zorvan::Mesh mesh;
  loader.loadModel(folder.write("empty.obj", ""), mesh, 1.0f);
  EXPECT_EQ(mesh.verts.size(), 0u);
}

TEST_F(ObjFiles, MeshBuilderFailuresPassThroughTheLoaderWithTheirLine) {
  EXPECT_EQ(builderFailure(square + "vt 0 0\nf 1/1 2/1 3/6\n"),
            "Triangle uv index is out of bounds. (uv index=5) (line 6)");
  EXPECT_EQ(builderFailure(square + "vt 0 0\nf 1/1 2/1 3/1\nf 1/1 2/1 3/1 4/2\n"),
            "Quad uv index is out of bounds. (uv index=1) (line 7)");
}

// The mesh takes normals for every corner or for none: the first corner that breaks that names its line.
TEST(ObjDecoder, CornersWithAndWithoutNormalsAreRefusedAtTheFirstThatDiffers) {
  EXPECT_EQ(failure(square + "vn 0 0 1\nf 1//1 2//1 3\n"),
            "Corner without a normal index, where the corners before have one (line 6)");
  EXPECT_EQ(failure(square + "vn 0 0 1\nf 1 2 3\nf 1 2 3\nf 1//1 2//1 3//1\n"),
            "Normal index on a corner, where the corners before have none (line 8)");
}

// A "vn" of zero length (written for degenerate faces by common exporters) gives no direction: the corners that
// use it take their face's geometric normal, the other corners keep their own, and the model loads.
TEST(ObjDecoder, ANormalOfZeroLengthTakesItsFacesNormal) {
  const std::string normals = "vn 0 0 0\nvn 1 0 0\n";
  struct Case {
    const char* faces;
    std::vector<Vec3f> expected;  // the normal of each mesh vertex, in corner order
  };
  const Case cases[] = {
      // Counter-clockwise seen from +z, and the other way round.
      {"f 1//1 2//1 3//1\n", {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}}},
      {"f 3//1 2//1 1//1\n", {{0, 0, -1}, {0, 0, -1}, {0, 0, -1}}},
      // A quad with one such corner; a standing triangle.
      {"f 1//2 2//2 3//1 4//2\n", {{1, 0, 0}, {1, 0, 0}, {0, 0, 1}, {1, 0, 0}}},
      {"f 1//1 2//1 5//1\n", {{0, -1, 0}, {0, -1, 0}, {0, -1, 0}}},
      // A face without area: its triangle is dropped, its corners still get a unit normal.
      {"f 1//1 1//1 2//1\nf 1//2 2//2 3//2\n", {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}, {1, 0, 0}, {1, 0, 0}, {1, 0, 0}}},
  };
  for (const Case& c : cases) {
    const Zorvan::Mesh mesh = decode(square + "v 0 0 1\n" + normals + c.faces);
    std::vector<Vec3f> actual(mesh.normals.begin(), mesh.normals.end());
    EXPECT_EQ(actual, c.expected) << c.faces;
  }
  EXPECT_EQ(decode(square + normals + "f 1//1 1//1 2//1\nf 1//2 2//2 3//2\n").triangles.size(), 1u);
}

}  // namespace
