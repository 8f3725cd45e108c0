// The kind converters: each writes the custom material's type and walks its kind's fields in a fixed order.
#include "c4d.h"
#include "sdk/material/BlendMaterial.h"
#include "sdk/material/CoatingMaterial.h"
#include "sdk/material/DiffuseMaterial.h"
#include "sdk/material/DiffuseTransmitter.h"
#include "sdk/material/DoubleSidedThinMaterial.h"
#include "sdk/material/GlossyTransparent.h"
#include "sdk/material/OrenNayarMaterial.h"
#include "sdk/material/PhongMaterial.h"
#include "sdk/material/SpecularMaterial.h"
#include "sdk/scene/NodeType.h"
#include "source/HostStringConversion.h"
#include "source/import/ImportChannels.h"
#include "source/import/MaterialImporter.h"
#include "source/shader/CustomZorvanMaterialIds.h"
#include "source/shader/NkDataTable.h"

namespace {

// The coating thickness is held in metres by the renderer and in micrometres by the custom material.
constexpr double metresToMicrometres = 1e6;

}  // namespace

// The casts are unchecked and rest on getType matching the object's real class, so each case must
// pair a type constant with its own class.
void MaterialImporter::convertKind(const Zorvan::Material& sdk, BaseContainer* data, BaseMaterial* material) {
  switch (sdk.getType()) {
    case Zorvan::MATERIAL_TYPE_BLEND:
      return importBlend(data, static_cast<const Zorvan::BlendMaterial&>(sdk), material);
    case Zorvan::MATERIAL_TYPE_DIFFUSE:
      return importDiffuse(data, static_cast<const Zorvan::DiffuseMaterial&>(sdk), material);
    case Zorvan::MATERIAL_TYPE_DIFFUSE_TRANSMITTER:
      return importDiffuseTransmitter(data, static_cast<const Zorvan::DiffuseTransmitter&>(sdk), material);
    // The null kind has no fields to carry over, so its type is all that is written and
    // importSurface is not called.
    case Zorvan::MATERIAL_TYPE_NULL:
      data->SetLong(ZMAT_TYPE, ZMAT_TYPE_NULL);
      return;
    case Zorvan::MATERIAL_TYPE_OREN_NAYAR:
      return importOrenNayar(data, static_cast<const Zorvan::OrenNayarMaterial&>(sdk), material);
    case Zorvan::MATERIAL_TYPE_PHONG:
      return importPhong(data, static_cast<const Zorvan::PhongMaterial&>(sdk), material);
    case Zorvan::MATERIAL_TYPE_SPECULAR:
      return importSpecular(data, static_cast<const Zorvan::SpecularMaterial&>(sdk), material);
    case Zorvan::MATERIAL_TYPE_GLOSSY_TRANSPARENT:
      return importGlossyTransparent(data, static_cast<const Zorvan::GlossyTransparent&>(sdk), material);
    case Zorvan::MATERIAL_TYPE_COATING:
      return importCoating(data, static_cast<const Zorvan::CoatingMaterial&>(sdk), material);
    case Zorvan::MATERIAL_TYPE_DOUBLE_SIDED_THIN:
      return importDoubleSidedThin(data, static_cast<const Zorvan::DoubleSidedThinMaterial&>(sdk), material);
    // Reached by the kinds hasConverter refuses and by types unknown here. ZMAT_TYPE is not
    // written, so the material keeps its initial type.
    default:
      return;
  }
}

// Works on any class that has the members named here; they are matched by name, not through a
// common base. The template is defined in this source file, so a converter placed in another one
// could not instantiate it from the header alone.
template <class Kind>
void MaterialImporter::importSurface(BaseContainer* data, const Kind& sdk, BaseMaterial* material) {
  // The 0 means that a constant bump has no parameter to go to, so it ends as a warning built from
  // this text and the material's name. The opening quote at the end of the text belongs to that
  // name. Displacement below works the same way.
  importDisplacementChannel(data, sdk.bump, sdk.textures, material, kBumpChannel, 0, "Bump constant in Material \"");
  importNormalMap(data, sdk.normal_map, sdk.textures, material);
  importDisplacementChannel(data, sdk.displacement, sdk.textures, material, kDisplacementChannel, 0,
                            "Displacement constant in Material \"");
  // The layer is stored as its bare number, so the custom material's values for this parameter
  // have to agree with the library's.
  data->SetLong(ZMAT_EMISSION_LAYER, static_cast<LONG>(sdk.layer));
  importBaseEmission(data, sdk.base_emission);
  importEmission(data, sdk.emission, sdk.textures, material);
}

void MaterialImporter::importDiffuse(BaseContainer* data, const Zorvan::DiffuseMaterial& sdk, BaseMaterial* material) {
  data->SetLong(ZMAT_TYPE, ZMAT_TYPE_DIFFUSE);
  importAlbedo(data, sdk.albedo, sdk.textures, material);
  importSurface(data, sdk, material);
}

// Takes the same path as a diffuse material; only the type written differs.
void MaterialImporter::importDiffuseTransmitter(BaseContainer* data, const Zorvan::DiffuseTransmitter& sdk,
                                                BaseMaterial* material) {
  data->SetLong(ZMAT_TYPE, ZMAT_TYPE_DIFFUSE_TRANSMITTER);
  importAlbedo(data, sdk.albedo, sdk.textures, material);
  importSurface(data, sdk, material);
}

void MaterialImporter::importOrenNayar(BaseContainer* data, const Zorvan::OrenNayarMaterial& sdk,
                                       BaseMaterial* material) {
  data->SetLong(ZMAT_TYPE, ZMAT_TYPE_OREN_NAYAR);
  importAlbedo(data, sdk.albedo, sdk.textures, material);
  // Sigma can be a texture, a shader or a constant: the first two use the channel, the last goes
  // to ZMAT_SIGMA unscaled.
  importScalar(data, sdk.sigma, sdk.textures, material, kSigmaChannel, ZMAT_SIGMA);
  importSurface(data, sdk, material);
}

void MaterialImporter::importPhong(BaseContainer* data, const Zorvan::PhongMaterial& sdk, BaseMaterial* material) {
  data->SetLong(ZMAT_TYPE, ZMAT_TYPE_PHONG);
  importAlbedo(data, sdk.diffuse_albedo, sdk.textures, material);
  if (sdk.specular_reflectivity) {
    // The custom material has one albedo channel; the specular reflectivity takes it.
    if (sdk.diffuse_albedo)
      warn("Phong diffuse albedo in Material \"", material, "\" not supported next to a specular reflectivity.");
    data->SetBool(ZMAT_PHONG_SPECULAR_REFLECTIVITY, TRUE);
    // Comes after the diffuse albedo, so that where both write the same parameter the
    // reflectivity's value is the one that stays.
    importAlbedo(data, sdk.specular_reflectivity, sdk.textures, material);
  }
  importScalar(data, sdk.exponent, sdk.textures, material, kExponentChannel, ZMAT_EXPONENT);
  // An empty name means the material uses no measured data, and the switch for it is then left
  // alone.
  if (!sdk.nk_data.empty()) importNkData(data, sdk.nk_data);
  data->SetReal(ZMAT_PHONG_IOR, static_cast<Real>(sdk.ior));
  importSurface(data, sdk, material);
}

void MaterialImporter::importNkData(BaseContainer* data, const Zorvan::String& nkData) {
  // Only the file's name counts: the renderer finds every data set in its own n/k folder.
  const String file = Filename(toHostString(nkData.toStdString())).GetFileString();
  // Looked up by bare file name, so "metals/x.nk" and "x.nk" find the same entry. A negative
  // result means the table has no such name.
  const LONG index = findNkDataIndex(file);
  data->SetBool(ZMAT_PHONG_USE_NK, TRUE);
  if (index >= 0) data->SetLong(ZMAT_PHONG_NK_DATA, index);
}

void MaterialImporter::importSpecular(BaseContainer* data, const Zorvan::SpecularMaterial& sdk,
                                      BaseMaterial* material) {
  data->SetLong(ZMAT_TYPE, ZMAT_TYPE_SPECULAR);
  data->SetBool(ZMAT_SPECULAR_TRANSPARENT, sdk.transparent ? TRUE : FALSE);
  // Resolve gives null when the material names no medium or its uid leads to none, so importMedium
  // has to accept null.
  importMedium(data, resolve(sdk.internal_medium, Zorvan::NODE_TYPE_MEDIUM));
  importSurface(data, sdk, material);
  importAbsorptionLayer(data, sdk.absorption_layer_transmittance, sdk.textures, material);
  if (!sdk.private_data.empty())
    data->SetString(ZMAT_SPECULAR_PRIVATE_DATA, toHostString(sdk.private_data.toStdString()));
}

// Shares the medium, surface and absorption layer steps with the specular kind and adds an
// exponent, which goes to the same channel and constant as Phong's.
void MaterialImporter::importGlossyTransparent(BaseContainer* data, const Zorvan::GlossyTransparent& sdk,
                                               BaseMaterial* material) {
  data->SetLong(ZMAT_TYPE, ZMAT_TYPE_GLOSSY_TRANSPARENT);
  importScalar(data, sdk.exponent, sdk.textures, material, kExponentChannel, ZMAT_EXPONENT);
  importMedium(data, resolve(sdk.internal_medium, Zorvan::NODE_TYPE_MEDIUM));
  importSurface(data, sdk, material);
  importAbsorptionLayer(data, sdk.absorption_layer_transmittance, sdk.textures, material);
}

void MaterialImporter::importCoating(BaseContainer* data, const Zorvan::CoatingMaterial& sdk, BaseMaterial* material) {
  data->SetLong(ZMAT_TYPE, ZMAT_TYPE_COATING);
  // The substrate may still be unconverted at this point. The link needs only the material object,
  // which importAll made beforehand.
  linkSubMaterial(data, ZMAT_COATING_SUBSTRATE, sdk.substrate);
  data->SetReal(ZMAT_COATING_IOR, static_cast<Real>(sdk.ior));
  data->SetBool(ZMAT_COATING_INTERFERENCE, sdk.interference ? TRUE : FALSE);
  importSpectrumGroup(data, sdk.absorption, sdk.textures, material, ZMAT_COATING_ABSORPTION);
  importScalarGroup(data, sdk.fresnel_scale, sdk.textures, material, ZMAT_FRESNEL_SCALE);
  importScalarGroup(data, sdk.roughness, sdk.textures, material, ZMAT_ROUGHNESS);
  // The only scalar group here with a scale: a constant thickness of 5e-7 metres becomes 5e-7 *
  // 1e6 = 0.5 micrometres. Without it the layer would come out a million times too thin.
  importScalarGroup(data, sdk.thickness, sdk.textures, material, ZMAT_COATING_THICKNESS, metresToMicrometres);
  importSurface(data, sdk, material);
}

void MaterialImporter::importDoubleSidedThin(BaseContainer* data, const Zorvan::DoubleSidedThinMaterial& sdk,
                                             BaseMaterial* material) {
  data->SetLong(ZMAT_TYPE, ZMAT_TYPE_DOUBLE_SIDED_THIN);
  linkSubMaterial(data, ZMAT_DST_FRONT_MATERIAL, sdk.front);
  linkSubMaterial(data, ZMAT_DST_BACK_MATERIAL, sdk.back);
  data->SetReal(ZMAT_DST_IOR, static_cast<Real>(sdk.ior));
  importSpectrumGroup(data, sdk.transmittance, sdk.textures, material, ZMAT_DST_TRANSMITTANCE);
  // The front side uses the same Fresnel scale and roughness groups as the coating, while the back
  // side has groups of its own. Changing what the shared groups mean therefore affects both kinds.
  importScalarGroup(data, sdk.front_fresnel_scale, sdk.textures, material, ZMAT_FRESNEL_SCALE);
  importScalarGroup(data, sdk.back_fresnel_scale, sdk.textures, material, ZMAT_DST_BACK_FRESNEL_SCALE);
  importScalarGroup(data, sdk.front_roughness, sdk.textures, material, ZMAT_ROUGHNESS);
  importScalarGroup(data, sdk.back_roughness, sdk.textures, material, ZMAT_DST_BACK_ROUGHNESS);
  importScalarGroup(data, sdk.r_f, sdk.textures, material, ZMAT_DST_R_F);
  importSurface(data, sdk, material);
}

// Does not go through importSurface, so no bump, normal map, displacement or emission is written
// for the blend itself; its look comes from the two linked materials and the factor between them.
void MaterialImporter::importBlend(BaseContainer* data, const Zorvan::BlendMaterial& sdk, BaseMaterial* material) {
  data->SetLong(ZMAT_TYPE, ZMAT_TYPE_BLEND);
  linkSubMaterial(data, ZMAT_BLEND_MATERIAL_A, sdk.a);
  linkSubMaterial(data, ZMAT_BLEND_MATERIAL_B, sdk.b);
  // Unlike bump and displacement, a constant factor has a parameter of its own, so no warning text
  // is needed. The null text is only acceptable as long as this id is not 0.
  importDisplacementChannel(data, sdk.blend, sdk.textures, material, kBlendChannel, ZMAT_BLEND_AMOUNT, nullptr);
  data->SetBool(ZMAT_BLEND_STEP, sdk.step_blend ? TRUE : FALSE);
}
