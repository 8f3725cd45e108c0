// The channel converters of the material import: each parameter by its form (a constant, ZSL shader code or a
// texture of the material), the spectra by their kind, and the internal medium.
#include "c4d.h"
#include "sdk/material/BasicMedium.h"
#include "sdk/material/PhaseFunction.h"
#include "sdk/material/ShaderInfo.h"
#include "sdk/material/SubsurfaceScattering.h"
#include "sdk/material/VolumeParam.h"
#include "sdk/scene/SceneNodeMedium.h"
#include "source/HostConstants.h"
#include "source/HostStringConversion.h"
#include "source/PluginIds.h"
#include "source/RelativePaths.h"
#include "source/import/MaterialImporter.h"
#include "source/shader/CustomZorvanMaterial.h"
#include "source/shader/CustomZorvanMaterialIds.h"
#include "source/shader/ZslShader.h"
#include "utils/files/FileUtils.h"

namespace {

// Gives the spectrum of a constant parameter, or null when the parameter has another form or holds
// no spectrum. The type tag is tested before the static_cast, which checks nothing itself. The
// pointer stays owned by the parameter, so it must not outlive it.
const Zorvan::Spectrum* constantSpectrum(const Zorvan::WavelengthDependentParam& param) {
  if (param.getType() != Zorvan::WAVELENGTH_DEPENDENT_PARAM_TYPE_CONSTANT) return nullptr;
  return static_cast<const Zorvan::ConstantWavelengthDependentParam&>(param).spectrum.get();
}

// The same for a volume parameter, but this overload takes the reference itself and accepts an
// empty one, so importMedium can pass a medium's fields without testing them first.
const Zorvan::Spectrum* constantSpectrum(const Reference<Zorvan::VolumeParam>& param) {
  if (!param || param->getType() != Zorvan::VOLUME_PARAM_TYPE_CONSTANT) return nullptr;
  return static_cast<const Zorvan::ConstantVolumeParam&>(*param).spectrum.get();
}

// Maps a spectrum's type to the material's kind value. 0 stands for a type the material has no
// setting for, and writeSpectrum takes it as the sign to write nothing.
LONG spectrumKind(int32_t type) {
  switch (type) {
    case Zorvan::SPECTRUM_TYPE_BLACKBODY:
      return ZMAT_SPECTRUM_BLACKBODY;
    case Zorvan::SPECTRUM_TYPE_PEAK:
      return ZMAT_SPECTRUM_PEAK;
    case Zorvan::SPECTRUM_TYPE_RGB:
      return ZMAT_SPECTRUM_RGB;
    case Zorvan::SPECTRUM_TYPE_REGULAR:
      return ZMAT_SPECTRUM_TABULATED;
    case Zorvan::SPECTRUM_TYPE_UNIFORM:
      return ZMAT_SPECTRUM_UNIFORM;
    default:
      return 0;
  }
}

Real real(double value) { return static_cast<Real>(value); }

// The ZSL code of a parameter in its shader form and the texture index of one in its texture form, for each
// parameter family; null in any other form.
template <class ShaderForm, class Param>
const Zorvan::ShaderInfo* shaderInfoAs(const Param& param) {
  // The cast of a pointer gives null for another form instead of throwing, so callers can try one
  // form after another. Null also comes back for a shader form that holds no info.
  const auto* shader = dynamic_cast<const ShaderForm*>(&param);
  return shader ? shader->shader_info.get() : nullptr;
}
template <class TextureForm, class Param>
const int32_t* textureIndexAs(const Param& param) {
  // The address of the index is returned, not its value, so that index 0, a valid texture, stays
  // distinct from "not a texture".
  const auto* texture = dynamic_cast<const TextureForm*>(&param);
  return texture ? &texture->texture_index : nullptr;
}

// These overloads let importShaderOrTexture work on any of the four parameter families: the static
// type of its argument picks the pair of forms to try. A further family needs both a shaderInfoOf
// and a textureIndexOf overload here.
const Zorvan::ShaderInfo* shaderInfoOf(const Zorvan::WavelengthDependentParam& p) {
  return shaderInfoAs<Zorvan::ShaderWavelengthDependentParam>(p);
}
const Zorvan::ShaderInfo* shaderInfoOf(const Zorvan::WavelengthIndependentParam& p) {
  return shaderInfoAs<Zorvan::ShaderWavelengthIndependentParam>(p);
}
const Zorvan::ShaderInfo* shaderInfoOf(const Zorvan::DisplacementParam& p) {
  return shaderInfoAs<Zorvan::ShaderDisplacementParam>(p);
}
const Zorvan::ShaderInfo* shaderInfoOf(const Zorvan::Vec3Param& p) { return shaderInfoAs<Zorvan::ShaderVec3Param>(p); }
const int32_t* textureIndexOf(const Zorvan::WavelengthDependentParam& p) {
  return textureIndexAs<Zorvan::TextureWavelengthDependentParam>(p);
}
const int32_t* textureIndexOf(const Zorvan::WavelengthIndependentParam& p) {
  return textureIndexAs<Zorvan::TextureWavelengthIndependentParam>(p);
}
const int32_t* textureIndexOf(const Zorvan::DisplacementParam& p) {
  return textureIndexAs<Zorvan::TextureDisplacementParam>(p);
}
const int32_t* textureIndexOf(const Zorvan::Vec3Param& p) { return textureIndexAs<Zorvan::TextureVec3Param>(p); }

// The parameter's texture, or null for an index outside the material's list.
const Zorvan::Texture* textureAt(const ImportedTextures& textures, int32_t index) {
  // The sign is tested before the cast, since a negative index would turn into a huge unsigned
  // one. With three textures, 0 to 2 give a texture, while -1 and 3 give null. The pointer refers
  // into the list and holds only while the list is unchanged.
  if (index < 0 || static_cast<uint64_t>(index) >= textures.size()) return nullptr;
  return &textures[static_cast<uint64_t>(index)];
}

}  // namespace

template <class Param>
void MaterialImporter::importShaderOrTexture(BaseContainer* data, const Param& param, const ImportedTextures& textures,
                                             BaseMaterial* material, const ImportChannel& channel) {
  // The shader form is tried first, then the texture form. A constant parameter, or a shader form
  // without info, matches neither, and the container is left as it was; callers that support
  // constants handle them before or instead of this call.
  if (const Zorvan::ShaderInfo* info = shaderInfoOf(param))
    importShaderChannel(material, channel.link, channel.switchId, info, data);
  else if (const int32_t* index = textureIndexOf(param))
    importChannelTexture(data, textures, *index, material, channel);
}

// Carries a parameter into a channel that has only a plain colour for its constant form. Shaders
// and textures go to importShaderOrTexture; a constant RGB or uniform spectrum becomes colour,
// scale and gamma; the other known kinds end in one of the caller's three warnings. Each warning
// text ends with an opening quote, which the text passed after the material closes.
void MaterialImporter::importColourChannel(BaseContainer* data,
                                           const Reference<Zorvan::WavelengthDependentParam>& param,
                                           const ImportedTextures& textures, BaseMaterial* material,
                                           const ImportChannel& channel, const ColourTargets& colour,
                                           const char* blackbodyWarning, const char* tabulatedWarning,
                                           const char* peakWarning) {
  if (!param) return;
  if (param->getType() != Zorvan::WAVELENGTH_DEPENDENT_PARAM_TYPE_CONSTANT)
    return importShaderOrTexture(data, *param, textures, material, channel);
  const Zorvan::Spectrum* spectrum = constantSpectrum(*param);
  if (!spectrum) return;
  Vector rgb;
  // This gamma stays in force for a uniform spectrum, which brings none of its own.
  Real gamma = 1.0f;
  switch (spectrum->getType()) {
    case Zorvan::SPECTRUM_TYPE_RGB: {
      const auto& s = static_cast<const Zorvan::RGBSpectrum&>(*spectrum);
      rgb = Vector(real(s.rgb.x), real(s.rgb.y), real(s.rgb.z));
      gamma = real(s.gamma);
      break;
    }
    case Zorvan::SPECTRUM_TYPE_UNIFORM:
      // The one-argument Vector sets all three components, so a uniform 0.4 becomes the grey (0.4,
      // 0.4, 0.4).
      rgb = Vector(real(static_cast<const Zorvan::UniformSpectrum&>(*spectrum).value));
      break;
    // The kinds from here on return before the writes below, so an unsupported spectrum leaves the
    // channel's colour and its switch untouched.
    case Zorvan::SPECTRUM_TYPE_BLACKBODY:
      return warn(blackbodyWarning, material, "\" not supported.");
    case Zorvan::SPECTRUM_TYPE_REGULAR:
      return warn(tabulatedWarning, material, "\" not supported.");
    case Zorvan::SPECTRUM_TYPE_PEAK:
      return warn(peakWarning, material, "\" not supported.");
    default:
      return;
  }
  // The colour is stored as read, even above 1, with a scale of 1. This differs from
  // writeSpectrum, which moves the excess into the scale through fitColourToUnitRange.
  data->SetVector(colour.rgb, rgb);
  data->SetReal(colour.rgbScale, 1.0f);
  data->SetReal(colour.rgbGamma, gamma);
  // The material types leave the absorption layer's switch to the user: a colour read for it must turn it on,
  // or the material would be exported without it.
  data->SetBool(channel.switchId, TRUE);
}

void MaterialImporter::importAlbedo(BaseContainer* data, const Reference<Zorvan::WavelengthDependentParam>& param,
                                    const ImportedTextures& textures, BaseMaterial* material) {
  importColourChannel(data, param, textures, material, kAlbedoChannel, kAlbedoColour,
                      "Albedo blackbody spectrum in Material \"", "Albedo tabulated spectrum in Material \"",
                      "Albedo peak spectrum in Material \"");
}

// Takes the same path as importAlbedo with its own ids and messages. A null parameter or an
// unsupported spectrum leaves the layer's switch as it was.
void MaterialImporter::importAbsorptionLayer(BaseContainer* data,
                                             const Reference<Zorvan::WavelengthDependentParam>& param,
                                             const ImportedTextures& textures, BaseMaterial* material) {
  importColourChannel(data, param, textures, material, kAbsorptionLayerChannel, kAbsorptionLayerColour,
                      "Absorption layer blackbody spectrum in Material \"", "Absorption layer spectrum in Material \"",
                      "Absorption layer spectrum in Material \"");
}

// Handles only the constant form: a null parameter, a shader, a texture or a constant without a
// spectrum changes nothing. Shader and texture emission arrive through importEmission, which uses
// the same switch.
void MaterialImporter::importBaseEmission(BaseContainer* data,
                                          const Reference<Zorvan::WavelengthDependentParam>& param) {
  const Zorvan::Spectrum* spectrum = param ? constantSpectrum(*param) : nullptr;
  if (!spectrum) return;
  data->SetBool(ZMAT_EMISSION_ENABLE, TRUE);
  writeSpectrum(data, *spectrum, kEmissionTargets);
}

void MaterialImporter::importEmission(BaseContainer* data, const Reference<Zorvan::WavelengthDependentParam>& param,
                                      const ImportedTextures& textures, BaseMaterial* material) {
  if (!param) return;
  // A constant emission has no place beside the base emission's spectrum.
  const Zorvan::Spectrum* spectrum = constantSpectrum(*param);
  // Null here means a shader, a texture or a constant without a spectrum. The last matches neither
  // form in importShaderOrTexture, so it too leaves the material unchanged.
  if (!spectrum) return importShaderOrTexture(data, *param, textures, material, kEmissionChannel);
  switch (spectrum->getType()) {
    case Zorvan::SPECTRUM_TYPE_RGB:
      return warn("Emission RGB spectrum in Material \"", material, "\" not supported.");
    case Zorvan::SPECTRUM_TYPE_UNIFORM:
      return warn("Emission uniform spectrum in Material \"", material, "\" not supported.");
    case Zorvan::SPECTRUM_TYPE_REGULAR:
      return warn("Emission tabulated spectrum in Material \"", material, "\" not supported.");
    case Zorvan::SPECTRUM_TYPE_PEAK:
      return warn("Emission peak spectrum in Material \"", material, "\" not supported.");
    case Zorvan::SPECTRUM_TYPE_BLACKBODY:
      return warn("Emission blackbody spectrum in Material \"", material, "\" not supported.");
    default:
      return;
  }
}

// Carries a parameter into a settings group whose ids are all offsets from `base`, so one method
// serves every such group. Unlike importColourChannel, a constant is written with its kind through
// writeSpectrum, so blackbody and peak spectra are kept as well.
void MaterialImporter::importSpectrumGroup(BaseContainer* data,
                                           const Reference<Zorvan::WavelengthDependentParam>& param,
                                           const ImportedTextures& textures, BaseMaterial* material, LONG base) {
  if (!param) return;
  const ImportChannel channel = groupChannel(base);
  if (param->getType() != Zorvan::WAVELENGTH_DEPENDENT_PARAM_TYPE_CONSTANT)
    return importShaderOrTexture(data, *param, textures, material, channel);
  // For a constant the switch is turned on here, as writeSpectrum does not touch it. For a shader
  // or texture it is turned on only once the shader is linked.
  data->SetBool(channel.switchId, TRUE);
  if (const Zorvan::Spectrum* spectrum = constantSpectrum(*param)) writeSpectrum(data, *spectrum, groupTargets(base));
}

// Writes a constant to `constantId`, or links a shader or texture to the channel. `constantScale`
// applies to the constant alone: 0.25 with a scale of 100 is stored as 25, while a texture's
// values are not scaled. The channel's switch is not set for a constant; a caller that needs it on
// sets it, as importScalarGroup does.
void MaterialImporter::importScalar(BaseContainer* data, const Reference<Zorvan::WavelengthIndependentParam>& param,
                                    const ImportedTextures& textures, BaseMaterial* material,
                                    const ImportChannel& channel, LONG constantId, double constantScale) {
  if (!param) return;
  if (const auto* constant = dynamic_cast<const Zorvan::ConstantWavelengthIndependentParam*>(param.get()))
    data->SetReal(constantId, real(constant->value * constantScale));
  else
    importShaderOrTexture(data, *param, textures, material, channel);
}

void MaterialImporter::importScalarGroup(BaseContainer* data,
                                         const Reference<Zorvan::WavelengthIndependentParam>& param,
                                         const ImportedTextures& textures, BaseMaterial* material, LONG base,
                                         double constantScale) {
  if (!param) return;
  const ImportChannel channel = groupChannel(base);
  // Only a constant turns the switch on at this point. A texture whose file cannot be loaded
  // therefore leaves the group's switch as it was.
  if (param->getType() == Zorvan::WAVELENGTH_INDEPENDENT_PARAM_TYPE_CONSTANT) data->SetBool(channel.switchId, TRUE);
  importScalar(data, param, textures, material, channel, base + ZMAT_GROUP_VALUE, constantScale);
}

// A `constantId` of 0 says the channel has no setting for a constant, which is then reported with
// `constantWarning`. With any other id the warning text is not used.
void MaterialImporter::importDisplacementChannel(BaseContainer* data, const Reference<Zorvan::DisplacementParam>& param,
                                                 const ImportedTextures& textures, BaseMaterial* material,
                                                 const ImportChannel& channel, LONG constantId,
                                                 const char* constantWarning) {
  if (!param) return;
  const auto* constant = dynamic_cast<const Zorvan::ConstantDisplacementParam*>(param.get());
  if (!constant)
    importShaderOrTexture(data, *param, textures, material, channel);
  else if (constantId)
    data->SetReal(constantId, real(constant->value));
  else
    warn(constantWarning, material, "\" not supported.");
}

void MaterialImporter::importNormalMap(BaseContainer* data, const Reference<Zorvan::Vec3Param>& param,
                                       const ImportedTextures& textures, BaseMaterial* material) {
  // There is no setting here for a constant vector: it matches neither form and is passed over
  // without a warning.
  if (param) importShaderOrTexture(data, *param, textures, material, kNormalMapChannel);
}

void MaterialImporter::importChannelTexture(BaseContainer* data, const ImportedTextures& textures, int32_t index,
                                            BaseMaterial* material, const ImportChannel& channel) {
  const Zorvan::Texture* texture = textureAt(textures, index);
  // An index outside the list ends the import of this channel before anything is written, so its
  // link, mapping and switch keep their values.
  if (!texture) return;
  // The shader, its link and the switch are set only if the file is found. The mapping and
  // smoothing below are written in either case.
  importTexture(material, data, channel.link, channel.switchId, toHostString(texture->path.toStdString()));
  // The mapping follows the shader link: texture exponent, a, b, c.
  data->SetReal(channel.link + 1, real(texture->exponent));
  // The four values go to the ids directly after the link's, in this order, so a channel's shader
  // id must be followed by those four in the material's description.
  data->SetReal(channel.link + 2, real(texture->a));
  data->SetReal(channel.link + 3, real(texture->b));
  data->SetReal(channel.link + 4, real(texture->c));
  // A smooth id of 0 marks a channel without that setting, such as albedo or the normal map;
  // writing it anyway would put a stray entry at id 0.
  if (channel.smooth) data->SetBool(channel.smooth, texture->smooth ? TRUE : FALSE);
}

void MaterialImporter::importTexture(BaseMaterial* material, BaseContainer* data, LONG link, LONG switchId,
                                     const String& path) {
  if (!data || !material) return;
  String used = path;
  // A path that does not begin with a slash is taken relative to the folder of the material file,
  // not to the process's working directory.
  if (path[0] != '/')
    used = toHostString(resolveRelativePath(toStdString(materialFile_.GetDirectory()), toStdString(path)));
  // Only a regular file is a texture: a folder, a device or a FIFO named by the file is not.
  if (!FileUtils::isRegularFile(toStdString(used))) {
    GePrint(String("Failed to load texture from: ") + used);
    return;
  }
  GePrint(String("Loaded texture: ") + used);
  BaseShader* shader = BaseShader::Alloc(Xbitmap);
  if (!shader) return;
  // Owned by the material from the start, so that nothing that fails after it leaves it without an owner.
  material->InsertShader(shader, nullptr);
  // The path goes into the bitmap shader's own container; `data` belongs to the material and
  // receives only the link and the switch.
  shader->GetDataInstance()->SetFilename(HOST_BITMAPSHADER_FILENAME, Filename(used));
  data->SetLink(link, shader);
  data->SetBool(switchId, TRUE);
}

// Links a new ZSL shader holding the code of `info` to the channel and turns the channel on. A
// null `info` gives a shader with empty code rather than no shader.
void MaterialImporter::importShaderChannel(BaseMaterial* material, LONG link, LONG switchId,
                                           const Zorvan::ShaderInfo* info, BaseContainer* data) {
  if (!data || !material) return;
  BaseShader* shader = BaseShader::Alloc(ID_ZSL_SHADER);
  if (!shader) return;
  // As in importTexture, the material takes ownership before the link is set: the link only refers
  // to the shader and does not keep it alive.
  material->InsertShader(shader, nullptr);
  shader->GetDataInstance()->SetString(ZSLSHADER_CODE, info ? toHostString(info->code.toStdString()) : String());
  data->SetLink(link, shader);
  data->SetBool(switchId, TRUE);
}

// Writes a spectrum's kind and values to the ids in `targets`, which also choose the order of the
// writes, the complement of the colour and the number format. It does not turn on any switch; that
// is left to the callers.
void MaterialImporter::writeSpectrum(BaseContainer* data, const Zorvan::Spectrum& spectrum,
                                     const SpectrumTargets& targets) {
  const LONG kind = spectrumKind(spectrum.getType());
  // An unknown type, or a tabulated spectrum for targets without a place for its values, leaves
  // before the first write. The kind is thus never set without the values that belong to it.
  if (!kind || (kind == ZMAT_SPECTRUM_TABULATED && !targets.tabData)) return;
  // The kind is written exactly once: here, or after the values at the end.
  if (targets.kindFirst) data->SetLong(targets.kind, kind);
  switch (spectrum.getType()) {
    case Zorvan::SPECTRUM_TYPE_RGB: {
      const auto& s = static_cast<const Zorvan::RGBSpectrum&>(spectrum);
      Real scale = 1.0f;
      // Fitting must come before the complement, or a component above 1 would turn negative. For
      // (2, 1, 0.5) the fit gives (1, 0.5, 0.25) with scale 2, and the complement then gives (0,
      // 0.5, 0.75). The scale itself is not complemented.
      Vector colour = fitColourToUnitRange(scale, real(s.rgb.x), real(s.rgb.y), real(s.rgb.z));
      if (targets.complementColour) colour = Vector(1.0f - colour.x, 1.0f - colour.y, 1.0f - colour.z);
      data->SetVector(targets.rgb, colour);
      data->SetReal(targets.rgbScale, scale);
      data->SetReal(targets.rgbGamma, real(s.gamma));
      break;
    }
    case Zorvan::SPECTRUM_TYPE_UNIFORM:
      // A uniform value is stored as it is: neither the fit to the unit range nor the complement
      // applies to it.
      data->SetReal(targets.uniform, real(static_cast<const Zorvan::UniformSpectrum&>(spectrum).value));
      break;
    case Zorvan::SPECTRUM_TYPE_BLACKBODY: {
      const auto& s = static_cast<const Zorvan::BlackBodySpectrum&>(spectrum);
      data->SetReal(targets.temperature, real(s.temperature));
      data->SetReal(targets.gain, real(s.gain));
      break;
    }
    case Zorvan::SPECTRUM_TYPE_PEAK: {
      const auto& s = static_cast<const Zorvan::PeakSpectrum&>(spectrum);
      data->SetReal(targets.peakMin, real(s.peak_min));
      data->SetReal(targets.peakWidth, real(s.peak_width));
      data->SetReal(targets.baseValue, real(s.base_value));
      data->SetReal(targets.peakValue, real(s.peak_value));
      break;
    }
    case Zorvan::SPECTRUM_TYPE_REGULAR: {
      const auto& s = static_cast<const Zorvan::RegularSpectrum&>(spectrum);
      data->SetReal(targets.tabStart, real(s.start_wavelength));
      data->SetReal(targets.tabEnd, real(s.end_wavelength));
      // The values are stored as one text, in their order. `tabData` is not 0 here, since the test
      // at the top has returned for targets without it.
      data->SetString(targets.tabData, tabulatedValuesText(s.values, targets.exponentForm));
      break;
    }
    // spectrumKind knows the same five types, so any other has already returned. A new type needs
    // a case in both switches.
    default:
      break;
  }
  if (!targets.kindFirst) data->SetLong(targets.kind, kind);
}

// Carries the medium inside a material in steps, each returning when its part is absent or of a
// type not carried. What was written before such a return stays, and settings not reached keep
// their values. A null node is accepted, as the cast of a null pointer gives null.
void MaterialImporter::importMedium(BaseContainer* data, const Zorvan::SceneNode* node) {
  const auto* mediumNode = dynamic_cast<const Zorvan::SceneNodeMedium*>(node);
  if (!mediumNode || !mediumNode->medium) return;
  const Zorvan::Medium& medium = *mediumNode->medium;
  // Written before the type is tested, so the precedence is carried for every type of medium.
  data->SetLong(ZMAT_MEDIUM_PRECEDENCE, medium.precedence);
  // Only the basic medium is carried; the skin and atmosphere media keep the custom material's settings.
  if (medium.getType() != Zorvan::MEDIUM_TYPE_BASIC) return;
  const auto& basic = static_cast<const Zorvan::BasicMedium&>(medium);
  data->SetLong(ZMAT_MEDIUM_TYPE, ZMAT_MEDIUM_BASIC);
  data->SetReal(ZMAT_MEDIUM_IOR, real(basic.ior));
  data->SetReal(ZMAT_MEDIUM_CAUCHY_B, real(basic.cauchy_b_coeff));
  // Only a constant coefficient is carried; for any other form the absorption settings stay as
  // they were.
  if (const Zorvan::Spectrum* absorption = constantSpectrum(basic.absorption_coefficient))
    writeSpectrum(data, *absorption, kAbsorptionTargets);

  const Zorvan::SubsurfaceScattering* scattering = basic.subsurface_scattering.get();
  // Without scattering the switch is left as it was, not turned off.
  if (!scattering) return;
  data->SetBool(ZMAT_MEDIUM_SSS, TRUE);
  if (const Zorvan::Spectrum* coefficient = constantSpectrum(scattering->scattering_coefficient))
    writeSpectrum(data, *coefficient, kScatteringTargets);
  const Zorvan::PhaseFunction* phase = scattering->phase_function.get();
  if (!phase) return;
  if (phase->getType() == Zorvan::PHASE_FUNCTION_TYPE_UNIFORM) {
    data->SetLong(ZMAT_PHASE_FUNCTION, ZMAT_PHASE_UNIFORM);
    return;
  }
  // Any other phase function keeps the material's setting, although the scattering itself is
  // already on.
  if (phase->getType() != Zorvan::PHASE_FUNCTION_TYPE_HENYEY_GREENSTEIN) return;
  data->SetLong(ZMAT_PHASE_FUNCTION, ZMAT_PHASE_HENYEY_GREENSTEIN);
  const Zorvan::Spectrum* g = static_cast<const Zorvan::HenyeyGreensteinPhaseFunction&>(*phase).g_spectrum.get();
  // The components of g bypass writeSpectrum: in this phase function g runs from -1 to 1, and it
  // is stored with a gamma but no scale or kind. An RGB spectrum is copied, a uniform 0.8 becomes
  // (0.8, 0.8, 0.8) with gamma 1, and any other kind leaves g unchanged.
  if (g && g->getType() == Zorvan::SPECTRUM_TYPE_RGB) {
    const auto& s = static_cast<const Zorvan::RGBSpectrum&>(*g);
    data->SetVector(ZMAT_HG_G_RGB, Vector(real(s.rgb.x), real(s.rgb.y), real(s.rgb.z)));
    data->SetReal(ZMAT_HG_G_GAMMA, real(s.gamma));
  } else if (g && g->getType() == Zorvan::SPECTRUM_TYPE_UNIFORM) {
    data->SetVector(ZMAT_HG_G_RGB, Vector(real(static_cast<const Zorvan::UniformSpectrum&>(*g).value)));
    data->SetReal(ZMAT_HG_G_GAMMA, 1.0f);
  }
}
