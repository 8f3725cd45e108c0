/*
 * Fills texture records from a given path or from the image a host bitmap shader names. The shader
 * route first settles on an image file, copying presets into the context's texture folder and
 * resolving other names to paths, then hands the path to makeTexture, which resets the record
 * before writing it. Both functions return the very record they were given.
 */
#include "source/export/TextureMakers.h"

#include "c4d.h"
#include "sdk/material/Rotation.h"
#include "sdk/material/TexCoordGenerator.h"
#include "source/HostConstants.h"
#include "source/HostStringConversion.h"
#include "source/TexturePaths.h"
#include "source/export/ExportContext.h"

namespace {

// Spherically mapped images are turned by this angle (radians) about the z axis.
constexpr double sphericalTurn = 1.6;

// Replaces every occurrence, searching again from the start after each replacement until none is left.
void replaceUntilGone(std::string& text, const std::string& search, const std::string& replacement) {
  // Searching from the start also catches a match that a replacement has just created. The loop
  // ends only if the replacement does not bring the search text back, which holds for the "_" used
  // here.
  for (std::string::size_type at = text.find(search); at != std::string::npos; at = text.find(search))
    text.replace(at, search.size(), replacement);
}

// The name of the texture folder's copy of a preset image: one flat name, every separator a "_".
std::string flatPresetName(std::string path) {
  replaceUntilGone(path, "://", "_");
  replaceUntilGone(path, "/", "_");
  replaceUntilGone(path, "\\", "_");
  return path;
}

}  // namespace

Filename makeAbsolutePath(const Filename& file, const Filename& documentDirectory, const Filename& suggestedFolder) {
  return resolveTexturePath(file, documentDirectory, suggestedFolder);
}

Zorvan::Texture& makeTexture(Zorvan::Texture& texture, const std::string& path, LONG smooth, LONG spherical,
                             Real exponent, Real a, Real b, Real c) {
  texture = Zorvan::Texture();
  texture.uv_set_index = 0;
  texture.path = Zorvan::String(path);
  texture.exponent = exponent;
  texture.a = a;
  texture.b = b;
  texture.c = c;
  texture.smooth = smooth != 0;
  if (spherical) {
    Reference<Zorvan::Rotation> turn(new Zorvan::AxisRotation(Vec3d{0.0, 0.0, 1.0}, sphericalTurn));
    texture.tex_coord_generator = Reference<Zorvan::TexCoordGenerator>(new Zorvan::SphericalTexCoordGenerator(turn));
  } else {
    const double identity[4] = {1.0, 0.0, 0.0, 1.0};
    const double noShift[2] = {0.0, 0.0};
    texture.tex_coord_generator =
        Reference<Zorvan::TexCoordGenerator>(new Zorvan::UVTexCoordGenerator(identity, noShift));
  }
  return texture;
}

Zorvan::Texture& makeTextureFromBitmapShader(Zorvan::Texture& texture, BaseDocument* document, BaseShader* shader,
                                             LONG smooth, ExportContext& context, LONG spherical, Real exponent, Real a,
                                             Real b, Real c) {
  // The record is left at its defaults here, without the coordinate generator that makeTexture
  // would set.
  if (!shader) {
    texture = Zorvan::Texture();
    return texture;
  }
  const Filename file = shader->GetDataInstance()->GetFilename(HOST_BITMAPSHADER_FILENAME);
  Filename image;
  LONG at = 0;
  if (file.GetString().FindFirst(String("preset://"), &at)) {
    image = context.textureFolder() + Filename(toHostString(flatPresetName(toStdString(file))));
    // The order of the tests matters: a copy that already exists is reused and not listed again,
    // and only a copy that succeeded is added to the list. The texture gets this path in each
    // case, even when copying fails.
    if (!GeFExist(image) && GeFCopyFile(file, image) && context.bakedImages)
      context.bakedImages->push_back(image.GetString());
  } else {
    const Filename documentDirectory = document ? document->GetDocumentPath() : Filename();
    if (context.preview) {
      const Filename previewResources = GeGetPluginPath() + Filename("res") + Filename("materialpreview");
      image = makeAbsolutePath(file, documentDirectory, previewResources);
    }
    // In a preview this is the second attempt, made when the search with the preview resources
    // came back empty; otherwise it is the only one. If it finds nothing either, the texture is
    // filled with an empty path.
    if (!image.Content()) image = makeAbsolutePath(file, documentDirectory, Filename());
  }
  return makeTexture(texture, toStdString(image), smooth, spherical, exponent, a, b, c);
}
