/*
 * Sets the default exponent of the Phong surface, hands visitor passes to its colour, emission and
 * normal-map channels, and writes its elements in the order that readers expect.
 */
#include "sdk/material/PhongMaterial.h"

#include "sdk/scene/XMLElementWriters.h"

namespace Zorvan {

// The other parameter references start null; layer and ior get their defaults in the class.
PhongMaterial::PhongMaterial() : exponent(new ConstantWavelengthIndependentParam(5000.0)) {}

void PhongMaterial::doVisit(NodeVisitor& visitor, SceneNode* owner) {
  visitParam(diffuse_albedo, visitor, owner);
  visitParam(specular_reflectivity, visitor, owner);
  visitParam(base_emission, visitor, owner);
  visitParam(emission, visitor, owner);
  visitParam(normal_map, visitor, owner);
}

void PhongMaterial::doWriteXML(OStream& stream, unsigned depth, const WriteOptions&) const {
  writeWavelengthDependentParamElement(stream, depth, "diffuse_albedo", diffuse_albedo);
  writeWavelengthDependentParamElement(stream, depth, "specular_reflectivity", specular_reflectivity);
  writeWavelengthIndependentParamElement(stream, depth, "exponent", exponent);
  writeSurfaceParamElements(stream, depth, bump, displacement, base_emission, emission, normal_map);
  // Readers expect fresnel_scale before layer although the member comes after it.
  writeWavelengthIndependentParamElement(stream, depth, "fresnel_scale", fresnel_scale);
  // From here on the depth is that of the line itself, while the parameter writers above take the
  // depth of the enclosing kind element.
  writeLayerElement(stream, depth + 1, "layer", layer);
  writeDoubleElement(stream, depth + 1, "ior", ior);
  // Called even when nk_data is empty, and ior is written whether or not measured data is named.
  writeStringElement(stream, depth + 1, "nk_data", nk_data);
}

}  // namespace Zorvan
