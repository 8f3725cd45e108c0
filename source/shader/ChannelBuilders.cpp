/*
 * Builds the renderer's parameter for each channel of a material from the material's settings
 * container. A channel's builder describes it in a ChannelMembers, readChannel decides whether it
 * is absent, a constant, a texture or a shader, and the builder wraps that result in the parameter
 * class of its channel, mostly through toParam. Textures are appended to the caller's list and
 * parameters refer to them by index, so entries must not be moved or removed afterwards. Constants
 * are read from the container only once a channel has proved to be one, which is why a null
 * container gives an empty reference.
 */
#include "source/shader/ChannelBuilders.h"

#include "c4d.h"
#include "source/HostStringConversion.h"
#include "source/export/ExportContext.h"
#include "source/export/SpectrumMakers.h"
#include "source/export/TextureMakers.h"
#include "source/shader/ChannelValueSources.h"
#include "source/shader/CustomZorvanMaterial.h"
#include "source/shader/CustomZorvanMaterialIds.h"

#include <functional>
#include <string>

namespace {

// Openings of the ZSL function generated for a shader channel. They go in step with
// ChannelMembers::vec3: vec3Head with 1, the two real heads with 0. displacementHead declares no
// pos argument and serves bump, displacement and alpha, the channels that end in a
// DisplacementParam.
constexpr const char* realHead = "def eval(vec3 pos) real: ";
constexpr const char* vec3Head = "def eval(vec3 pos) vec3: ";
constexpr const char* displacementHead = "def eval() real: ";
// Save flags of baked images: colour channels keep their colours, scalar channels are saved grey.
constexpr LONG colourSave = 0;
constexpr LONG scalarSave = 16;
constexpr double micrometresToMetres = 1e-6;

// One channel's place in the settings: its switch, its shader link (followed by the texture exponent, a, b
// and c), its smooth flag (0: always off), and how its ZSL code and baked image are made.
struct ChannelMembers {
  // An id of 0 means that there is no switch to read, and the channel counts as off.
  LONG switchId;
  LONG link;
  LONG smooth;
  const char* evalHead;
  // 1 when the ZSL function returns a vec3, 0 when it returns a real; it must agree with evalHead.
  LONG vec3;
  const char* bakeSuffix;
  LONG saveFlags;
};

// What a channel turned out to be; the builder gives it the parameter class of its channel.
struct ChannelSource {
  enum Kind { Absent, Constant, Texture, Shader } kind = Absent;
  // Meaningful only for Texture, as shaderInfo is only for Shader; for the other kinds the
  // defaults stay and must not be used.
  int32_t textureIndex = 0;
  Reference<Zorvan::ShaderInfo> shaderInfo;
};

// Returns the index of the new entry: 0 for the first texture of an empty list, 3 when three were
// there before. Equal textures are not merged.
int32_t appendTexture(TextureList& textures, const Zorvan::Texture& texture) {
  textures.push_back(texture);
  return static_cast<int32_t>(textures.size() - 1);
}

// Classifies a channel and does the work its kind needs. A bitmap shader becomes a texture without
// baking, a ZSL shader becomes shader code, and any other shader is baked to a JPEG that is then
// used as a texture. The list grows by one entry for a bitmap or a baked image; the ZSL path hands
// the list on to makeZslShaderParam.
ChannelSource readChannel(CustomZorvanMaterial* material, const String& name, const BaseContainer* data,
                          TextureList& textures, ExportContext* context, const ChannelMembers& m, LONG spherical) {
  ChannelSource source;
  if (!data || !context || !context->document) return source;
  if (m.switchId == 0 || !data->GetBool(m.switchId)) return source;
  // Set before the shader is looked up, so that each early return below falls back to the
  // constant: with no shader linked, and also when baking fails.
  source.kind = ChannelSource::Constant;
  auto* shader = static_cast<BaseShader*>(data->GetLink(m.link, context->document, Xbase));
  if (!shader) return source;

  // Relies on the ids after the link being consecutive: for a link id of 1000 the exponent is
  // 1001, a is 1002, b 1003 and c 1004. Renumbering one of them in a material description would
  // silently read another setting. Bitmaps and baked images share this reading.
  auto mapping = [&](LONG& smooth, Real& exponent, Real& a, Real& b, Real& c) {
    smooth = m.smooth ? data->GetBool(m.smooth) : 0;
    c = data->GetReal(m.link + 4);
    b = data->GetReal(m.link + 3);
    a = data->GetReal(m.link + 2);
    exponent = data->GetReal(m.link + 1);
  };
  LONG smooth = 0;
  Real exponent = 0.0f, a = 0.0f, b = 0.0f, c = 0.0f;

  if (shader->IsInstanceOf(Xbitmap)) {
    mapping(smooth, exponent, a, b, c);
    Zorvan::Texture texture;
    makeTextureFromBitmapShader(texture, context->document, shader, smooth, *context, spherical, exponent, a, b, c);
    source.kind = ChannelSource::Texture;
    source.textureIndex = appendTexture(textures, texture);
    return source;
  }
  // Tested before baking, because the bake below takes whatever shader reaches it and would turn
  // ZSL code into a fixed image.
  if (isZslShader(material, shader)) {
    source.kind = ChannelSource::Shader;
    source.shaderInfo = makeZslShaderParam(material, shader, textures, context, m.evalHead, m.vec3);
    return source;
  }
  const Filename& folder = context->textureFolder();
  const Filename image = folder + Filename(makeBakedImageName(name, GeGetTimer(), m.bakeSuffix, folder));
  // The texture is appended only after the bake has succeeded, so a failed one leaves no entry in
  // the list that points to a missing image.
  if (!bakeShaderToJpeg(material, shader, image, data, m.saveFlags, context)) return source;
  mapping(smooth, exponent, a, b, c);
  Zorvan::Texture texture;
  makeTexture(texture, toStdString(image), smooth, spherical, exponent, a, b, c);
  source.kind = ChannelSource::Texture;
  source.textureIndex = appendTexture(textures, texture);
  return source;
}

// The parameter of a channel in its class: Constant and Texture and Shader are the class's three forms.
template <class Param, class ConstantForm, class TextureForm, class ShaderForm, class MakeConstant>
Reference<Param> toParam(const ChannelSource& source, MakeConstant makeConstant) {
  // Only the Constant case calls makeConstant, so a callable that reads the settings container is
  // not run for an absent channel, whose container may be null. makeConstant may itself return an
  // empty reference when the channel has no constant form.
  switch (source.kind) {
    case ChannelSource::Absent:
      return Reference<Param>();
    case ChannelSource::Constant:
      return makeConstant();
    case ChannelSource::Texture:
      return Reference<Param>(new TextureForm(source.textureIndex));
    case ChannelSource::Shader:
      return Reference<Param>(new ShaderForm(source.shaderInfo));
  }
  return Reference<Param>();
}

// An empty function as constant means that the channel has no constant form: switched on but
// without a usable shader, it gives an empty reference. Otherwise the function is called at most
// once, before this returns.
Reference<Zorvan::WavelengthDependentParam> spectral(const ChannelSource& source,
                                                     const std::function<Reference<Zorvan::Spectrum>()>& constant) {
  return toParam<Zorvan::WavelengthDependentParam, Zorvan::ConstantWavelengthDependentParam,
                 Zorvan::TextureWavelengthDependentParam, Zorvan::ShaderWavelengthDependentParam>(
      source, [&]() -> Reference<Zorvan::WavelengthDependentParam> {
        if (!constant) return Reference<Zorvan::WavelengthDependentParam>();
        return Reference<Zorvan::WavelengthDependentParam>(new Zorvan::ConstantWavelengthDependentParam(constant()));
      });
}

// Unlike spectral, this takes the constant already read. Callers therefore have to check that the
// kind is Constant before they touch the container, and pass 0, which is then ignored, for the
// other kinds.
Reference<Zorvan::WavelengthIndependentParam> scalar(const ChannelSource& source, double constant) {
  return toParam<Zorvan::WavelengthIndependentParam, Zorvan::ConstantWavelengthIndependentParam,
                 Zorvan::TextureWavelengthIndependentParam, Zorvan::ShaderWavelengthIndependentParam>(source, [&] {
    return Reference<Zorvan::WavelengthIndependentParam>(new Zorvan::ConstantWavelengthIndependentParam(constant));
  });
}

// A null constant means that the channel has no constant form. The value is read during the call,
// so a pointer to a caller's local variable is enough.
Reference<Zorvan::DisplacementParam> displacement(const ChannelSource& source, const double* constant) {
  return toParam<Zorvan::DisplacementParam, Zorvan::ConstantDisplacementParam, Zorvan::TextureDisplacementParam,
                 Zorvan::ShaderDisplacementParam>(source, [&] {
    if (!constant) return Reference<Zorvan::DisplacementParam>();
    return Reference<Zorvan::DisplacementParam>(new Zorvan::ConstantDisplacementParam(*constant));
  });
}

// Emission is the one channel that passes this on; the others give readChannel 0. A missing
// material counts as 0 too.
LONG sphericalFor(const CustomZorvanMaterial* material) { return material ? material->backgroundExport : 0; }

// Copies the pointer and the ids and reads the container only when called. It can thus be made
// from a null container, as long as it is called for a Constant channel alone, and the container
// must outlive it.
std::function<Reference<Zorvan::Spectrum>()> rgbConstant(const BaseContainer* data, LONG colour, LONG gamma,
                                                         LONG scale) {
  return [=] { return makeRGBSpectrum(data->GetVector(colour), data->GetReal(gamma), data->GetReal(scale)); };
}

}  // namespace

// Joins name, timer and suffix: "Wood/Oak", 5000 and "_albedo.jpg" give
// "Wood_Oak_5000_albedo.jpg", and if that is taken, "Wood_Oak_5000_2_albedo.jpg". The name is not
// reserved, so the image must be written before the next name is asked for, as readChannel does.
String makeBakedImageName(const String& name, LONG timer, const char* suffix, const Filename& folder) {
  std::string base = toStdString(name);
  // A separator left in the material's name would make part of it a directory in the path.
  for (char& ch : base)
    if (ch == '/' || ch == '\\') ch = '_';
  base.append("_").append(toStdString(LongToString(timer)));
  String file = toHostString(base + suffix);
  // The timer alone does not make a name unique: the albedo and group colour channels share a
  // suffix, as do sigma and the group scalars, and two bakes can fall on the same tick. The second
  // test also rejects a name that a directory has.
  for (LONG k = 2; GeFExist(folder + Filename(file)) || GeFExist(folder + Filename(file), TRUE); ++k)
    file = toHostString(base + "_" + std::to_string(k) + suffix);
  return file;
}

Reference<Zorvan::WavelengthDependentParam> makeAlbedoChannel(CustomZorvanMaterial* material, const String& name,
                                                              const BaseContainer* data, TextureList& textures,
                                                              ExportContext* context) {
  // The 0 after the shader link says that there is no smooth setting, so smoothing is off for the
  // texture; the other colour channels do the same.
  const ChannelMembers m{ZMAT_ALBEDO_ENABLE, ZMAT_ALBEDO_SHADER, 0, vec3Head, 1, "_albedo.jpg", colourSave};
  return spectral(readChannel(material, name, data, textures, context, m, 0),
                  rgbConstant(data, ZMAT_ALBEDO_RGB, ZMAT_ALBEDO_RGB_GAMMA, ZMAT_ALBEDO_RGB_SCALE));
}

Reference<Zorvan::WavelengthDependentParam> makeEmissionChannel(CustomZorvanMaterial* material, const String& name,
                                                                const BaseContainer* data, TextureList& textures,
                                                                ExportContext* context) {
  const ChannelMembers m{ZMAT_EMISSION_ENABLE, ZMAT_EMISSION_SHADER, 0, vec3Head, 1, "_emission.jpg", colourSave};
  // With nullptr for the constant, an enabled emission channel without a usable shader yields no
  // parameter instead of a colour. It is also the channel whose textures take the material's
  // backgroundExport as their spherical setting.
  return spectral(readChannel(material, name, data, textures, context, m, sphericalFor(material)), nullptr);
}

Reference<Zorvan::WavelengthDependentParam> makeAbsorptionLayerChannel(CustomZorvanMaterial* material,
                                                                       const String& name, const BaseContainer* data,
                                                                       TextureList& textures, ExportContext* context) {
  const ChannelMembers m{
      ZMAT_ABSORPTION_LAYER_ENABLE, ZMAT_ABSORPTION_LAYER_SHADER, 0, vec3Head, 1, "_absorption_layer.jpg", colourSave};
  return spectral(
      readChannel(material, name, data, textures, context, m, 0),
      rgbConstant(data, ZMAT_ABSORPTION_LAYER_RGB, ZMAT_ABSORPTION_LAYER_RGB_GAMMA, ZMAT_ABSORPTION_LAYER_RGB_SCALE));
}

Reference<Zorvan::WavelengthDependentParam> makeGroupColourChannel(CustomZorvanMaterial* material, LONG groupBase,
                                                                   const String& name, const BaseContainer* data,
                                                                   TextureList& textures, ExportContext* context) {
  // Every id is an offset from groupBase, so one function serves all groups that share this
  // layout.
  const ChannelMembers m{
      groupSwitchId(groupBase), groupBase + ZMAT_GROUP_SHADER, 0, vec3Head, 1, "_albedo.jpg", colourSave};
  const LONG g = groupBase;
  return spectral(readChannel(material, name, data, textures, context, m, 0), [=] {
    // The spectrum kind matters only for a constant: a linked bitmap, ZSL shader or successful
    // bake takes its place whatever the kind says.
    switch (data->GetLong(g + ZMAT_GROUP_SPECTRUM_KIND)) {
      case ZMAT_SPECTRUM_PEAK:
        return makePeakSpectrum(data->GetReal(g + ZMAT_GROUP_PEAK_MIN), data->GetReal(g + ZMAT_GROUP_PEAK_WIDTH),
                                data->GetReal(g + ZMAT_GROUP_BASE_VALUE), data->GetReal(g + ZMAT_GROUP_PEAK_VALUE));
      case ZMAT_SPECTRUM_UNIFORM:
        return makeUniformSpectrum(data->GetReal(g + ZMAT_GROUP_UNIFORM));
      case ZMAT_SPECTRUM_BLACKBODY:
        return makeBlackBodySpectrum(data->GetReal(g + ZMAT_GROUP_BB_TEMPERATURE),
                                     data->GetReal(g + ZMAT_GROUP_BB_GAIN));
      default:
        // A group has no tabulated data: a group set to tabulated gives its RGB values.
        return makeRGBSpectrum(data->GetVector(g + ZMAT_GROUP_RGB), data->GetReal(g + ZMAT_GROUP_RGB_GAMMA),
                               data->GetReal(g + ZMAT_GROUP_RGB_SCALE));
    }
  });
}

Reference<Zorvan::WavelengthIndependentParam> makeSigmaChannel(CustomZorvanMaterial* material, const String& name,
                                                               const BaseContainer* data, TextureList& textures,
                                                               ExportContext* context) {
  const ChannelMembers m{ZMAT_SIGMA_ENABLE, ZMAT_SIGMA_SHADER, ZMAT_SIGMA_TEX_SMOOTH, realHead, 0,
                         "_sigma.jpg",      scalarSave};
  const ChannelSource source = readChannel(material, name, data, textures, context, m, 0);
  // The kind is checked first because data can be null here; readChannel reports Absent in that
  // case, and the 0.0 is not used.
  return scalar(source, source.kind == ChannelSource::Constant ? data->GetReal(ZMAT_SIGMA) : 0.0);
}

Reference<Zorvan::WavelengthIndependentParam> makeExponentChannel(CustomZorvanMaterial* material, const String& name,
                                                                  const BaseContainer* data, TextureList& textures,
                                                                  ExportContext* context) {
  const ChannelMembers m{
      ZMAT_EXPONENT_ENABLE, ZMAT_EXPONENT_SHADER, ZMAT_EXPONENT_TEX_SMOOTH, realHead, 0, "_exponent.jpg", scalarSave};
  const ChannelSource source = readChannel(material, name, data, textures, context, m, 0);
  // ZMAT_EXPONENT is the channel's own constant, not the texture exponent, which readChannel takes
  // from the id after the shader link.
  return scalar(source, source.kind == ChannelSource::Constant ? data->GetReal(ZMAT_EXPONENT) : 0.0);
}

Reference<Zorvan::WavelengthIndependentParam> makeGroupScalarChannel(CustomZorvanMaterial* material, LONG groupBase,
                                                                     const String& name, const BaseContainer* data,
                                                                     TextureList& textures, ExportContext* context) {
  const ChannelMembers m{groupSwitchId(groupBase),
                         groupBase + ZMAT_GROUP_SHADER,
                         groupBase + ZMAT_GROUP_TEX_SMOOTH,
                         realHead,
                         0,
                         "_sigma.jpg",
                         scalarSave};
  const ChannelSource source = readChannel(material, name, data, textures, context, m, 0);
  double value = 0.0;
  if (source.kind == ChannelSource::Constant) {
    // A coating thickness of 2.5 leaves here as 2.5e-6, while other groups pass their value
    // unchanged. Only the constant is converted; values from a texture or a shader are not scaled
    // here.
    value = data->GetReal(groupBase + ZMAT_GROUP_VALUE);
    // The material holds the coating thickness in micrometres; the renderer takes metres.
    if (groupBase == ZMAT_COATING_THICKNESS) value *= micrometresToMetres;
  }
  return scalar(source, value);
}

Reference<Zorvan::DisplacementParam> makeBumpChannel(CustomZorvanMaterial* material, const String& name,
                                                     const BaseContainer* data, TextureList& textures,
                                                     ExportContext* context) {
  const ChannelMembers m{ZMAT_BUMP_ENABLE, ZMAT_BUMP_SHADER, ZMAT_BUMP_TEX_SMOOTH, displacementHead, 0,
                         "_bump.jpg",      scalarSave};
  // Bump has no constant form: switched on without a shader, or with one that cannot be baked, it
  // gives an empty reference.
  return displacement(readChannel(material, name, data, textures, context, m, 0), nullptr);
}

Reference<Zorvan::DisplacementParam> makeDisplacementChannel(CustomZorvanMaterial* material, const String& name,
                                                             const BaseContainer* data, TextureList& textures,
                                                             ExportContext* context) {
  const ChannelMembers m{ZMAT_DISPLACEMENT_ENABLE,
                         ZMAT_DISPLACEMENT_SHADER,
                         ZMAT_DISPLACEMENT_TEX_SMOOTH,
                         displacementHead,
                         0,
                         "_displacement.jpg",
                         scalarSave};
  // As with bump, a displacement without a usable shader gives an empty reference, not a
  // displacement of zero.
  return displacement(readChannel(material, name, data, textures, context, m, 0), nullptr);
}

Reference<Zorvan::DisplacementParam> makeAlphaChannel(CustomZorvanMaterial* material, const String& name,
                                                      const BaseContainer* data, TextureList& textures,
                                                      ExportContext* context) {
  const ChannelMembers m{ZMAT_BLEND_ENABLE, ZMAT_BLEND_SHADER, ZMAT_BLEND_TEX_SMOOTH, displacementHead, 0,
                         "_alpha.jpg",      scalarSave};
  const ChannelSource source = readChannel(material, name, data, textures, context, m, 0);
  // The 0.0 does not reach the renderer: a channel that is switched off gives an empty reference,
  // not an alpha of 0. A failed bake does fall back to the blend amount.
  const double amount = source.kind == ChannelSource::Constant ? data->GetReal(ZMAT_BLEND_AMOUNT) : 0.0;
  return displacement(source, &amount);
}

Reference<Zorvan::Vec3Param> makeNormalMapChannel(CustomZorvanMaterial* material, const String& name,
                                                  const BaseContainer* data, TextureList& textures,
                                                  ExportContext* context) {
  const ChannelMembers m{ZMAT_NORMAL_MAP_ENABLE, ZMAT_NORMAL_MAP_SHADER, 0, vec3Head, 1, "_normal.jpg", colourSave};
  const ChannelSource source = readChannel(material, name, data, textures, context, m, 0);
  // Done without toParam because there is no constant form to give it: Constant falls to the
  // default together with Absent, so a normal map without a usable shader is left out.
  switch (source.kind) {
    case ChannelSource::Texture:
      return Reference<Zorvan::Vec3Param>(new Zorvan::TextureVec3Param(source.textureIndex));
    case ChannelSource::Shader:
      return Reference<Zorvan::Vec3Param>(new Zorvan::ShaderVec3Param(source.shaderInfo));
    default:
      return Reference<Zorvan::Vec3Param>();
  }
}
