// The binary PLY files of the common layout are decoded from their file in pieces, each while it is in the cache.
// Whatever the layout, the piece size and where the pieces cut the rows and the faces, the mesh (or the failure)
// is the one the reader's per-value callbacks give for the same content written big-endian, which they alone read.
#include <gtest/gtest.h>
#include <unistd.h>

#include <bit>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "model_test_support.h"
#include "sdk/loader/FormatDecoderPLY.h"
#include "sdk/loader/ModelFormatDecoderExcep.h"
#include "sdk/loader/PlyBinaryBulkPath.h"
#include "sdk/scene/Mesh.h"
#include "sdk/scene/ZorvanException.h"
#include "tests/support/ScopedFileStep.h"
#include "tests/support/TemporaryFolder.h"
#include "utils/files/FileContents.h"

namespace {

// A property: its type name as the header spells it, and its name.
struct Property {
  std::string type;
  std::string name;
};

// A PLY file of one vertex element (the values of each row in the properties' order) and one face element whose
// only property is a list of the given count and index types.
struct PlyContent {
  std::vector<Property> vertex;
  std::vector<std::vector<double>> rows;
  std::string count_type = "uchar";
  std::string index_type = "int";
  std::vector<std::vector<int64_t>> faces;
};

template <class T>
void put(std::string& bytes, double value, bool little) {
  const T typed = static_cast<T>(value);
  char b[sizeof(T)];
  std::memcpy(b, &typed, sizeof(T));
  for (size_t i = 0; i < sizeof(T); ++i) bytes += b[little ? i : sizeof(T) - 1 - i];
}

void putValue(std::string& bytes, const std::string& type, double value, bool little) {
  if (type == "char") return put<int8_t>(bytes, value, little);
  if (type == "uchar") return put<uint8_t>(bytes, value, little);
  if (type == "short") return put<int16_t>(bytes, value, little);
  if (type == "ushort") return put<uint16_t>(bytes, value, little);
  if (type == "int") return put<int32_t>(bytes, value, little);
  if (type == "uint") return put<uint32_t>(bytes, value, little);
  if (type == "float") return put<float>(bytes, value, little);
  put<double>(bytes, value, little);
}

// The file's bytes, less the last cut of them.
std::string plyBytes(const PlyContent& c, bool little, size_t cut = 0) {
  std::string bytes = std::string("ply\nformat binary_") + (little ? "little" : "big") +
                      "_endian 1.0\ncomment made by a test\nelement vertex " + std::to_string(c.rows.size()) + "\n";
  for (const Property& p : c.vertex) bytes += "property " + p.type + " " + p.name + "\n";
  bytes += "element face " + std::to_string(c.faces.size()) + "\nproperty list " + c.count_type + " " + c.index_type +
           " vertex_indices\nend_header\n";
  for (const std::vector<double>& row : c.rows)
    for (size_t i = 0; i < row.size(); ++i) putValue(bytes, c.vertex[i].type, row[i], little);
  for (const std::vector<int64_t>& face : c.faces) {
    putValue(bytes, c.count_type, static_cast<double>(face.size()), little);
    for (const int64_t index : face) putValue(bytes, c.index_type, static_cast<double>(index), little);
  }
  return bytes.substr(0, bytes.size() - cut);
}

// "" when every slot of the array past its size holds zero bytes, as an array's unused slots always do (the decode
// takes its arrays' storage uncleared: in the checked build, every byte of it comes as a fill pattern).
template <class T>
std::string unusedSlots(const Zorvan::Vector<T>& array, const char* name) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(array.data());
  for (uint64_t i = array.size() * sizeof(T); i < array.capacity() * sizeof(T); ++i)
    if (bytes[i] != 0) return std::string("\n") + name + ": an unused slot is not zero";
  return "";
}

// The mesh as text, or the failure's words; either way, what is wrong with its arrays' unused slots.
std::string outcome(const std::function<void(Zorvan::Mesh&)>& decode) {
  Zorvan::Mesh mesh;
  auto slots = [&mesh] { return unusedSlots(mesh.verts, "verts") + unusedSlots(mesh.triangles, "triangles"); };
  try {
    decode(mesh);
  } catch (const ModelFormatDecoderExcep& e) {
    return e.what() + slots();
  } catch (const Zorvan::ZorvanException& e) {
    return "ZorvanException: " + e.message.toStdString() + slots();
  }
  Zorvan::Mesh::AABB box;
  float radius = 0.0f;
  mesh.getBoundingBox(box, radius);
  // The bounds by their bits: a box face at -0 is not one at +0.
  std::string text = model_test::materials(mesh) + model_test::polygons(mesh) + "box";
  for (const float bound : {box.min.x, box.min.y, box.min.z, box.max.x, box.max.y, box.max.z, radius})
    text += " " + std::to_string(std::bit_cast<uint32_t>(bound));
  text += "\nverts";
  for (const Vec3f& v : mesh.verts) text += model_test::text(v);
  return text + slots();
}

// What the per-value callbacks make of the content: the big-endian file, which only they read.
std::string byCallbacks(const PlyContent& c, size_t cut, float scale) {
  const std::string bytes = plyBytes(c, false, cut);
  return outcome([&](Zorvan::Mesh& m) { FormatDecoderPLY::decodeBuffer(bytes.data(), bytes.size(), m, scale); });
}

// A grid of n x n squares as two triangles each, after a quad and a pentagon: enough faces that pieces cut them
// anywhere.
PlyContent grid(int n, std::vector<Property> vertex, std::string count_type, std::string index_type) {
  PlyContent c;
  c.vertex = std::move(vertex);
  c.count_type = std::move(count_type);
  c.index_type = std::move(index_type);
  for (int j = 0; j <= n; ++j)
    for (int i = 0; i <= n; ++i) {
      std::vector<double> row;
      for (const Property& p : c.vertex)
        row.push_back(p.name == "x" ? i * 0.5 : p.name == "y" ? j * 0.25 : p.name == "z" ? (i * j) % 3 : 7);
      c.rows.push_back(row);
    }
  c.faces.push_back({0, 1, n + 2, n + 1});
  c.faces.push_back({1, 2, n + 3, n + 2, n + 1});
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i) {
      const int64_t a = j * (n + 1) + i;
      c.faces.push_back({a, a + 1, a + n + 2});
      c.faces.push_back({a, a + n + 2, a + n + 1});
    }
  return c;
}

const std::vector<Property> xyz = {{"float", "x"}, {"float", "y"}, {"float", "z"}};
const std::vector<Property> withNormalsAndUvs = {{"float", "x"},  {"float", "y"},  {"float", "z"}, {"float", "nx"},
                                                 {"float", "ny"}, {"float", "nz"}, {"float", "u"}, {"float", "v"}};

class PlyStreamedDecode : public ::testing::Test {
 protected:
  // The content decoded from its little-endian file: through the decoder, and in pieces of each size given
  // (each at least the header) straight through the streamed decode.
  void expectAsCallbacks(const PlyContent& c, size_t cut, const std::string& what) {
    const std::string bytes = plyBytes(c, true, cut);
    const std::string path = folder.write("model.ply", bytes);
    const std::string expected = byCallbacks(c, cut, 2.0f);
    EXPECT_EQ(outcome([&](Zorvan::Mesh& m) { FormatDecoderPLY().decode(OpenedFile(path), m, 2.0f); }), expected)
        << what;
    const size_t header = bytes.find("end_header\n") + 11;
    for (const size_t piece :
         {header, header + 1, header + 7, header + 13, header + 100, header + 1021, header + 1500, bytes.size() + 1}) {
      EXPECT_EQ(outcome([&](Zorvan::Mesh& m) {
                  OpenedFile file(path);
                  m.setMaxNumUVMappings(0);
                  m.addUsedMaterial(Zorvan::String("default"));
                  ASSERT_TRUE(decodeCommonBinaryLayout(file, m, 2.0f, piece));
                }),
                expected)
          << what << ", pieces of " << piece << " bytes";
    }
  }

  const testsupport::TemporaryFolder folder{"zv-ply-pieces"};
};

TEST_F(PlyStreamedDecode, EveryLayoutItTakesGivesTheCallbacksMesh) {
  struct Case {
    const char* what;
    std::vector<Property> vertex;
    const char* count_type;
    const char* index_type;
  };
  const Case cases[] = {
      {"x y z floats", xyz, "uchar", "int"},
      {"with normals and uvs", withNormalsAndUvs, "uchar", "int"},
      {"unsigned indices, a signed count", xyz, "char", "uint"},
      {"z y x, with a colour between",
       {{"float", "z"}, {"uchar", "red"}, {"float", "y"}, {"float", "x"}},
       "uchar",
       "uint"},
      {"doubles and shorts", {{"double", "x"}, {"short", "y"}, {"double", "z"}, {"uchar", "flags"}}, "uchar", "int"},
  };
  for (const Case& c : cases) expectAsCallbacks(grid(9, c.vertex, c.count_type, c.index_type), 0, c.what);
}

TEST_F(PlyStreamedDecode, OddFacesGiveTheCallbacksMesh) {
  PlyContent c = grid(6, xyz, "uchar", "int");
  // No corners, two corners, a triangle of no area, one of two equal corners, a hexagon, then triangles again.
  c.faces.insert(c.faces.begin() + 20, {{}, {3, 4}, {0, 1, 2}, {5, 5, 6}, {0, 1, 2, 9, 8, 7}});
  expectAsCallbacks(c, 0, "odd faces");
  PlyContent one_face = grid(1, xyz, "uchar", "int");
  one_face.faces = {{0, 1, 3}};
  expectAsCallbacks(one_face, 0, "a single face");
}

// A face of other than three corners right after triangles, at each place of a run's four faces read at once when
// the faces are read in one piece (the second, third and fourth), its corners all in range: a quad, two corners
// and a pentagon.
TEST_F(PlyStreamedDecode, AnotherFaceAmongTrianglesGivesTheCallbacksMesh) {
  const std::vector<std::vector<int64_t>> others[] = {{{0, 1, 8, 7}}, {{1, 2}}, {{2, 3, 10, 9, 8}}};
  for (size_t place = 1; place < 4; ++place)
    for (const std::vector<std::vector<int64_t>>& other : others) {
      PlyContent c = grid(6, xyz, "uchar", "int");
      c.faces.insert(c.faces.begin() + 20 + static_cast<ptrdiff_t>(place), other.begin(), other.end());
      expectAsCallbacks(c, 0, std::to_string(other[0].size()) + " corners at place " + std::to_string(place));
    }
}

// Triangles around the smallest area the mesh keeps (1e-20; legs 2 and 2h once scaled by 2) are kept or dropped as
// the mesh builder keeps or drops them, whichever way their cross product lies.
TEST_F(PlyStreamedDecode, TrianglesAroundTheSmallestKeptAreaAreKeptAsTheMeshKeepsThem) {
  PlyContent c;
  c.vertex = xyz;
  c.rows = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {0, 1, 0}};
  for (int k = 0; k < 128; ++k) {
    const double h = 4e-21 * (1 + k / 64.0);
    const int64_t at = static_cast<int64_t>(c.rows.size());
    c.rows.push_back({0, h, 0});
    c.rows.push_back({h, 0, 0});
    c.rows.push_back({0, 0, h});
    c.faces.push_back({0, 1, at});
    c.faces.push_back({2, at + 1, 0});
    c.faces.push_back({at + 2, 3, 0});
  }
  expectAsCallbacks(c, 0, "tiny triangles");
}

// Of two equal bounds the first row's stays, as the callbacks keep it: zeros of both signs, in either order, at
// each face of the box.
TEST_F(PlyStreamedDecode, OfEqualBoundsTheFirstStays) {
  for (const double first : {0.0, -0.0}) {
    PlyContent c = grid(4, xyz, "uchar", "int");
    for (size_t i = 0; i < c.rows.size(); ++i) {
      const double zero = i % 7 == 3 ? -first : first;
      c.rows[i] = {i < 3 ? zero : c.rows[i][0], zero, i % 2 ? -zero : zero};
    }
    c.rows[9][2] = -1;
    c.rows[10][2] = 1;
    expectAsCallbacks(c, 0, first == 0.0 ? "+0 first" : "-0 first");
  }
}

TEST_F(PlyStreamedDecode, FailuresAreTheCallbacksFailures) {
  // (A cut inside the vertices leaves the header promising more rows than the file holds: the header's failure.)
  const PlyContent plain = grid(6, xyz, "uchar", "int");
  const size_t faces = plain.faces.size();
  struct Case {
    const char* what;
    std::vector<int64_t> face;  // replaces the face in the middle, when not empty
    size_t cut;
  };
  const Case cases[] = {
      {"a negative index", {0, -1, 2}, 0},
      {"an index beyond the vertices", {0, 1, 49}, 0},
      {"a list longer than the file", {}, 13 * (faces / 2) + 2},
      {"cut inside a face", {}, 13 * (faces / 2) + 5},
      {"cut between faces", {}, 13 * (faces / 2)},
      {"cut inside the last face", {}, 1},
  };
  for (const Case& c : cases) {
    PlyContent content = plain;
    if (!c.face.empty()) content.faces[faces / 2] = c.face;
    expectAsCallbacks(content, c.cut, c.what);
  }
  PlyContent infinite = plain;
  infinite.rows[30][1] = std::numeric_limits<double>::infinity();
  expectAsCallbacks(infinite, 0, "an infinite coordinate");
  PlyContent not_a_number = plain;
  not_a_number.rows[48][0] = std::numeric_limits<double>::quiet_NaN();
  expectAsCallbacks(not_a_number, 0, "a NaN coordinate in the last row");
  PlyContent beyond_float = grid(6, {{"double", "x"}, {"double", "y"}, {"double", "z"}}, "uchar", "int");
  beyond_float.rows[40][2] = -1e300;
  expectAsCallbacks(beyond_float, 0, "a double beyond the float range");
}

TEST_F(PlyStreamedDecode, OtherLayoutsAreReadWholeWithTheSameMesh) {
  // Each is left to the callbacks after the first piece: big-endian, a count of two bytes, 2-byte indices, a list
  // among the vertex properties, a header longer than the first piece.
  PlyContent wide_count = grid(4, xyz, "ushort", "int");
  PlyContent short_indices = grid(4, xyz, "uchar", "ushort");
  PlyContent long_header = grid(4, xyz, "uchar", "int");
  for (int i = 0; i < 20000; ++i) long_header.vertex.push_back({"uchar", "pad" + std::to_string(i)});
  for (std::vector<double>& row : long_header.rows) row.resize(long_header.vertex.size(), 1);
  const struct {
    const char* what;
    std::string bytes;
    std::string expected;
  } cases[] = {
      {"big-endian", plyBytes(grid(4, xyz, "uchar", "int"), false), byCallbacks(grid(4, xyz, "uchar", "int"), 0, 1)},
      {"a two-byte count", plyBytes(wide_count, true), byCallbacks(wide_count, 0, 1)},
      {"two-byte indices", plyBytes(short_indices, true), byCallbacks(short_indices, 0, 1)},
      {"a header longer than the first piece", plyBytes(long_header, true), byCallbacks(long_header, 0, 1)},
  };
  for (const auto& c : cases) {
    const std::string path = folder.write("other.ply", c.bytes);
    Zorvan::Mesh untouched;
    OpenedFile file(path);
    EXPECT_FALSE(decodeCommonBinaryLayout(file, untouched, 1.0f, size_t(64) << 10)) << c.what;
    EXPECT_TRUE(untouched.verts.empty() && untouched.triangles.empty()) << c.what;
    EXPECT_EQ(outcome([&](Zorvan::Mesh& m) { FormatDecoderPLY().decode(OpenedFile(path), m, 1.0f); }), c.expected)
        << c.what;
  }
}

// Another process truncates the file, or appends to it, after the first piece: the decode fails as the whole
// file's read fails, in the decoder's words.
TEST_F(PlyStreamedDecode, AFileThatChangesWhileItIsReadFailsAsAWholeReadFails) {
  const std::string bytes = plyBytes(grid(200, xyz, "uchar", "int"), true);
  ASSERT_GT(bytes.size(), size_t(1) << 20);
  const std::string path = folder.write("changing.ply", bytes);
  for (const off_t size : {off_t(0), off_t(1000), off_t(bytes.size() + 1), off_t(bytes.size()) + (off_t(1) << 20)}) {
    ASSERT_EQ(::truncate(path.c_str(), off_t(bytes.size())), 0);
    const testsupport::ScopedFileStep change([&](FileSteps::Step step, const std::string& read) {
      if (step == FileSteps::Step::BetweenReads && read == path) {
        ASSERT_EQ(::truncate(path.c_str(), size), 0);
      }
    });
    EXPECT_EQ(outcome([&](Zorvan::Mesh& m) { FormatDecoderPLY().decode(OpenedFile(path), m, 1.0f); }),
              "could not open file '" + path + "' for reading: it changed while it was read.")
        << size;
  }
}

}  // namespace
