// Every model decodes to the same mesh, array for array, as the decoders gave before they were made faster: large
// generated OBJ and PLY files and the test fixtures, each against the digest of the mesh the earlier decoders
// built from the same bytes (kept below). The OBJ text is decoded on several threads and on the calling thread
// alone. A failure deep in a large file still names the file and its line.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "large_model_texts.h"
#include "model_test_support.h"
#include "sdk/loader/CSModelLoader.h"
#include "sdk/loader/CSModelLoaderExcep.h"
#include "sdk/loader/FormatDecoderObj.h"
#include "sdk/loader/FormatDecoderPLY.h"
#include "sdk/loader/ModelFormatDecoderExcep.h"
#include "sdk/scene/Mesh.h"
#include "tests/support/FailureText.h"
#include "tests/support/TemporaryFolder.h"

namespace {

using large_models::ObjOptions;
using large_models::PlyOptions;
using large_models::PlyStorage;
using model_test::digest;

// One large OBJ text to generate and what it must decode to. The three option values are the grid
// size, then whether texture coordinates and normals are written, as the case names and the
// digests' zero counts show.
struct ObjCase {
  const char* name;
  ObjOptions options;
  const char* digest;
};

// The uv counts follow from the first option: 300 gives 301 x 301 = 90601 and 330 gives 331 x 331
// = 109561. Leaving out texture coordinates turns the uv part into 0/0, and leaving out normals
// makes their count 0. Entry 0 is also the base text of the failure test below, so it has to keep
// all three index kinds in its faces.
const ObjCase objCases[] = {
    {"positions, tex coords and normals",
     {300, true, true},
     "verts 501742 normals 501742 uvs 90601/1 triangles 141366 quads 12768 "
     "[default][stone][wood][glass][metal][wood_dark] crc e371ba26/17184551 box c2700000 c2700000 bfbfff11 42520000 "
     "42520000 3fbffe87 radius 42a9b883 referenced 6"},
    {"positions and normals",
     {300, false, true},
     "verts 501742 normals 501742 uvs 0/0 triangles 141366 quads 12768 [default][stone][wood][glass][metal][wood_dark] "
     "crc 907c759f/16459743 box c2700000 c2700000 bfbfff11 42520000 42520000 3fbffe87 radius 42a9b883 referenced 6"},
    {"positions and tex coords",
     {330, true, false},
     "verts 607036 normals 0 uvs 109561/1 triangles 171033 quads 15489 [default][stone][wood][glass][metal][wood_dark] "
     "crc 5f5df044/13507487 box c2700000 c2700000 bfbfff11 427f0000 427f0000 3fbffe87 radius 42b45539 referenced 6"},
    {"positions only",
     {420, false, false},
     "verts 983100 normals 0 uvs 0/0 triangles 277161 quads 25152 [default][stone][wood][glass][metal][wood_dark] crc "
     "bc610017/20463219 box c2700000 c2700000 bfbfff11 42c30000 42c30000 3fbffeac radius 4309e2d3 referenced 6"},
};

TEST(DecodedMeshDigest, LargeObjTextsOnSeveralThreadsAndOnOne) {
  for (const ObjCase& c : objCases) {
    // The text is made once per case and both decoders read the same bytes, so a difference can
    // come only from the decoding.
    const std::string text = large_models::objText(c.options);
    // 8u << 20 is 8388608 bytes. A shorter text would leave the threaded path untested while the
    // digests still matched, so the size is asserted, and a failure here ends the whole test, not
    // just this case.
    ASSERT_GT(text.size(), 8u << 20) << c.name << ": too small for the decode on several threads";
    Zorvan::Mesh threaded, one_thread;
    FormatDecoderObj::decodeBuffer(text.data(), text.size(), threaded, 1.5f);
    FormatDecoderObj::decodeBufferOnOneThread(text.data(), text.size(), one_thread, 1.5f);
    // Both meshes are held against the recorded digest and not against each other, so a change
    // that altered the two paths in the same way would still fail.
    EXPECT_EQ(digest(threaded), c.digest) << c.name;
    EXPECT_EQ(digest(one_thread), c.digest) << c.name;
  }
}

TEST(DecodedMeshDigest, LargePlyFiles) {
  struct Case {
    const char* name;
    PlyOptions options;
    const char* digest;
  };
  // The three binary cases hold the same grid and must give one and the same digest, so neither
  // the byte order nor storing doubles may change a bit of the result. The ascii case uses a
  // smaller grid: 201 x 201 = 40401 vertices.
  const Case cases[] = {
      {"little-endian floats",
       {300, PlyStorage::littleEndian, false},
       "verts 90601 normals 0 uvs 0/0 triangles 197856 quads 0 [default] crc 534f94ed/6627191 box c2700000 c2700000 "
       "bfbfff11 42520000 42520000 3fbffe87 radius 42a9b883 referenced 1"},
      {"little-endian doubles",
       {300, PlyStorage::littleEndian, true},
       "verts 90601 normals 0 uvs 0/0 triangles 197856 quads 0 [default] crc 534f94ed/6627191 box c2700000 c2700000 "
       "bfbfff11 42520000 42520000 3fbffe87 radius 42a9b883 referenced 1"},
      {"big-endian floats",
       {300, PlyStorage::bigEndian, false},
       "verts 90601 normals 0 uvs 0/0 triangles 197856 quads 0 [default] crc 534f94ed/6627191 box c2700000 c2700000 "
       "bfbfff11 42520000 42520000 3fbffe87 radius 42a9b883 referenced 1"},
      {"ascii",
       {200, PlyStorage::ascii, false},
       "verts 40401 normals 0 uvs 0/0 triangles 88040 quads 0 [default] crc 676beeb1/2949943 box c2700000 c2700000 "
       "bfbffd98 41700000 41700000 3fbffb7a radius 42a9b883 referenced 1"},
  };
  for (const Case& c : cases) {
    const std::string bytes = large_models::plyText(c.options);
    Zorvan::Mesh mesh;
    // The size goes along with the pointer because binary PLY data can hold zero bytes, so the end
    // cannot be found from the content.
    FormatDecoderPLY::decodeBuffer(bytes.data(), bytes.size(), mesh, 1.5f);
    EXPECT_EQ(digest(mesh), c.digest) << c.name;
  }
}

// Small files read from disk through CSModelLoader, where the tests above call the decoders
// directly on memory. This also covers the loader's choice of decoder for .obj and .ply.
TEST(DecodedMeshDigest, Fixtures) {
  struct Case {
    const char* file;
    const char* digest;
  };
  // The cube's ascii, little-endian and big-endian files share one digest, and so do the three
  // all_types files. Those decode to no vertices, so their box keeps its start values: 7f800000
  // and ff800000 are the float bits of plus and minus infinity.
  const Case cases[] = {
      {"square_uv_normals.obj",
       "verts 6 normals 6 uvs 4/1 triangles 2 quads 0 [front][back] crc 098f911b/245 box 00000000 00000000 00000000 "
       "3fc00000 3fc00000 00000000 radius 4007c3b6 referenced 2"},
      {"cube_ascii.ply",
       "verts 8 normals 0 uvs 0/0 triangles 12 quads 0 [default] crc 1b05d4cf/443 box 00000000 00000000 00000000 "
       "3fc00000 3fc00000 3fc00000 radius 402646e1 referenced 1"},
      {"cube_le.ply",
       "verts 8 normals 0 uvs 0/0 triangles 12 quads 0 [default] crc 1b05d4cf/443 box 00000000 00000000 00000000 "
       "3fc00000 3fc00000 3fc00000 radius 402646e1 referenced 1"},
      {"cube_be.ply",
       "verts 8 normals 0 uvs 0/0 triangles 12 quads 0 [default] crc 1b05d4cf/443 box 00000000 00000000 00000000 "
       "3fc00000 3fc00000 3fc00000 radius 402646e1 referenced 1"},
      {"all_types_ascii.ply",
       "verts 0 normals 0 uvs 0/0 triangles 0 quads 0 [default] crc fe1c07c0/11 box 7f800000 7f800000 7f800000 "
       "ff800000 ff800000 ff800000 radius 00000000 referenced 1"},
      {"all_types_le.ply",
       "verts 0 normals 0 uvs 0/0 triangles 0 quads 0 [default] crc fe1c07c0/11 box 7f800000 7f800000 7f800000 "
       "ff800000 ff800000 ff800000 radius 00000000 referenced 1"},
      {"all_types_be.ply",
       "verts 0 normals 0 uvs 0/0 triangles 0 quads 0 [default] crc fe1c07c0/11 box 7f800000 7f800000 7f800000 "
       "ff800000 ff800000 ff800000 radius 00000000 referenced 1"},
  };
  for (const Case& c : cases) {
    // Loader and mesh are new for each file, so nothing left from one model can enter the next
    // digest.
    CSModelLoader loader;
    Zorvan::Mesh mesh;
    loader.loadModel(std::string(ZV_TEST_DATA_DIR "/models/") + c.file, mesh, 1.5f);
    EXPECT_EQ(digest(mesh), c.digest) << c.file;
  }
}

// A bad face after megabytes of good ones: the loader names the file, and the line is counted over the whole text
// whichever way it was read.
TEST(DecodedMeshDigest, AFailureDeepInALargeFileNamesTheFileAndLine) {
  // The same text that the first test asserts to be over 8 MiB, so the fault lies deep inside a
  // large input.
  std::string text = large_models::objText(objCases[0].options);
  // The search starts two thirds of the way in and cut is one past the newline found, so the
  // insertion lands at the start of a line and splits no existing statement.
  size_t cut = text.find('\n', text.size() * 2 / 3) + 1;
  const size_t line = 1 + static_cast<size_t>(std::count(text.begin(), text.begin() + cut, '\n'));
  // Only the position index of the third corner is out of range. The other indices are small and
  // valid, so the message must be about that one index.
  text.insert(cut, "f 1/1/1 2/2/2 99999999/3/3\n");
  const testsupport::TemporaryFolder folder{"zv-models"};
  const std::string path = folder.write("large.obj", text);
  const std::string expected =
      "Position index invalid. (index '99999999' out of bounds, on line " + std::to_string(line) + ")";
  // Through the loader the decoder's message arrives as a CSModelLoaderExcep with the path put in
  // front.
  EXPECT_EQ(testsupport::failureText<CSModelLoaderExcep>([&] {
              CSModelLoader loader;
              Zorvan::Mesh mesh;
              loader.loadModel(path, mesh, 1.0f);
            }),
            "Error loading model '" + path + "': " + expected);
  // Called directly, the decoder throws its own exception type with the bare message, as it was
  // given no path. The line number has to equal the one reported through the loader.
  EXPECT_EQ(testsupport::failureText<ModelFormatDecoderExcep>([&] {
              Zorvan::Mesh mesh;
              FormatDecoderObj::decodeBufferOnOneThread(text.data(), text.size(), mesh, 1.0f);
            }),
            expected);
}

}  // namespace
