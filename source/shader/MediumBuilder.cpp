/*
 * Turns the medium settings of a host material into a scene node, or finds the node of another
 * material that its medium link leads to. makeMedium starts an empty chain and buildMedium does
 * the work: it looks in the cache, follows a usable link by calling itself, and otherwise builds
 * from the material's own settings. The small helpers each read one group of settings and return
 * an empty reference for a kind they don't know. A finished node is cached under the material
 * whose settings it was built from, not under the ones that borrow it.
 */
#include "source/shader/MediumBuilder.h"

#include "c4d.h"
#include "sdk/material/Atmosphere.h"
#include "sdk/material/BasicMedium.h"
#include "sdk/material/Dermis.h"
#include "sdk/material/Epidermis.h"
#include "sdk/material/PhaseFunction.h"
#include "sdk/material/SubsurfaceScattering.h"
#include "sdk/material/VolumeParam.h"
#include "source/HostStringConversion.h"
#include "source/export/ExportContext.h"
#include "source/export/SpectrumMakers.h"
#include "source/export/VectorConversion.h"
#include "source/shader/CustomZorvanMaterialIds.h"

#include <algorithm>
#include <vector>

namespace {

using MaterialChain = std::vector<BaseMaterial*>;

// Decides whether a medium link is followed: a link to a material of another type is ignored and
// the borrower's own settings are used.
bool isTransmissive(LONG type) {
  return type == ZMAT_TYPE_SPECULAR || type == ZMAT_TYPE_GLOSSY_TRANSPARENT || type == ZMAT_TYPE_DIFFUSE_TRANSMITTER;
}

// Wraps a spectrum as a coefficient that is the same at every point of the volume.
Reference<Zorvan::VolumeParam> constantVolume(const Reference<Zorvan::Spectrum>& spectrum) {
  return Reference<Zorvan::VolumeParam>(new Zorvan::ConstantVolumeParam(spectrum));
}

// The absorption coefficient by its kind; null keeps the medium's own (uniform 0).
Reference<Zorvan::VolumeParam> absorption(const BaseContainer* data) {
  switch (data->GetLong(ZMAT_ABSORPTION_KIND, 0)) {
    case ZMAT_SPECTRUM_RGB: {
      // The colour says what passes: the absorption is its complement.
      const Vector colour = data->GetVector(ZMAT_ABSORPTION_RGB);
      // For example, the colour (1, 0.75, 0.25) gives the absorption (0, 0.25, 0.75): red passes
      // freely and blue is absorbed most. The complement is taken before gamma and scale are
      // applied, so the scale multiplies the absorption and not the colour.
      const Vector complement(1.0f - colour.x, 1.0f - colour.y, 1.0f - colour.z);
      return constantVolume(makeRGBSpectrum(complement, data->GetReal(ZMAT_ABSORPTION_RGB_GAMMA),
                                            data->GetReal(ZMAT_ABSORPTION_RGB_SCALE)));
    }
    case ZMAT_SPECTRUM_BLACKBODY:
      return constantVolume(
          makeBlackBodySpectrum(data->GetReal(ZMAT_ABSORPTION_BB_TEMPERATURE), data->GetReal(ZMAT_ABSORPTION_BB_GAIN)));
    case ZMAT_SPECTRUM_PEAK:
      return constantVolume(
          makePeakSpectrum(data->GetReal(ZMAT_ABSORPTION_PEAK_MIN), data->GetReal(ZMAT_ABSORPTION_PEAK_WIDTH),
                           data->GetReal(ZMAT_ABSORPTION_BASE_VALUE), data->GetReal(ZMAT_ABSORPTION_PEAK_VALUE)));
    case ZMAT_SPECTRUM_UNIFORM:
      return constantVolume(makeUniformSpectrum(data->GetReal(ZMAT_ABSORPTION_UNIFORM)));
    case ZMAT_SPECTRUM_TABULATED:
      return constantVolume(makeTabulatedSpectrum(toStdString(data->GetString(ZMAT_ABSORPTION_TAB_DATA)),
                                                  data->GetReal(ZMAT_ABSORPTION_TAB_START, 400.0f),
                                                  data->GetReal(ZMAT_ABSORPTION_TAB_END, 700.0f)));
    default:
      return Reference<Zorvan::VolumeParam>();
  }
}

// Offers the same kinds as the absorption, read from its own set of settings. The RGB colour is
// used as it stands, without a complement, because a larger value here means more scattering.
Reference<Zorvan::VolumeParam> scatteringCoefficient(const BaseContainer* data) {
  switch (data->GetLong(ZMAT_SSS_KIND, 0)) {
    case ZMAT_SPECTRUM_RGB:
      return constantVolume(makeRGBSpectrum(data->GetVector(ZMAT_SSS_RGB), data->GetReal(ZMAT_SSS_RGB_GAMMA),
                                            data->GetReal(ZMAT_SSS_RGB_SCALE)));
    case ZMAT_SPECTRUM_BLACKBODY:
      return constantVolume(
          makeBlackBodySpectrum(data->GetReal(ZMAT_SSS_BB_TEMPERATURE), data->GetReal(ZMAT_SSS_BB_GAIN)));
    case ZMAT_SPECTRUM_PEAK:
      return constantVolume(makePeakSpectrum(data->GetReal(ZMAT_SSS_PEAK_MIN), data->GetReal(ZMAT_SSS_PEAK_WIDTH),
                                             data->GetReal(ZMAT_SSS_BASE_VALUE), data->GetReal(ZMAT_SSS_PEAK_VALUE)));
    case ZMAT_SPECTRUM_UNIFORM:
      return constantVolume(makeUniformSpectrum(data->GetReal(ZMAT_SSS_UNIFORM)));
    // The range falls back to 400 to 700 when its limits were never stored, as for the absorption
    // table.
    case ZMAT_SPECTRUM_TABULATED:
      return constantVolume(makeTabulatedSpectrum(toStdString(data->GetString(ZMAT_SSS_TAB_DATA)),
                                                  data->GetReal(ZMAT_SSS_TAB_START, 400.0f),
                                                  data->GetReal(ZMAT_SSS_TAB_END, 700.0f)));
    default:
      return Reference<Zorvan::VolumeParam>();
  }
}

Reference<Zorvan::PhaseFunction> phaseFunction(const BaseContainer* data) {
  switch (data->GetLong(ZMAT_PHASE_FUNCTION, 0)) {
    case ZMAT_PHASE_UNIFORM:
      return Reference<Zorvan::PhaseFunction>(new Zorvan::UniformPhaseFunction());
    case ZMAT_PHASE_HENYEY_GREENSTEIN: {
      Reference<Zorvan::HenyeyGreensteinPhaseFunction> hg(new Zorvan::HenyeyGreensteinPhaseFunction());
      // g sets the direction of scattering: 0 scatters evenly, positive values favour forward and
      // negative ones backward. It is given as a colour, so each channel can have its own g. The
      // scale is fixed at 1 to leave the entered values at their size.
      hg->g_spectrum = makeRGBSpectrum(data->GetVector(ZMAT_HG_G_RGB), data->GetReal(ZMAT_HG_G_GAMMA), 1.0f);
      return hg;
    }
    default:
      return Reference<Zorvan::PhaseFunction>();
  }
}

// Fills in index, absorption and, only when switched on, scattering. A Cauchy coefficient of 0,
// the fallback, means no dispersion: the index is then the same for every wavelength.
Reference<Zorvan::Medium> basicMedium(const BaseContainer* data) {
  Reference<Zorvan::BasicMedium> medium(new Zorvan::BasicMedium());
  medium->ior = data->GetReal(ZMAT_MEDIUM_IOR, 1.3f);
  medium->cauchy_b_coeff = data->GetReal(ZMAT_MEDIUM_CAUCHY_B, 0.0f);
  // Assigned only when there is one, since an empty reference would wipe out the default the
  // medium was constructed with.
  if (Reference<Zorvan::VolumeParam> coefficient = absorption(data)) medium->absorption_coefficient = coefficient;
  if (data->GetBool(ZMAT_MEDIUM_SSS)) {
    Reference<Zorvan::SubsurfaceScattering> sss(new Zorvan::SubsurfaceScattering());
    sss->scattering_coefficient = scatteringCoefficient(data);
    sss->phase_function = phaseFunction(data);
    medium->subsurface_scattering = sss;
  }
  return medium;
}

// chain holds the materials whose links are being followed right now, outermost first. material is
// only handed on through the recursion; all settings come from hostMaterial.
Reference<Zorvan::SceneNodeMedium> buildMedium(CustomZorvanMaterial* material, const String& name,
                                               BaseMaterial* hostMaterial, const Reference<Zorvan::SceneNodeRoot>& root,
                                               ExportContext* context, MaterialChain& chain) {
  if (!hostMaterial || !context || !root) return Reference<Zorvan::SceneNodeMedium>();
  auto cached = context->mediumNodes.find(hostMaterial);
  // An entry with an empty reference counts as not cached, so the medium is built and the entry
  // replaced.
  if (cached != context->mediumNodes.end() && cached->second) return cached->second.downcast<Zorvan::SceneNodeMedium>();

  const BaseContainer* data = hostMaterial->GetDataInstance();
  const String mediumName = String("Med") + name;

  // A material met before on this chain of links builds its own medium, which ends the chain.
  if (std::find(chain.begin(), chain.end(), hostMaterial) == chain.end()) {
    BaseMaterial* linked = data->GetMaterialLink(ZMAT_MEDIUM_MATERIAL, context->document);
    if (linked && isTransmissive(linked->GetDataInstance()->GetLong(ZMAT_TYPE, 0))) {
      chain.push_back(hostMaterial);
      Reference<Zorvan::SceneNodeMedium> borrowed =
          buildMedium(material, linked->GetName(), linked, root, context, chain);
      // Undoes the push, so that the chain describes only the current path.
      chain.pop_back();
      // The borrower gets no cache entry of its own. Its next request follows the link again and
      // finds the node under the material that built it.
      return borrowed;
    }
  }

  Reference<Zorvan::SceneNodeMedium> node(new Zorvan::SceneNodeMedium());
  switch (data->GetLong(ZMAT_MEDIUM_TYPE, 0)) {
    case ZMAT_MEDIUM_BASIC:
      node->medium = basicMedium(data);
      break;
    case ZMAT_MEDIUM_DERMIS:
      node->medium = new Zorvan::Dermis(data->GetReal(ZMAT_DERMIS_HEMOGLOBIN_FRACTION));
      break;
    case ZMAT_MEDIUM_EPIDERMIS:
      node->medium = new Zorvan::Epidermis(data->GetReal(ZMAT_EPIDERMIS_MELANIN_FRACTION),
                                           data->GetReal(ZMAT_EPIDERMIS_MELANIN_TYPE_BLEND));
      break;
    case ZMAT_MEDIUM_ATMOSPHERE: {
      Reference<Zorvan::Atmosphere> atmosphere(new Zorvan::Atmosphere(data->GetReal(ZMAT_ATMOSPHERE_TURBIDITY, 2.0f)));
      const Vector c = data->GetVector(ZMAT_ATMOSPHERE_CENTER);
      const Real s = context->unitScale;
      // The centre is a position in the scene, so it needs the export's unit scale: with a scale
      // of 0.01, an x of 200 becomes 2. The turbidity is passed on unscaled.
      atmosphere->center = toZorvanVector(Vector(c.x * s, c.y * s, c.z * s), true);
      node->medium = atmosphere;
      break;
    }
    default:
      break;
  }
  node->setName(toZorvanString(mediumName));
  // Set after the switch, because the precedence is stored in the medium object and the cases
  // above replace that object.
  node->medium->precedence = data->GetLong(ZMAT_MEDIUM_PRECEDENCE, 1);

  context->mediumNodes[hostMaterial] = node;
  root->addChild(node);
  return node;
}

}  // namespace

Reference<Zorvan::SceneNodeMedium> makeMedium(CustomZorvanMaterial* material, const String& name,
                                              BaseMaterial* hostMaterial, const Reference<Zorvan::SceneNodeRoot>& root,
                                              ExportContext* context) {
  // Each outside call starts with an empty chain; what is remembered between calls is in the
  // context's cache.
  MaterialChain chain;
  return buildMedium(material, name, hostMaterial, root, context, chain);
}
