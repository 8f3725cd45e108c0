/*
 * Builds textures and their texture-coordinate generators from document elements. parseTexture
 * resolves the path, reads the optional values and hands a tex_coord_generation child to
 * parseTexCoordGenerator, which picks the reader for the kind it finds. The two spherical readers
 * share rotationOf, while the uv reader takes a matrix and a translation. No state is kept between
 * calls, and the context is only passed along.
 */
#include "sdk/parser/TextureReaders.h"

#include "sdk/parser/SceneParserContext.h"

namespace Zorvan::SceneParser {

namespace {

Reference<TexCoordGenerator> identityUVGenerator() {
  const double matrix[4] = {1.0, 0.0, 0.0, 1.0};
  const double translation[2] = {0.0, 0.0};
  return Reference<TexCoordGenerator>(new UVTexCoordGenerator(matrix, translation));
}

// A missing rotation is no error, since the helper supplies a default; the child names are checked
// before it is read.
Reference<Rotation> rotationOf(const TiXmlElement& element) {
  static const char* const allowed[] = {"rotation", nullptr};
  checkAllowedChildElements(element, allowed);
  return rethrowAsParserExcep([&] { return SceneParseUtils::parseChildRotationWithDefault(element, "rotation"); });
}

}  // namespace

Texture parseTexture(SceneParserContext& context, const TiXmlElement& element, const ParseDirectories& directories) {
  Texture texture;
  texture.path = resolvePath(directories.baseDirectory, parseChildString(element, "path"));
  rethrowAsParserExcep([&] {
    texture.a = SceneParseUtils::parseChildRealWithDefault(element, "a", 0.0);
    texture.b = SceneParseUtils::parseChildRealWithDefault(element, "b", 1.0);
    texture.c = SceneParseUtils::parseChildRealWithDefault(element, "c", 0.0);
    texture.uv_set_index = SceneParseUtils::parseChildIntWithDefault(element, "uv_set_index", 0);
    texture.exponent = SceneParseUtils::parseChildRealWithDefault(element, "exponent", 1.0);
  });
  // The names of a texture's children are not checked here, unlike those of a generator, so an
  // unknown child is passed over.
  const TiXmlElement* generation = element.FirstChildElement("tex_coord_generation");
  texture.tex_coord_generator = generation ? parseTexCoordGenerator(context, *generation) : identityUVGenerator();
  texture.smooth = parseChildBoolWithDefault(element, "smooth", false);
  return texture;
}

Reference<TexCoordGenerator> parseTexCoordGenerator(SceneParserContext& context, const TiXmlElement& element) {
  static const char* const kinds[] = {"uv", "spherical", "spherical_environment", nullptr};
  checkChildElementsOneOf(element, kinds);
  if (const TiXmlElement* uv = element.FirstChildElement("uv")) return parseUVTexCoordGenerator(context, *uv);
  if (const TiXmlElement* spherical = element.FirstChildElement("spherical"))
    return parseSphericalTexCoordGenerator(context, *spherical);
  // The pointer is dereferenced without a test, so this line depends on checkChildElementsOneOf
  // having let through only elements with one of the listed kinds. A kind added to the list needs
  // its own branch above.
  return parseSphericalEnvTexCoordGenerator(context, *element.FirstChildElement("spherical_environment"));
}

Reference<TexCoordGenerator> parseUVTexCoordGenerator(SceneParserContext&, const TiXmlElement& element) {
  static const char* const allowed[] = {"matrix", "translation", nullptr};
  checkAllowedChildElements(element, allowed);
  // Starting from the identity lets each child be left out on its own: with only a translation of
  // (0.5, 0) the matrix stays 1, 0, 0, 1.
  double matrix[4] = {1.0, 0.0, 0.0, 1.0};
  double translation[2] = {0.0, 0.0};
  rethrowAsParserExcep([&] {
    if (element.FirstChildElement("matrix")) {
      // The helper is given the uv element, not the matrix child, so the test above is what keeps
      // the identity when there is no matrix.
      const Matrix2d read = SceneParseUtils::parseMatrix2(element);
      for (int i = 0; i < 4; ++i) matrix[i] = read.e[i];
    }
    if (element.FirstChildElement("translation")) {
      const Vec2d read = SceneParseUtils::parseChildVec2(element, "translation");
      translation[0] = read.x;
      translation[1] = read.y;
    }
  });
  return Reference<TexCoordGenerator>(new UVTexCoordGenerator(matrix, translation));
}

Reference<TexCoordGenerator> parseSphericalTexCoordGenerator(SceneParserContext&, const TiXmlElement& element) {
  return Reference<TexCoordGenerator>(new SphericalTexCoordGenerator(rotationOf(element)));
}

Reference<TexCoordGenerator> parseSphericalEnvTexCoordGenerator(SceneParserContext&, const TiXmlElement& element) {
  return Reference<TexCoordGenerator>(new SphericalEnvTexCoordGenerator(rotationOf(element)));
}

AxisAngle parseAxisAngle(const TiXmlElement& element) {
  static const char* const allowed[] = {"axis", "angle", nullptr};
  checkAllowedChildElements(element, allowed);
  AxisAngle axisAngle;
  // Neither child has a default. The angle is read first, so its failure is the one reported when
  // both are bad.
  axisAngle.angle = parseChildReal(element, "angle");
  axisAngle.axis = parseChildVec3(element, "axis");
  return axisAngle;
}

}  // namespace Zorvan::SceneParser
