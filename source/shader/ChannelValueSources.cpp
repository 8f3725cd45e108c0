/*
 * Turns what a material channel draws on into values the renderer can use. A ZSL shader becomes
 * code, with its texture files added to the caller's texture list; another shader is rendered into
 * a bitmap, sized through limitBakeSize, and saved as a JPEG; the emission settings become a
 * constant spectrum. The functions keep no state between calls: results leave through the return
 * value, the texture list and the context's baked image list.
 */
#include "source/shader/ChannelValueSources.h"

#include "c4d.h"
#include "source/HostStringConversion.h"
#include "source/JpegFile.h"
#include "source/PluginIds.h"
#include "source/ShaderBake.h"
#include "source/export/ExportContext.h"
#include "source/export/SpectrumMakers.h"
#include "source/export/TextureMakers.h"
#include "source/shader/CustomZorvanMaterialIds.h"
#include "source/shader/ZslShader.h"
#include "source/shader/ZslShaderBase.h"

#include <cmath>
#include <memory>
#include <string>

const char* const ZSL_NODE_SHADER_PRELUDE =
    "def Vec3ToReal(vec3 v) real : ((doti(v) + dotj(v) + dotk(v)) / 3.0)\n"
    "def mulCompVec2(vec2 a, vec2 b) vec2 : vec2(doti(a) * doti(b), dotj(a) * dotj(b))\n"
    "def mulCompVec3(vec3 a, vec3 b) vec3 : vec3(doti(a) * doti(b), dotj(a) * dotj(b), dotk(a) * dotk(b))\n";

namespace {

// Pixels of a baked image in a preview export: 512 x 512.
constexpr long long previewBakePixels = 262144;
constexpr LONG bakeJpegQuality = 100;

// Replaces every occurrence, searching again from the start after each replacement until none is left.
void replaceUntilGone(std::string& text, const std::string& search, const std::string& replacement) {
  // Ends because the replacements passed here are decimal indices: each round takes two "$" out of
  // the text and puts none in. A replacement containing the search text would loop forever.
  for (std::string::size_type at = text.find(search); at != std::string::npos; at = text.find(search))
    text.replace(at, search.size(), replacement);
}

}  // namespace

// Expects a shader that isZslShader accepts: whatever is not ID_ZSL_SHADER is treated as a node
// shader without a further test, so an ordinary host shader must be baked instead.
Reference<Zorvan::ShaderInfo> makeZslShaderParam(CustomZorvanMaterial* /*material*/, BaseShader* shader,
                                                 Zorvan::Vector<Zorvan::Texture>& textures, ExportContext* /*context*/,
                                                 const char* evalHead, LONG vectorResult) {
  if (!shader) return Reference<Zorvan::ShaderInfo>();
  const BaseContainer* data = shader->GetDataInstance();
  Reference<Zorvan::ShaderInfo> info(new Zorvan::ShaderInfo());
  std::string code;
  if (shader->IsInstanceOf(ID_ZSL_SHADER)) {
    code = toStdString(data->GetString(ZSLSHADER_CODE, String("no shader")));
    const LONG files[] = {ZSLSHADER_TEXTURE_1, ZSLSHADER_TEXTURE_2, ZSLSHADER_TEXTURE_3};
    const char* const placeholders[] = {"$tex01$", "$tex02$", "$tex03$"};
    for (int k = 0; k < 3; ++k) {
      const Filename file = data->GetFilename(files[k]);
      // An empty slot takes no index: with only the second file set and an empty list, "$tex02$"
      // becomes 0.
      if (!file.Content()) continue;
      Zorvan::Texture texture;
      makeTexture(texture, toStdString(file), 0, 0, 2.2f, 0.0f, 1.0f, 0.0f);
      textures.push_back(texture);
      // The index is the position just filled, so with four textures already in the list "$tex01$"
      // becomes 4. The code stays valid only while the list is neither reordered nor shortened
      // afterwards.
      replaceUntilGone(code, placeholders[k], std::to_string(textures.size() - 1));
    }
  } else {
    code = std::string(ZSL_NODE_SHADER_PRELUDE) + (evalHead ? evalHead : "");
    // The cast is unchecked and relies on the node data deriving from ZslShaderBase. Without node
    // data the code ends after the prelude and evalHead.
    if (auto* node = static_cast<ZslShaderBase*>(shader->GetNodeData())) code += node->getZslExpression(vectorResult);
  }
  info->code = Zorvan::String(code);
  return info;
}

void limitBakeSize(LONG& width, LONG& height, bool preview) {
  // The product is taken in 64 bits: two large sides must not wrap around and escape the limit.
  const long long pixels = static_cast<long long>(width) * height;
  if (!preview || pixels <= previewBakePixels) return;
  // Both sides shrink by the square root of the pixel ratio, so their product shrinks by the ratio
  // itself. For 2048 x 1024 the factor is about 0.354, giving 724 x 362 = 262088 pixels;
  // truncating, not rounding, keeps the result under the limit.
  const double s = std::sqrt(double(previewBakePixels) / double(pixels));
  width = LONG(double(width) * s);
  height = LONG(double(height) * s);
}

bool bakeShaderToJpeg(CustomZorvanMaterial* /*material*/, BaseShader* shader, const Filename& file,
                      const BaseContainer* data, LONG saveFlags, ExportContext* context) {
  if (!shader || !data || !context) return false;
  LONG width = data->GetLong(ZMAT_BAKE_WIDTH, 0);
  LONG height = data->GetLong(ZMAT_BAKE_HEIGHT, 0);
  limitBakeSize(width, height, context->preview != 0);

  // The bitmap is freed however the bake ends.
  std::unique_ptr<BaseBitmap, void (*)(BaseBitmap*)> bitmap(BaseBitmap::Alloc(),
                                                            [](BaseBitmap* b) { BaseBitmap::Free(b); });
  if (!bitmap || bitmap->Init(width, height, 24) != IMAGE_OK) return false;
  bakeShaderToBitmap(bitmap.get(), shader, context->document);
  if (!saveJpeg(*bitmap, file, bakeJpegQuality, saveFlags)) return false;
  // Recorded only after the save has succeeded, so the list names no image that failed. A context
  // without a list still gets its image.
  if (context->bakedImages) context->bakedImages->push_back(file.GetString());
  return true;
}

Reference<Zorvan::WavelengthDependentParam> makeSpectrumParam(CustomZorvanMaterial* /*material*/,
                                                              const String& /*name*/, const BaseContainer* data,
                                                              ExportContext* context) {
  // The emission switch is tested before the kind, so a stored spectrum has no effect while
  // emission is off.
  if (!data || !context || !context->document || !data->GetBool(ZMAT_EMISSION_ENABLE))
    return Reference<Zorvan::WavelengthDependentParam>();
  Reference<Zorvan::Spectrum> spectrum;
  switch (data->GetLong(ZMAT_EMISSION_KIND, 0)) {
    case ZMAT_SPECTRUM_RGB:
      spectrum = makeRGBSpectrum(data->GetVector(ZMAT_EMISSION_RGB), data->GetReal(ZMAT_EMISSION_RGB_GAMMA),
                                 data->GetReal(ZMAT_EMISSION_RGB_SCALE));
      break;
    case ZMAT_SPECTRUM_BLACKBODY:
      spectrum =
          makeBlackBodySpectrum(data->GetReal(ZMAT_EMISSION_BB_TEMPERATURE), data->GetReal(ZMAT_EMISSION_BB_GAIN));
      break;
    case ZMAT_SPECTRUM_PEAK:
      spectrum = makePeakSpectrum(data->GetReal(ZMAT_EMISSION_PEAK_MIN), data->GetReal(ZMAT_EMISSION_PEAK_WIDTH),
                                  data->GetReal(ZMAT_EMISSION_BASE_VALUE), data->GetReal(ZMAT_EMISSION_PEAK_VALUE));
      break;
    case ZMAT_SPECTRUM_UNIFORM:
      spectrum = makeUniformSpectrum(data->GetReal(ZMAT_EMISSION_UNIFORM));
      break;
    // The range falls back to 400 to 700 because the material's defaults write no start or end for
    // the emission table.
    case ZMAT_SPECTRUM_TABULATED:
      spectrum = makeTabulatedSpectrum(toStdString(data->GetString(ZMAT_EMISSION_TAB_DATA)),
                                       data->GetReal(ZMAT_EMISSION_TAB_START, 400.0f),
                                       data->GetReal(ZMAT_EMISSION_TAB_END, 700.0f));
      break;
    default:
      // A constant without a spectrum would be written as an empty element: no base emission instead.
      return Reference<Zorvan::WavelengthDependentParam>();
  }
  return Reference<Zorvan::WavelengthDependentParam>(new Zorvan::ConstantWavelengthDependentParam(spectrum));
}
