/*
 * Turns a host material's channels into parameters written straight into a custom material's
 * container. convertStandardMaterial checks its inputs, copies the name and hands standard
 * materials to a short-lived Conversion. There chooseType stores one material type with its main
 * values, and run reads that type back to decide which channel shaders are copied. The type must
 * therefore be stored before the shader steps, and the channel switches are set last.
 */
#include "source/shader/StandardMaterialConversion.h"

#include "c4d.h"
#include "source/HostConstants.h"
#include "source/shader/CustomZorvanMaterial.h"
#include "source/shader/CustomZorvanMaterialIds.h"

namespace {

// The texture b of exponent channels made from blur or specular values.
constexpr Real exponentTextureB = 15.0f;
// Exponent of a reflection without blur: a mirror.
constexpr Real mirrorExponent = 100000.0f;
// 1 / 142: the specular height of 142 percent maps to an IOR of 2.
constexpr double specularHeightToIor = 0.007042253521126761;

// The exponent a blur value (0 to 1) stands for: 5025 for no blur down to 25 for full blur.
Real blurExponent(Real blur) { return blur * 100.0f * -50.0f + 5025.0f; }

// Lives for one conversion and owns none of its pointers. Both materials must be non-null, because
// the constructor fetches their containers at once.
class Conversion {
 public:
  Conversion(BaseMaterial* custom, BaseMaterial* host, BaseDocument* doc)
      : custom_(custom), target_(custom->GetDataInstance()), host_(host), source_(host->GetDataInstance()), doc_(doc) {}

  bool on(LONG channel) const { return GetChannelState(host_, channel) != FALSE; }

  // Gives null for an empty link or one that leads to something other than a shader. The Xbase
  // filter is what makes the cast valid, and run tests the result before copying.
  BaseShader* shader(LONG linkId) const { return static_cast<BaseShader*>(source_->GetLink(linkId, doc_, Xbase)); }

  // Links a copy of the host material's shader in the custom material, which owns the copy.
  void copyShader(BaseShader* shader, LONG targetLink) {
    auto* copy = static_cast<BaseShader*>(shader->GetClone(0, nullptr));
    if (!copy) return;
    // The link in the container only refers to the copy, so the copy is inserted first to give it
    // an owner.
    custom_->InsertShader(copy, nullptr);
    target_->SetLink(targetLink, copy);
  }

  // Used for the types that keep a surface colour; the transparent types get an absorption colour
  // from chooseType instead.
  void albedoFromColour() {
    target_->SetVector(ZMAT_ALBEDO_RGB, source_->GetVector(HOST_MATERIAL_COLOR));
    target_->SetReal(ZMAT_ALBEDO_RGB_SCALE, source_->GetReal(HOST_MATERIAL_COLOR_BRIGHTNESS));
  }

  void run() {
    chooseType();
    const LONG type = target_->GetLong(ZMAT_TYPE);
    // These are the types for which chooseType copied the host colour, so the colour shader
    // follows it into the albedo.
    if (type == ZMAT_TYPE_DIFFUSE || type == ZMAT_TYPE_OREN_NAYAR || type == ZMAT_TYPE_PHONG) {
      if (BaseShader* s = shader(HOST_MATERIAL_COLOR_SHADER)) copyShader(s, ZMAT_ALBEDO_SHADER);
    }
    if (on(HOST_MATERIAL_CHANNEL_LUMINANCE)) {
      target_->SetBool(ZMAT_EMISSION_ENABLE, TRUE);
      target_->SetLong(ZMAT_EMISSION_KIND, ZMAT_SPECTRUM_RGB);
      target_->SetVector(ZMAT_EMISSION_RGB, source_->GetVector(HOST_MATERIAL_LUMINANCE_COLOR));
      target_->SetReal(ZMAT_EMISSION_RGB_SCALE, source_->GetReal(HOST_MATERIAL_LUMINANCE_BRIGHTNESS));
      if (BaseShader* s = shader(HOST_MATERIAL_LUMINANCE_SHADER)) copyShader(s, ZMAT_EMISSION_SHADER);
    }
    // Bump, normal and displacement are enabled only when the channel is on and also has a shader.
    // The bump and displacement strengths are scaled by 0.01, so 0.5 becomes 0.005.
    BaseShader* bump = shader(HOST_MATERIAL_BUMP_SHADER);
    if (on(HOST_MATERIAL_CHANNEL_BUMP) && bump) {
      target_->SetBool(ZMAT_BUMP_ENABLE, TRUE);
      target_->SetReal(ZMAT_BUMP_TEX_B, source_->GetReal(HOST_MATERIAL_BUMP_STRENGTH) * 0.01f);
      copyShader(bump, ZMAT_BUMP_SHADER);
    }
    BaseShader* normal = shader(HOST_MATERIAL_NORMAL_SHADER);
    if (on(HOST_MATERIAL_CHANNEL_NORMAL) && normal) {
      target_->SetBool(ZMAT_NORMAL_MAP_ENABLE, TRUE);
      copyShader(normal, ZMAT_NORMAL_MAP_SHADER);
    }
    BaseShader* displacement = shader(HOST_MATERIAL_DISPLACEMENT_SHADER);
    if (on(HOST_MATERIAL_CHANNEL_DISPLACEMENT) && displacement) {
      target_->SetBool(ZMAT_DISPLACEMENT_ENABLE, TRUE);
      target_->SetReal(ZMAT_DISPLACEMENT_TEX_B, source_->GetReal(HOST_MATERIAL_DISPLACEMENT_STRENGTH) * 0.01f);
      copyShader(displacement, ZMAT_DISPLACEMENT_SHADER);
    }
    BaseShader* specularColour = shader(HOST_MATERIAL_SPECULAR_COLOR_SHADER);
    // The specular colour shader drives the exponent here, and chooseType sets an exponent for
    // these two types only.
    if ((type == ZMAT_TYPE_PHONG || type == ZMAT_TYPE_GLOSSY_TRANSPARENT) && on(HOST_MATERIAL_CHANNEL_SPECULAR_COLOR) &&
        specularColour)
      copyShader(specularColour, ZMAT_EXPONENT_SHADER);
    BaseShader* alpha = shader(HOST_MATERIAL_ALPHA_SHADER);
    if (type != ZMAT_TYPE_SPECULAR && type != ZMAT_TYPE_GLOSSY_TRANSPARENT && on(HOST_MATERIAL_CHANNEL_ALPHA) &&
        alpha) {
      target_->SetBool(ZMAT_BLEND_ENABLE, TRUE);
      // Without the alpha flag the shader gives transparency, so the blend factor is 1 - v.
      if (!source_->GetBool(HOST_MATERIAL_ALPHA_FLAG)) {
        // The factor is B * v + C, so v = 0.25 gives -0.25 + 1 = 0.75. With the flag set, B and C
        // are left as they are.
        target_->SetReal(ZMAT_BLEND_TEX_B, -1.0f);
        target_->SetReal(ZMAT_BLEND_TEX_C, 1.0f);
      }
      copyShader(alpha, ZMAT_BLEND_SHADER);
    }
    // Must follow the writes above: with null as the first argument, the container is all this
    // call has to go by.
    setChannelSwitchesForMaterialType(nullptr, target_);
  }

 private:
  // The first enabled channel wins, in the order transparency, reflection, specular. A material
  // with both transparency and reflection on becomes transparent, and its reflection values are
  // not read.
  void chooseType() {
    if (on(HOST_MATERIAL_CHANNEL_TRANSPARENCY)) {
      const Real blur = source_->GetReal(HOST_MATERIAL_TRANSPARENCY_BLUR);
      if (blur > 0.0f) {
        target_->SetLong(ZMAT_TYPE, ZMAT_TYPE_GLOSSY_TRANSPARENT);
        // A blur of 0.5 gives 0.5 * 100 * -50 + 5025 = 2525.
        target_->SetReal(ZMAT_EXPONENT, blurExponent(blur));
        target_->SetReal(ZMAT_EXPONENT_TEX_B, exponentTextureB);
      } else {
        target_->SetLong(ZMAT_TYPE, ZMAT_TYPE_SPECULAR);
      }
      target_->SetReal(ZMAT_MEDIUM_IOR, source_->GetReal(HOST_MATERIAL_TRANSPARENCY_REFRACTION));
      target_->SetLong(ZMAT_ABSORPTION_KIND, ZMAT_SPECTRUM_RGB);
      target_->SetVector(ZMAT_ABSORPTION_RGB, source_->GetVector(HOST_MATERIAL_TRANSPARENCY_COLOR));
      // A missing brightness counts as 1, which gives a scale of 10; 0.8 gives 8.
      target_->SetReal(ZMAT_ABSORPTION_RGB_SCALE,
                       source_->GetReal(HOST_MATERIAL_TRANSPARENCY_BRIGHTNESS, 1.0f) * 10.0f);
    } else if (on(HOST_MATERIAL_CHANNEL_REFLECTION)) {
      target_->SetLong(ZMAT_TYPE, ZMAT_TYPE_PHONG);
      const Real r = source_->GetReal(HOST_MATERIAL_REFLECTION_BRIGHTNESS);
      // The square keeps weak reflections low: brightness 0 gives an IOR of 1, 0.5 gives 3.5 and 1
      // gives 11.
      target_->SetReal(ZMAT_PHONG_IOR, 10.0f * r * r + 1.0f);
      const Real blur = source_->GetReal(HOST_MATERIAL_REFLECTION_BLUR);
      // Zero blur bypasses the formula, so the exponent falls from 100000 to just under 5025 as
      // soon as there is some blur.
      target_->SetReal(ZMAT_EXPONENT, blur > 0.0f ? blurExponent(blur) : mirrorExponent);
      target_->SetReal(ZMAT_EXPONENT_TEX_B, exponentTextureB);
      albedoFromColour();
    } else if (on(HOST_MATERIAL_CHANNEL_SPECULAR)) {
      target_->SetLong(ZMAT_TYPE, ZMAT_TYPE_PHONG);
      const double width = source_->GetReal(HOST_MATERIAL_SPECULAR_WIDTH);
      const double height = source_->GetReal(HOST_MATERIAL_SPECULAR_HEIGHT);
      // A height of 0.71 gives 71 / 142 + 1 = 1.5.
      target_->SetReal(ZMAT_PHONG_IOR, Real(100.0 * height * specularHeightToIor + 1.0));
      target_->SetReal(ZMAT_EXPONENT, Real((100.0 * width) * (100.0 * width) * 0.025));
      target_->SetReal(ZMAT_EXPONENT_TEX_B, exponentTextureB);
      albedoFromColour();
    } else {
      const bool orenNayar =
          source_->GetLong(HOST_MATERIAL_ILLUMINATION_MODEL) == HOST_MATERIAL_ILLUMINATION_OREN_NAYAR;
      target_->SetLong(ZMAT_TYPE, orenNayar ? ZMAT_TYPE_OREN_NAYAR : ZMAT_TYPE_DIFFUSE);
      albedoFromColour();
    }
  }

  BaseMaterial* custom_;
  BaseContainer* target_;
  BaseMaterial* host_;
  const BaseContainer* source_;
  BaseDocument* doc_;
};

}  // namespace

bool convertStandardMaterial(CustomZorvanMaterial* material, BaseMaterial* hostMaterial) {
  if (!hostMaterial || !material) return false;
  auto* custom = static_cast<BaseMaterial*>(material->Get());
  // The document is needed to resolve the shader links of the host material.
  BaseDocument* doc = hostMaterial->GetDocument();
  if (!custom || !doc) return false;
  custom->SetName(hostMaterial->GetName());
  // Other material types get the name alone, and that still counts as success.
  if (hostMaterial->GetType() != Mmaterial) return true;
  Conversion(custom, hostMaterial, doc).run();
  return true;
}
