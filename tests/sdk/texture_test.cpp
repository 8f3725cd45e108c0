/*
 * Compares the XML of textures, and of the generators and rotations nested in them, with exact
 * texts. A texture refers to a texture coordinate generator, and the spherical generators refer to
 * a rotation; writing passes down this chain with a growing depth, and a null link leaves its
 * element out. Copying behaves differently along the chain: cloning a generator clones its
 * rotation too, while copying a Texture shares the generator. The path tests add the write
 * options, which decide whether a relative path is joined to the scene directory.
 */
#include "sdk/material/Texture.h"

#include <gtest/gtest.h>

#include <string>

#include "material_test_support.h"
#include "sdk/material/Rotation.h"
#include "sdk/material/TexCoordGenerator.h"
#include "tests/support/NodeXml.h"

namespace Zorvan {
namespace {

using namespace testsupport;

// The element as written at depth 0. It has to end in a newline, since indented() works on whole
// lines.
const char* const identityMatrixElement = "<matrix>\n\t1 0 0 0 1 0 0 0 1 \n</matrix>\n";

// Puts depth tabs in front of every line, so one expected text serves at several depths; empty
// input gives empty output. Every line, the last included, must end in a newline: otherwise find
// returns npos, end + 1 wraps to 0 and the loop starts again from the beginning.
std::string indented(unsigned depth, const std::string& lines) {
  std::string out;
  size_t start = 0;
  while (start < lines.size()) {
    const size_t end = lines.find('\n', start);
    out.append(depth, '\t');
    // The + 1 takes the newline along with the line.
    out.append(lines, start, end - start + 1);
    start = end + 1;
  }
  return out;
}

TEST(RotationTest, EachKindWritesItsElement) {
  struct Case {
    Reference<Rotation> rotation;
    int32_t type;
    std::string expected;
  };
  const Case cases[] = {
      // Every number, the last included, is followed by one space.
      {Reference<Rotation>(new MatrixRotation()), 0, indented(2, identityMatrixElement)},
      {Reference<Rotation>(new MatrixRotation(0.5, -1, 0, 1e-7, 0.25, 3, 1e21, 2, -0.5)), 0,
       "\t\t<matrix>\n\t\t\t0.5 -1 0 1e-7 0.25 3 1e21 2 -0.5 \n\t\t</matrix>\n"},
      {Reference<Rotation>(new AxisRotation(Vec3d{0, 0, 2}, 1.5)), 1,
       "\t\t<axis_rotation>\n\t\t\t<axis>0 0 2</axis>\n\t\t\t<angle>1.5</angle>\n\t\t</axis_rotation>\n"},
  };
  for (const Case& c : cases) {
    // The rows have no label, so the expected text itself identifies the failing one.
    SCOPED_TRACE(c.expected);
    EXPECT_EQ(c.rotation->getType(), c.type);
    EXPECT_EQ(testsupport::writtenText([&](OStream& s) { c.rotation->writeXML(s, 2); }), c.expected);
    const Reference<Rotation> copy = c.rotation->clone();
    // A clone that handed back the same object would pass the text comparison, so identity is
    // checked separately.
    EXPECT_NE(copy.get(), c.rotation.get());
    EXPECT_EQ(testsupport::writtenText([&](OStream& s) { copy->writeXML(s, 2); }), c.expected);
  }
}

TEST(RotationTest, ClonesAreIndependent) {
  Reference<MatrixRotation> matrix(new MatrixRotation());
  Reference<Rotation> matrixCopy = matrix->clone();
  // Index 1 is off the diagonal and therefore 0 in the identity that the default constructor sets
  // up. The 7 must not reach the source.
  static_cast<MatrixRotation*>(matrixCopy.get())->matrix[1] = 7;
  EXPECT_EQ(matrix->matrix[1], 0);

  Reference<AxisRotation> axis(new AxisRotation(Vec3d{1, 0, 0}, 0.5));
  Reference<Rotation> axisCopy = axis->clone();
  static_cast<AxisRotation*>(axisCopy.get())->angle = 2;
  EXPECT_EQ(axis->angle, 0.5);
}

TEST(TexCoordGeneratorTest, EachKindWritesItsElement) {
  // Only the uv generator takes these arrays. Unlike the numbers of a matrix rotation, its values
  // are written without a space after the last one.
  const double matrix[4] = {2, 0.5, -1, 1};
  const double translation[2] = {0.25, 1e-7};
  struct Case {
    Reference<TexCoordGenerator> generator;
    int32_t type;
    std::string expected;
  };
  const Case cases[] = {
      {Reference<TexCoordGenerator>(new UVTexCoordGenerator(matrix, translation)), 0,
       "\t<uv>\n\t\t<matrix>2 0.5 -1 1</matrix>\n\t\t<translation>0.25 1e-7</translation>\n\t</uv>\n"},
      // The rotation's own element stands two levels below its "rotation" tags.
      {Reference<TexCoordGenerator>(new SphericalTexCoordGenerator(Reference<Rotation>(new MatrixRotation()))), 1,
       "\t<spherical>\n\t\t<rotation>\n" + indented(4, identityMatrixElement) + "\t\t</rotation>\n\t</spherical>\n"},
      {Reference<TexCoordGenerator>(
           new SphericalEnvTexCoordGenerator(Reference<Rotation>(new AxisRotation(Vec3d{0, 1, 0}, 3)))),
       2,
       "\t<spherical_environment>\n\t\t<rotation>\n\t\t\t\t<axis_rotation>\n\t\t\t\t\t<axis>0 1 0</axis>\n"
       "\t\t\t\t\t<angle>3</angle>\n\t\t\t\t</axis_rotation>\n\t\t</rotation>\n\t</spherical_environment>\n"},
      // Without a rotation only the element's own tags remain.
      {Reference<TexCoordGenerator>(new SphericalTexCoordGenerator(Reference<Rotation>())), 1,
       "\t<spherical>\n\t</spherical>\n"},
      {Reference<TexCoordGenerator>(new SphericalEnvTexCoordGenerator(Reference<Rotation>())), 2,
       "\t<spherical_environment>\n\t</spherical_environment>\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    EXPECT_EQ(c.generator->getType(), c.type);
    // At depth 1 a generator's tags have one tab, the rotation tags two and the rotation's own
    // element four, hence indented(4, ...) in the table.
    EXPECT_EQ(testsupport::writtenText([&](OStream& s) { c.generator->writeXML(s, 1); }), c.expected);
    const Reference<TexCoordGenerator> copy = c.generator->clone();
    EXPECT_NE(copy.get(), c.generator.get());
    EXPECT_EQ(copy->getType(), c.type);
    EXPECT_EQ(testsupport::writtenText([&](OStream& s) { copy->writeXML(s, 1); }), c.expected);
  }
}

TEST(TexCoordGeneratorTest, SphericalCloneOwnsASeparateRotation) {
  Reference<Rotation> rotation(new AxisRotation(Vec3d{0, 0, 1}, 1));
  Reference<SphericalTexCoordGenerator> source(new SphericalTexCoordGenerator(rotation));
  Reference<TexCoordGenerator> copy = source->clone();
  auto* sphericalCopy = static_cast<SphericalTexCoordGenerator*>(copy.get());
  // Asserted because the following lines dereference the copied rotation.
  ASSERT_TRUE(sphericalCopy->rotation);
  EXPECT_NE(sphericalCopy->rotation.get(), rotation.get());
  // A clone sharing the rotation would have made this 3.
  EXPECT_EQ(rotation->getRefCount(), 2);  // this test and the source

  static_cast<AxisRotation*>(sphericalCopy->rotation.get())->angle = 4;
  EXPECT_EQ(static_cast<AxisRotation*>(rotation.get())->angle, 1);

  // Cloning must pass a null rotation through instead of trying to clone it.
  Reference<SphericalEnvTexCoordGenerator> bare(new SphericalEnvTexCoordGenerator(Reference<Rotation>()));
  // The Reference that clone() returns lasts until the end of the full expression, so the raw
  // pointer is still valid when the rotation is tested.
  EXPECT_FALSE(static_cast<SphericalEnvTexCoordGenerator*>(bare->clone().get())->rotation);

  const double matrix[4] = {1, 0, 0, 1};
  const double translation[2] = {0, 0};
  Reference<UVTexCoordGenerator> uv(new UVTexCoordGenerator(matrix, translation));
  Reference<TexCoordGenerator> uvCopy = uv->clone();
  // The matrix and translation are held by value in each generator, so writing 5 into the copy
  // leaves the source at 0.
  static_cast<UVTexCoordGenerator*>(uvCopy.get())->translation[0] = 5;
  EXPECT_EQ(uv->translation[0], 0);
}

// An empty path still gets its pair of tags, whereas a missing generator drops the whole
// tex_coord_generation element.
TEST(TextureTest, DefaultTextureWritesDefaultsWithoutGenerator) {
  const Texture texture;
  EXPECT_EQ(testsupport::writtenText([&](OStream& s) { texture.writeXML(s, 1, WriteOptions()); }),
            "\t<texture>\n\t\t<path></path>\n\t\t<a>0</a>\n\t\t<b>1</b>\n\t\t<c>0</c>\n"
            "\t\t<uv_set_index>0</uv_set_index>\n\t\t<exponent>2.2</exponent>\n\t\t<smooth>false</smooth>\n"
            "\t</texture>\n");
}

TEST(TextureTest, SphericalGeneratorLayout) {
  Texture texture;
  texture.path = String("maps/wood & oak.png");
  texture.a = 0.5;
  texture.b = 2;
  texture.c = -0.25;
  texture.uv_set_index = 1;
  texture.exponent = 1;
  texture.smooth = true;
  texture.tex_coord_generator =
      Reference<TexCoordGenerator>(new SphericalTexCoordGenerator(Reference<Rotation>(new MatrixRotation())));

  // Starting at depth 3, each nested element adds a tab: tex_coord_generation 4, spherical 5,
  // rotation 6, and then the matrix at 8. The generation element has its place between exponent
  // and smooth, and the ampersand in the path is escaped.
  const std::string expected =
      "\t\t\t<texture>\n"
      "\t\t\t\t<path>maps/wood &amp; oak.png</path>\n"
      "\t\t\t\t<a>0.5</a>\n\t\t\t\t<b>2</b>\n\t\t\t\t<c>-0.25</c>\n"
      "\t\t\t\t<uv_set_index>1</uv_set_index>\n\t\t\t\t<exponent>1</exponent>\n"
      "\t\t\t\t<tex_coord_generation>\n"
      "\t\t\t\t\t<spherical>\n"
      "\t\t\t\t\t\t<rotation>\n" +
      indented(8, identityMatrixElement) +
      "\t\t\t\t\t\t</rotation>\n"
      "\t\t\t\t\t</spherical>\n"
      "\t\t\t\t</tex_coord_generation>\n"
      "\t\t\t\t<smooth>true</smooth>\n"
      "\t\t\t</texture>\n";
  EXPECT_EQ(testsupport::writtenText([&](OStream& s) { texture.writeXML(s, 3, WriteOptions()); }), expected);
}

TEST(TextureTest, RelativePathIsJoinedToTheSceneDirectoryOnlyForAbsolutePaths) {
  struct Case {
    const char* path;
    bool absolutePaths;
    const char* expectedPath;
  };
  // Joining needs both the option and a relative, non-empty path. The last row matters because an
  // empty path means no file: joined, it would turn into the scene directory itself.
  const Case cases[] = {
      {"maps/a.png", false, "maps/a.png"},
      {"maps/a.png", true, "/scenes/room/maps/a.png"},
      {"/textures/b.png", true, "/textures/b.png"},
      {"", true, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    Texture texture;
    texture.path = String(c.path);
    WriteOptions options;
    options.absolutePaths = c.absolutePaths;
    options.sceneDirectory = String("/scenes/room");
    const std::string text = testsupport::writtenText([&](OStream& s) { texture.writeXML(s, 0, options); });
    // The search runs from the tab to the closing tag, which pins the entire path. Looking for
    // maps/a.png alone would also accept the joined form.
    EXPECT_NE(text.find(std::string("\t<path>") + c.expectedPath + "</path>\n"), std::string::npos) << text;
  }
}

TEST(TextureTest, CopiesShareTheGenerator) {
  const double matrix[4] = {1, 0, 0, 1};
  const double translation[2] = {0, 0};
  Texture first;
  first.path = String("a.png");
  first.tex_coord_generator = Reference<TexCoordGenerator>(new UVTexCoordGenerator(matrix, translation));
  // A raw pointer, so it adds nothing to the counts checked below.
  TexCoordGenerator* generator = first.tex_coord_generator.get();
  {
    Texture copy = first;
    EXPECT_EQ(copy.tex_coord_generator.get(), generator);
    EXPECT_EQ(generator->getRefCount(), 2);
    copy.path = String("b.png");
    Texture assigned;
    assigned = copy;
    // The three holders are first, copy and assigned; assignment shares the generator just as copy
    // construction does.
    EXPECT_EQ(generator->getRefCount(), 3);
  }
  // Releasing the copies leaves the generator alive for the first texture.
  EXPECT_EQ(generator->getRefCount(), 1);
  // The path, unlike the generator, belongs to each texture: renaming the copy to b.png must not
  // show here.
  EXPECT_EQ(first.path, "a.png");
  EXPECT_NE(testsupport::writtenText([&](OStream& s) { first.writeXML(s, 0, WriteOptions()); }).find("<uv>"),
            std::string::npos);
}

}  // namespace
}  // namespace Zorvan
