/*
 * Sets the defaults of the rough diffuse surface, hands visitor passes on to its parameters and
 * writes them in a fixed order, with the layer last.
 */
#include "sdk/material/OrenNayarMaterial.h"

#include "sdk/material/Spectrum.h"
#include "sdk/scene/XMLElementWriters.h"

namespace Zorvan {

// At sigma 0 the Oren-Nayar model reduces to plain Lambertian reflection, so a default material is
// an ordinary matte grey.
OrenNayarMaterial::OrenNayarMaterial()
    : albedo(new ConstantWavelengthDependentParam(Reference<Spectrum>(new RGBSpectrum(Vec3d{0.5, 0.5, 0.5}, 2.2)))),
      sigma(new ConstantWavelengthIndependentParam(0.0)) {}

void OrenNayarMaterial::doVisit(NodeVisitor& visitor, SceneNode* owner) {
  // visitParam skips a null reference, so albedo may be cleared after construction.
  visitParam(albedo, visitor, owner);
  visitParam(base_emission, visitor, owner);
  visitParam(emission, visitor, owner);
  visitParam(normal_map, visitor, owner);
}

void OrenNayarMaterial::doWriteXML(OStream& stream, unsigned depth, const WriteOptions&) const {
  writeWavelengthDependentParamElement(stream, depth, "albedo", albedo);
  writeWavelengthIndependentParamElement(stream, depth, "sigma", sigma);
  writeSurfaceParamElements(stream, depth, bump, displacement, base_emission, emission, normal_map);
  writeLayerElement(stream, depth + 1, "layer", layer);
}

}  // namespace Zorvan
