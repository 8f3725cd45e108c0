// The OBJ decode in chunks of lines: the same mesh as the whole-text decode, element for element, however the
// text is cut and however many threads read it, or else it gives up and leaves the mesh alone, so the whole-text
// decode reads the text and reports what is wrong.
#include "sdk/loader/ObjChunkedDecode.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "model_test_support.h"
#include "sdk/loader/FormatDecoderObj.h"
#include "sdk/loader/ModelFormatDecoderExcep.h"
#include "sdk/scene/Mesh.h"
#include "sdk/scene/ZorvanException.h"
#include "tests/support/FailureText.h"
#include "utils/threads/ThreadRunner.h"

namespace {

using model_test::materials;
using model_test::polygons;

const std::string& square = model_test::squareObj;

Zorvan::Mesh wholeTextDecode(const std::string& text, float scale = 2.0f) {
  Zorvan::Mesh mesh;
  FormatDecoderObj::decodeBufferOnOneThread(text.data(), text.size(), mesh, scale);
  return mesh;
}

// The decoder's own failures, and those of the mesh builders, which pass through it.
bool wholeTextDecodeFails(const std::string& text) {
  try {
    wholeTextDecode(text);
  } catch (const ModelFormatDecoderExcep&) {
    return true;
  } catch (const Zorvan::ZorvanException&) {
    return true;
  }
  return false;
}

// The decoder's own failure or the mesh builders' that passed through it, as text.
template <class Call>
std::string failureOf(const Call& call) {
  try {
    return testsupport::failureText<ModelFormatDecoderExcep>(call);
  } catch (const Zorvan::ZorvanException& e) {
    return e.message.toStdString();
  }
}

bool chunkedDecode(const std::string& text, Zorvan::Mesh& mesh, unsigned threads, uint32_t chunk_bytes) {
  return decodeObjInChunks(text.data(), static_cast<uint32_t>(text.size()), mesh, 2.0f,
                           ObjChunking{threads, chunk_bytes});
}

::testing::AssertionResult sameMesh(const Zorvan::Mesh& chunked, const Zorvan::Mesh& whole) {
  if (!chunked.hasSameFileContent(whole))
    return ::testing::AssertionFailure() << "content differs:\n"
                                         << polygons(chunked) << materials(chunked) << "\nwhole text:\n"
                                         << polygons(whole) << materials(whole);
  if (!(chunked.aabb.min == whole.aabb.min) || !(chunked.aabb.max == whole.aabb.max) ||
      chunked.bounding_radius != whole.bounding_radius ||
      chunked.num_materials_referenced != whole.num_materials_referenced)
    return ::testing::AssertionFailure() << "bounds or material count differ";
  return ::testing::AssertionSuccess();
}

bool isUntouched(const Zorvan::Mesh& mesh) {
  return mesh.verts.empty() && mesh.normals.empty() && mesh.uv_pairs.empty() && mesh.triangles.empty() &&
         mesh.quads.empty() && mesh.used_materials.empty() && mesh.num_uv_mappings == 0;
}

// Cuts from every line to a few lines per chunk, read by one and by three threads.
const uint32_t chunkSizes[] = {1, 2, 3, 5, 8, 13, 40, 1000};
const unsigned threadCounts[] = {1, 3};

TEST(ObjChunkedDecode, TheSameMeshHoweverTheTextIsCut) {
  const std::string texts[] = {
      // Triangles, quads, fans, and a triangle of no area that is dropped.
      square + "f 1 2 3\nf 1 2 3 4\nf 1 2 3 4 1 2\nf 1 1 2\nf 4 3 2\n",
      // Materials: a default one for faces before the first, names chosen again, a name without faces.
      square +
          "f 1 2 3\nusemtl red\nf 1 2 3\nusemtl blue\nf 2 3 4\nusemtl red\nf 1 3 4\nusemtl default\nf 1 2 4\n"
          "usemtl x\n",
      square + "usemtl red\nusemtl blue\n\nf 1 2 3\n\n\nf 2 3 4\nusemtl red\n",
      square + "usemtl\nf 1 2 3\nusemtl  \tred  \nf 1 2 3 4\n",
      // Normals and tex coords in every corner form; a position after faces that do not use it.
      square +
          "vt 0 0\nvt 1 0\nvt 1 1\nvn 0 0 2\nvn 0 3 0\nf 1/1/1 2/2/1 3/3/2\nf 1//2 2//2 3//1 4//1\nv 5 5 5\n"
          "f 5/1/1 1/2/2 2/3/1\n",
      square + "vt 0.25 0.5\nf 1/1 2/1 3/1\nf 1 2 3 4\nvt 1 1\nf 4/2 3/1 2/2\n",
      // Tex coord indices are not checked in a text without tex coords; those of faces before the first are
      // checked once the text is read.
      square + "f 1/7 2/9 3/1\nf 1/2 2 3\n",
      square + "f 1/2 2/1 3/1\nvt 0.5 0.5\nvt 1 1\nf 1/1 2/1 3/2\n",
      // A normal of zero length, unused, and used: its corners take their face's normal.
      square + "vn 0 0 0\nvn 0 0 1\nf 1//2 2//2 3//2\n",
      square + "vn 0 0 0\nvn 0 0 1\nf 1//2 2//2 3//1\nf 3//1 2//1 1//1\nf 1//2 2//1 3//2 4//2\nf 1//1 1//1 2//1\n",
      // Comments, ignored statements, blank lines, blanks before the keyword, CR LF and CR line ends.
      square + "# a comment\ng group\ns 1\no thing\nvp 0.5 0.5\n   \n\t f 1 2 3\r\n  v 9 9 9\r\nf 5 1 2\r\n",
      "v 0 0 0\rv 1 0 0\rv 1 1 0\rf 1 2 3\r",
      // A byte-order mark, and a last line without a line end.
      "\xEF\xBB\xBF" + square + "f 1 2 3\nf 2 3 4",
  };
  for (const std::string& text : texts) {
    const Zorvan::Mesh whole = wholeTextDecode(text);
    for (unsigned threads : threadCounts)
      for (uint32_t chunk_bytes : chunkSizes) {
        Zorvan::Mesh chunked;
        if (chunkedDecode(text, chunked, threads, chunk_bytes))
          EXPECT_TRUE(sameMesh(chunked, whole)) << text << " in chunks of " << chunk_bytes;
        else
          EXPECT_TRUE(isUntouched(chunked)) << text << " in chunks of " << chunk_bytes;
      }
  }
}

TEST(ObjChunkedDecode, PlainTextsAreSettledInChunks) {
  // Texts whose line starts announce exactly what their lines say.
  const char* texts[] = {
      "f 1 2 3\nusemtl red\nf 1 2 3 4\n",
      "vt 0 0\nvn 0 0 1\nf 1/1/1 2/1/1 3/1/1\r\nf 1/1/1 3/1/1 4/1/1\r\n",
      "f 1 1 2\nf 2 3 4\n",
      // Lines ended by CR alone, and lines indented by blanks.
      "f 1 2 3\rusemtl red\rvt 0 0\rf 1/1 2/1 3/1 4/1\r",
      "  vn 0 0 1\n\tusemtl red\n \tvt 0 0\r\n \t f 1/1/1 2/1/1 3/1/1\n  f 1/1/1 3/1/1 4/1/1\n",
  };
  for (const char* faces : texts) {
    const std::string text = square + faces;
    for (uint32_t chunk_bytes : chunkSizes) {
      Zorvan::Mesh chunked;
      EXPECT_TRUE(chunkedDecode(text, chunked, 3, chunk_bytes)) << faces << " in chunks of " << chunk_bytes;
    }
  }
}

TEST(ObjChunkedDecode, GivesUpOnWhatTheWholeTextDecodeRefuses) {
  // Each fails in the whole-text decode; the chunks give up and leave the mesh as it was.
  const char* texts[] = {
      "f 1 2 5\n",  // a position not yet read
      "f 1 2 3\n"
      "v 1 1 1\nf 1 2 3 4 6\n",  // one read later
      "f 1/2 2 3\nvt 0 0\n"
      "vt 1 1\nf 1/3 2 3\n",
      "f 1/7 2/9 3/1\nvt 0.5 0.5\nf 1/1 2/1 3/1\n",  // an early face past every tex coord of the text
      "vn 0 0 1\nf 1//2 2//1 3//1\n",
      "vn 0 0 1\nf 1//1 2//1 3//1\nf 1 2 3\n",  // normals on some corners only
      "f 1 2\n",
      "v 1 2 x\n",
      "f 1 2 3 # tri\n",
      "f 4294967297 1 2\n",
  };
  for (const char* faces : texts) {
    const std::string text = square + faces;
    EXPECT_TRUE(wholeTextDecodeFails(text)) << faces;
    for (unsigned threads : threadCounts)
      for (uint32_t chunk_bytes : chunkSizes) {
        Zorvan::Mesh chunked;
        EXPECT_FALSE(chunkedDecode(text, chunked, threads, chunk_bytes)) << faces << " in chunks of " << chunk_bytes;
        EXPECT_TRUE(isUntouched(chunked)) << faces;
      }
  }
}

TEST(ObjChunkedDecode, AMeshThatIsNotNewIsLeftToTheWholeTextDecode) {
  Zorvan::Mesh mesh;
  mesh.addVertex(Vec3f{1, 2, 3});
  EXPECT_FALSE(chunkedDecode(square + "f 1 2 3\n", mesh, 2, 8));
  EXPECT_EQ(mesh.verts.size(), 1u);
}

// A grid of quads split into triangle pairs, with normals, tex coords and a material a row.
std::string gridText(int side) {
  std::string text;
  for (int y = 0; y <= side; ++y)
    for (int x = 0; x <= side; ++x) {
      text +=
          "v " + std::to_string(x * 0.5) + " " + std::to_string(y * 0.25) + " " + std::to_string((x * y) % 7) + "\n";
      text += "vt " + std::to_string(x / double(side)) + " " + std::to_string(y / double(side)) + "\n";
      text += "vn 0 " + std::to_string(x % 3) + " 1\n";
    }
  const int row = side + 1;
  for (int y = 0; y < side; ++y) {
    text += "usemtl row" + std::to_string(y % 5) + "\n";
    for (int x = 0; x < side; ++x) {
      const int a = y * row + x + 1, b = a + 1, c = a + row + 1, d = a + row;
      auto corner = [](int i) { return std::to_string(i) + "/" + std::to_string(i) + "/" + std::to_string(i); };
      if ((x + y) % 3 == 0)
        text += "f " + corner(a) + " " + corner(b) + " " + corner(c) + " " + corner(d) + "\n";
      else
        text += "f " + corner(a) + " " + corner(b) + " " + corner(c) + "\nf " + corner(a) + " " + corner(c) + " " +
                corner(d) + "\n";
    }
  }
  return text;
}

TEST(ObjChunkedDecode, AModelInManyChunksOnSeveralThreads) {
  const std::string text = gridText(120);
  const Zorvan::Mesh whole = wholeTextDecode(text);
  ASSERT_GT(whole.triangles.size(), 10000u);
  ASSERT_GT(whole.quads.size(), 1000u);
  for (uint32_t chunk_bytes : {4096u, 65536u}) {
    Zorvan::Mesh chunked;
    ASSERT_TRUE(chunkedDecode(text, chunked, 4, chunk_bytes));
    EXPECT_TRUE(sameMesh(chunked, whole)) << chunk_bytes;
  }
}

// With the limits lowered, texts of a few bytes take the decoder's road of large ones, and end as the decode on
// one thread ends, with its mesh or its failure and line.
TEST(ObjChunkedDecode, LoweredLimitsSendSmallTextsThroughTheThreadedRoad) {
  const ObjChunkingLimits small_limits{1, 4};
  const ObjChunking small = defaultObjChunking(40, small_limits);
  EXPECT_EQ(small.threads, usefulRunnerThreads());
  EXPECT_EQ(small.chunk_bytes, 4u);
  const std::string texts[] = {
      square + "usemtl red\nf 1 2 3\nf 1 2 3 4\nvn 0 0 0\n",
      square + "vt 0 0\nvn 0 0 1\nf 1/1/1 2/1/1 3/1/1\r\nf 1/1/1 3/1/1 4/1/1\r\n",
      square + "f 1 2 3\nf 1 2 7\n",
      square + "vn 0 0 1\nf 1//1 2//1 3//1\nf 1 2 3\n",
      square + "f 1/2 2/1 3/1\nvt 0 0\nf 1/2 2 3\n",
  };
  for (const std::string& text : texts) {
    Zorvan::Mesh expected, mesh;
    EXPECT_EQ(failureOf([&] { FormatDecoderObj::decodeBuffer(text.data(), text.size(), mesh, 2.0f, small_limits); }),
              failureOf([&] { FormatDecoderObj::decodeBufferOnOneThread(text.data(), text.size(), expected, 2.0f); }))
        << text;
    EXPECT_TRUE(sameMesh(mesh, expected)) << text;
  }
  EXPECT_EQ(defaultObjChunking(40).threads, 1u);
}

// The whole-text decode is never run a second time on texts that only end their lines with CR or indent them:
// the chunks settle them, through the decoder too.
TEST(ObjChunkedDecode, CrLineEndsAndIndentedLinesAreSettledInChunks) {
  const std::string grid = gridText(40);
  std::string cr_only = grid, indented;
  std::replace(cr_only.begin(), cr_only.end(), '\n', '\r');
  for (size_t at = 0; at < grid.size();) {
    const size_t end = grid.find('\n', at) + 1;
    indented += (at % 3 == 0 ? " \t" : "\t") + grid.substr(at, end - at);
    at = end;
  }
  for (const std::string& text : {cr_only, indented}) {
    const Zorvan::Mesh whole = wholeTextDecode(text);
    ASSERT_GT(whole.quads.size(), 100u);
    for (uint32_t chunk_bytes : {1u, 4096u}) {
      Zorvan::Mesh chunked;
      ASSERT_TRUE(chunkedDecode(text, chunked, 3, chunk_bytes)) << chunk_bytes;
      EXPECT_TRUE(sameMesh(chunked, whole)) << chunk_bytes;
    }
  }
}

TEST(ObjChunkedDecode, LargeTextsAreCutAndSmallOnesAreNot) {
  EXPECT_EQ(defaultObjChunking(1000).threads, 1u);
  EXPECT_EQ(defaultObjChunking((8u << 20) - 1).threads, 1u);
  const ObjChunking large = defaultObjChunking(uint64_t(600) << 20);
  EXPECT_GE(large.threads, 1u);
  EXPECT_LE(large.threads, 8u);
  EXPECT_GE(large.chunk_bytes, 1u << 20);
  EXPECT_LE(uint64_t(large.chunk_bytes) * 4 * large.threads, (uint64_t(600) << 20) + 4 * large.threads);
}

// Through the decoder: a text large enough to be read in chunks gives the mesh of the decode on one thread, and
// one that fails on its last line names that line.
TEST(ObjChunkedDecode, TheDecoderReadsLargeTextsAndStillNamesTheFailingLine) {
  std::string text = gridText(300);
  ASSERT_GT(text.size(), size_t(8) << 20);
  Zorvan::Mesh mesh;
  FormatDecoderObj::decodeBuffer(text.data(), text.size(), mesh, 1.0f);
  EXPECT_TRUE(sameMesh(mesh, wholeTextDecode(text, 1.0f)));
  EXPECT_EQ(mesh.uv_pairs.size(), 301u * 301u);
  EXPECT_EQ(materials(mesh), "[row0][row1][row2][row3][row4]");

  size_t lines = 0;
  for (char c : text) lines += c == '\n';
  text += "f 1/1/1 2/2/2 3/3/3 999999999/1/1\n";
  EXPECT_EQ(testsupport::failureText<ModelFormatDecoderExcep>([&] {
              Zorvan::Mesh failing;
              FormatDecoderObj::decodeBuffer(text.data(), text.size(), failing, 1.0f);
            }),
            "Position index invalid. (index '999999999' out of bounds, on line " + std::to_string(lines + 1) + ")");
}

}  // namespace
