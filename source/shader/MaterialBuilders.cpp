/*
 * Turns a host material's container into a material node of the renderer, with one builder for
 * each kind. A builder first checks its inputs, bundles them in a Build and creates the named
 * node. References to a medium or to other materials are then resolved to uids, which may export a
 * linked material on the way. After that the channel makers fill the node's parameters, sharing
 * the node's own texture list, and the builders other than the blend finish with the emission
 * layer. The caller gets an empty reference when the inputs are unusable.
 */
#include "source/shader/MaterialBuilders.h"

#include "c4d.h"
#include "source/HostStringConversion.h"
#include "source/export/ExportContext.h"
#include "source/export/MaterialEntry.h"
#include "source/export/SpectrumMakers.h"
#include "source/shader/ChannelBuilders.h"
#include "source/shader/ChannelValueSources.h"
#include "source/shader/CustomZorvanMaterial.h"
#include "source/shader/CustomZorvanMaterialIds.h"
#include "source/shader/MediumBuilder.h"
#include "source/shader/NkDataTable.h"

#include <cstdint>
#include <string>

namespace {

// The clay material's colour gamma and roughness.
constexpr Real clayGamma = 2.2f;
constexpr double claySigma = 0.3;

// What every builder needs while it fills one material.
struct Build {
  // Handed on to the channel makers without a check here; makeDiffuseMaterial itself allows for
  // null.
  CustomZorvanMaterial* material;
  // A reference to the builder's argument, so a Build must not outlive the call that made it.
  const String& name;
  // Borrowed from the host material, which keeps ownership; the builders only read it.
  const BaseContainer* data;
  ExportContext* context;
};

template <class Kind>
Reference<Kind> newMaterial(const String& name) {
  // The new node goes straight into a Reference, which owns it from then on, so an early return in
  // a builder does not leak it.
  Reference<Kind> kind(new Kind());
  kind->name = toZorvanString(name);
  return kind;
}

// bump, normal map, displacement, base emission and emission, in this order.
template <class Kind>
void surfaceChannels(Kind& kind, const Build& b) {
  // The makers that receive kind.textures must get the list of the node being filled, because the
  // channels belong to that node. The base emission is made without a texture list.
  kind.bump = makeBumpChannel(b.material, b.name, b.data, kind.textures, b.context);
  kind.normal_map = makeNormalMapChannel(b.material, b.name, b.data, kind.textures, b.context);
  kind.displacement = makeDisplacementChannel(b.material, b.name, b.data, kind.textures, b.context);
  kind.base_emission = makeSpectrumParam(b.material, b.name, b.data, b.context);
  kind.emission = makeEmissionChannel(b.material, b.name, b.data, kind.textures, b.context);
}

// The light layer of an emitting material, then its back-face emission.
template <class Kind, class Layer>
void emissionTail(Kind& kind, Layer& layer, const Build& b, bool withBackface = true) {
  // With emission off, the layer keeps the value the node was constructed with and no id is
  // requested for it. The cast adapts the id to the layer field's own type, which is why Layer is
  // a template parameter.
  if (b.data->GetBool(ZMAT_EMISSION_ENABLE))
    layer = static_cast<Layer>(b.context->getOrAssignId(b.data->GetLong(ZMAT_EMISSION_LAYER, 0)));
  // Read independently of the emission switch. Passing false for withBackface leaves the flag as
  // the node's constructor set it.
  if (withBackface) kind.backface_emit = b.data->GetBool(ZMAT_BACKFACE_EMIT) != FALSE;
}

// The uid of the material a link names, exported now when it is not yet; the fallback without a link (or
// when the linked material cannot be exported).
std::uint32_t subMaterial(const Build& b, const Reference<Zorvan::SceneNodeRoot>& root, LONG linkId,
                          std::uint32_t fallback) {
  // The link resolves in the document being exported, which is why usable insists on
  // context->document.
  BaseMaterial* linked = b.data->GetMaterialLink(linkId, b.context->document);
  if (!linked) return fallback;
  // The export gets the same root and context as the current material, so the uid it returns
  // belongs to the same scene.
  const std::uint32_t uid = getOrExportMaterial(linked, root, b.context, 0);
  return uid == NO_NODE_UID ? fallback : uid;
}

// Only the uid is kept, as the material node refers to its medium by number. NO_NODE_UID stands
// for no medium when makeMedium returns an empty reference.
std::uint32_t mediumUid(const Build& b, BaseMaterial* hostMaterial, const Reference<Zorvan::SceneNodeRoot>& root) {
  Reference<Zorvan::SceneNodeMedium> medium = makeMedium(b.material, b.name, hostMaterial, root, b.context);
  return medium ? medium->getUID() : NO_NODE_UID;
}

// Shorthand for a scalar channel whose settings are found from the id base, so that builders
// differ only in the id they pass.
Reference<Zorvan::WavelengthIndependentParam> group(const Build& b, LONG base, Zorvan::Vector<Zorvan::Texture>& t) {
  return makeGroupScalarChannel(b.material, base, b.name, b.data, t, b.context);
}

// The order of the tests matters: context is checked before its document is read. The
// CustomZorvanMaterial is not part of the check.
bool usable(BaseMaterial* hostMaterial, ExportContext* context) { return hostMaterial && context && context->document; }

}  // namespace

Reference<Zorvan::DiffuseMaterial> makeDiffuseMaterial(CustomZorvanMaterial* material, const String& name,
                                                       BaseMaterial* hostMaterial, ExportContext* context) {
  if (!usable(hostMaterial, context)) return Reference<Zorvan::DiffuseMaterial>();
  const Build b{material, name, hostMaterial->GetDataInstance(), context};
  auto kind = newMaterial<Zorvan::DiffuseMaterial>(name);
  // In background export the node carries only emission: albedo, bump, normal map and displacement
  // stay unset. A null material counts as an ordinary surface and gets the full set.
  const bool background = material && material->backgroundExport == 1;
  if (!background) {
    kind->albedo = makeAlbedoChannel(material, name, b.data, kind->textures, context);
    kind->bump = makeBumpChannel(material, name, b.data, kind->textures, context);
    kind->normal_map = makeNormalMapChannel(material, name, b.data, kind->textures, context);
    kind->displacement = makeDisplacementChannel(material, name, b.data, kind->textures, context);
  }
  // Built in both cases, since emission is what a background material contributes.
  kind->base_emission = makeSpectrumParam(material, name, b.data, context);
  kind->emission = makeEmissionChannel(material, name, b.data, kind->textures, context);
  // A background also skips the back-face flag, but still gets its light layer when emission is
  // on.
  emissionTail(*kind, kind->layer, b, !background);
  return kind;
}

Reference<Zorvan::OrenNayarMaterial> makeOrenNayarMaterial(CustomZorvanMaterial* material, const String& name,
                                                           BaseMaterial* hostMaterial, ExportContext* context) {
  if (!usable(hostMaterial, context)) return Reference<Zorvan::OrenNayarMaterial>();
  const Build b{material, name, hostMaterial->GetDataInstance(), context};
  auto kind = newMaterial<Zorvan::OrenNayarMaterial>(name);
  // Sigma is a textured channel here, unlike in makeOverrideMaterial, where it is a fixed number.
  kind->sigma = makeSigmaChannel(material, name, b.data, kind->textures, context);
  kind->albedo = makeAlbedoChannel(material, name, b.data, kind->textures, context);
  surfaceChannels(*kind, b);
  emissionTail(*kind, kind->layer, b);
  return kind;
}

Reference<Zorvan::OrenNayarMaterial> makeOverrideMaterial(CustomZorvanMaterial* material, const String& name,
                                                          BaseMaterial* hostMaterial, ExportContext* context) {
  if (!usable(hostMaterial, context)) return Reference<Zorvan::OrenNayarMaterial>();
  const Build b{material, name, hostMaterial->GetDataInstance(), context};
  auto kind = newMaterial<Zorvan::OrenNayarMaterial>(name);
  // The colour comes from the export context, not from the container, so the material's own albedo
  // settings and textures are not read at all.
  kind->albedo = new Zorvan::ConstantWavelengthDependentParam(makeRGBSpectrum(context->clayColour, clayGamma, 1.0f));
  kind->sigma = new Zorvan::ConstantWavelengthIndependentParam(claySigma);
  surfaceChannels(*kind, b);
  emissionTail(*kind, kind->layer, b);
  return kind;
}

Reference<Zorvan::PhongMaterial> makePhongMaterial(CustomZorvanMaterial* material, const String& name,
                                                   BaseMaterial* hostMaterial, ExportContext* context) {
  if (!usable(hostMaterial, context)) return Reference<Zorvan::PhongMaterial>();
  const Build b{material, name, hostMaterial->GetDataInstance(), context};
  auto kind = newMaterial<Zorvan::PhongMaterial>(name);
  // The index is looked up in the table only when the switch is on. The table gives a bare file
  // name, and the nkdata folder is put in front of it to form a relative path.
  if (b.data->GetBool(ZMAT_PHONG_USE_NK)) {
    // An index outside the table names no data: the material keeps to its IOR.
    if (const char* file = nkDataName(b.data->GetLong(ZMAT_PHONG_NK_DATA, 0)))
      kind->nk_data = Zorvan::String(std::string("nkdata/") + file);
  }
  // Set even when a data file was named above, so the node can carry both.
  kind->ior = b.data->GetReal(ZMAT_PHONG_IOR, 0.0f);
  // One albedo channel serves two purposes: the switch decides whether it becomes the specular
  // reflectivity or the diffuse albedo. The other slot stays unset, so the same colour is never
  // used twice.
  Reference<Zorvan::WavelengthDependentParam> albedo =
      makeAlbedoChannel(material, name, b.data, kind->textures, context);
  if (b.data->GetBool(ZMAT_PHONG_SPECULAR_REFLECTIVITY))
    kind->specular_reflectivity = albedo;
  else
    kind->diffuse_albedo = albedo;
  kind->exponent = makeExponentChannel(material, name, b.data, kind->textures, context);
  surfaceChannels(*kind, b);
  kind->fresnel_scale = group(b, ZMAT_FRESNEL_SCALE, kind->textures);
  emissionTail(*kind, kind->layer, b);
  return kind;
}

Reference<Zorvan::DiffuseTransmitter> makeDiffuseTransmitterMaterial(CustomZorvanMaterial* material, const String& name,
                                                                     BaseMaterial* hostMaterial,
                                                                     const Reference<Zorvan::SceneNodeRoot>& root,
                                                                     ExportContext* context) {
  if (!usable(hostMaterial, context)) return Reference<Zorvan::DiffuseTransmitter>();
  const Build b{material, name, hostMaterial->GetDataInstance(), context};
  auto kind = newMaterial<Zorvan::DiffuseTransmitter>(name);
  // The switch defaults to on, so a container that has no value for it still gets a medium. When
  // it is off, makeMedium is not called and the uid keeps its initial value.
  if (b.data->GetBool(ZMAT_MEDIUM_ENABLE, TRUE)) kind->internal_medium.uid = mediumUid(b, hostMaterial, root);
  kind->albedo = makeAlbedoChannel(material, name, b.data, kind->textures, context);
  surfaceChannels(*kind, b);
  emissionTail(*kind, kind->layer, b);
  return kind;
}

Reference<Zorvan::SpecularMaterial> makeSpecularMaterial(CustomZorvanMaterial* material, const String& name,
                                                         BaseMaterial* hostMaterial,
                                                         const Reference<Zorvan::SceneNodeRoot>& root,
                                                         ExportContext* context) {
  if (!usable(hostMaterial, context)) return Reference<Zorvan::SpecularMaterial>();
  const Build b{material, name, hostMaterial->GetDataInstance(), context};
  auto kind = newMaterial<Zorvan::SpecularMaterial>(name);
  // There is no medium switch for this kind, and the medium is made even when the transparent flag
  // below is off.
  kind->internal_medium.uid = mediumUid(b, hostMaterial, root);
  // Comparing with FALSE turns the host's Bool into a C++ bool, here and in the other builders.
  kind->transparent = b.data->GetBool(ZMAT_SPECULAR_TRANSPARENT) != FALSE;
  surfaceChannels(*kind, b);
  kind->absorption_layer_transmittance = makeAbsorptionLayerChannel(material, name, b.data, kind->textures, context);
  // Passed through as text; the builder converts the string type but does not check the content.
  kind->private_data = toZorvanString(b.data->GetString(ZMAT_SPECULAR_PRIVATE_DATA));
  emissionTail(*kind, kind->layer, b);
  return kind;
}

Reference<Zorvan::GlossyTransparent> makeGlossyTransparentMaterial(CustomZorvanMaterial* material, const String& name,
                                                                   BaseMaterial* hostMaterial,
                                                                   const Reference<Zorvan::SceneNodeRoot>& root,
                                                                   ExportContext* context) {
  if (!usable(hostMaterial, context)) return Reference<Zorvan::GlossyTransparent>();
  const Build b{material, name, hostMaterial->GetDataInstance(), context};
  auto kind = newMaterial<Zorvan::GlossyTransparent>(name);
  kind->internal_medium.uid = mediumUid(b, hostMaterial, root);
  // The same channels as surfaceChannels, written out because the exponent is built between
  // displacement and base emission. A channel added to surfaceChannels must therefore be added
  // here as well. No albedo is made for this kind.
  kind->bump = makeBumpChannel(material, name, b.data, kind->textures, context);
  kind->normal_map = makeNormalMapChannel(material, name, b.data, kind->textures, context);
  kind->displacement = makeDisplacementChannel(material, name, b.data, kind->textures, context);
  kind->exponent = makeExponentChannel(material, name, b.data, kind->textures, context);
  kind->base_emission = makeSpectrumParam(material, name, b.data, context);
  kind->emission = makeEmissionChannel(material, name, b.data, kind->textures, context);
  kind->absorption_layer_transmittance = makeAbsorptionLayerChannel(material, name, b.data, kind->textures, context);
  emissionTail(*kind, kind->layer, b);
  return kind;
}

Reference<Zorvan::BlendMaterial> makeBlendMaterial(CustomZorvanMaterial* material, const String& name,
                                                   BaseMaterial* hostMaterial,
                                                   const Reference<Zorvan::SceneNodeRoot>& root,
                                                   ExportContext* context) {
  if (!usable(hostMaterial, context)) return Reference<Zorvan::BlendMaterial>();
  const Build b{material, name, hostMaterial->GetDataInstance(), context};
  auto kind = newMaterial<Zorvan::BlendMaterial>(name);
  // Both slots are resolved independently, and an empty one gets the null material. With only A
  // linked, a refers to the linked material and b to nullMaterialUid, so the node still names two
  // materials.
  kind->a.uid = subMaterial(b, root, ZMAT_BLEND_MATERIAL_A, context->nullMaterialUid);
  kind->b.uid = subMaterial(b, root, ZMAT_BLEND_MATERIAL_B, context->nullMaterialUid);
  kind->step_blend = b.data->GetBool(ZMAT_BLEND_STEP) != FALSE;
  // The alpha channel supplies the mixing amount. A blend has no surface or emission channels of
  // its own here; those come from the two materials it refers to.
  kind->blend = makeAlphaChannel(material, name, b.data, kind->textures, context);
  return kind;
}

Reference<Zorvan::CoatingMaterial> makeCoatingMaterial(CustomZorvanMaterial* material, const String& name,
                                                       BaseMaterial* hostMaterial,
                                                       const Reference<Zorvan::SceneNodeRoot>& root,
                                                       ExportContext* context) {
  if (!usable(hostMaterial, context)) return Reference<Zorvan::CoatingMaterial>();
  const Build b{material, name, hostMaterial->GetDataInstance(), context};
  auto kind = newMaterial<Zorvan::CoatingMaterial>(name);
  // A missing substrate becomes the default material rather than the null material used for
  // blends, so the coating still lies on a surface.
  kind->substrate.uid = subMaterial(b, root, ZMAT_COATING_SUBSTRATE, context->defaultMaterialUid);
  // A container without a value gives 1.5, a usual index for glass.
  kind->ior = b.data->GetReal(ZMAT_COATING_IOR, 1.5f);
  kind->interference = b.data->GetBool(ZMAT_COATING_INTERFERENCE) != FALSE;
  surfaceChannels(*kind, b);
  // Absorption is a colour and goes through the colour maker, while the three that follow are
  // scalars and go through group.
  kind->absorption = makeGroupColourChannel(material, ZMAT_COATING_ABSORPTION, name, b.data, kind->textures, context);
  kind->fresnel_scale = group(b, ZMAT_FRESNEL_SCALE, kind->textures);
  kind->roughness = group(b, ZMAT_ROUGHNESS, kind->textures);
  kind->thickness = group(b, ZMAT_COATING_THICKNESS, kind->textures);
  emissionTail(*kind, kind->layer, b);
  return kind;
}

Reference<Zorvan::DoubleSidedThinMaterial> makeDoubleSidedThinMaterial(CustomZorvanMaterial* material,
                                                                       const String& name, BaseMaterial* hostMaterial,
                                                                       const Reference<Zorvan::SceneNodeRoot>& root,
                                                                       ExportContext* context) {
  if (!usable(hostMaterial, context)) return Reference<Zorvan::DoubleSidedThinMaterial>();
  const Build b{material, name, hostMaterial->GetDataInstance(), context};
  auto kind = newMaterial<Zorvan::DoubleSidedThinMaterial>(name);
  // The two sides are exported separately, and each falls back to the default material by itself:
  // with only the front linked, the back alone uses defaultMaterialUid.
  kind->front.uid = subMaterial(b, root, ZMAT_DST_FRONT_MATERIAL, context->defaultMaterialUid);
  kind->back.uid = subMaterial(b, root, ZMAT_DST_BACK_MATERIAL, context->defaultMaterialUid);
  kind->ior = b.data->GetReal(ZMAT_DST_IOR, 1.5f);
  surfaceChannels(*kind, b);
  kind->transmittance = makeGroupColourChannel(material, ZMAT_DST_TRANSMITTANCE, name, b.data, kind->textures, context);
  // The front side reads the same Fresnel scale and roughness ids as a coating, while the back
  // side has ids of its own. Changing what the shared ids mean would therefore affect both kinds,
  // and the Fresnel scale of Phong materials too.
  kind->front_fresnel_scale = group(b, ZMAT_FRESNEL_SCALE, kind->textures);
  kind->back_fresnel_scale = group(b, ZMAT_DST_BACK_FRESNEL_SCALE, kind->textures);
  kind->front_roughness = group(b, ZMAT_ROUGHNESS, kind->textures);
  kind->back_roughness = group(b, ZMAT_DST_BACK_ROUGHNESS, kind->textures);
  kind->r_f = group(b, ZMAT_DST_R_F, kind->textures);
  emissionTail(*kind, kind->layer, b);
  return kind;
}
