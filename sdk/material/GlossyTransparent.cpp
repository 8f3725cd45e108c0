/*
 * Walks and writes a transparent surface with a medium inside. Visiting, comparing, listing and
 * writing the medium are left to the shared internal medium helpers, so this class adds only its
 * own parameters. doVisit handles the medium before those parameters.
 */
#include "sdk/material/GlossyTransparent.h"

#include "sdk/material/InternalMedium.h"
#include "sdk/scene/NodeVisitor.h"
#include "sdk/scene/XMLElementWriters.h"

namespace Zorvan {

// The exponent is the one parameter set from the start; the others stay null until assigned.
GlossyTransparent::GlossyTransparent() : exponent(new ConstantWavelengthIndependentParam(5000.0)) {}

void GlossyTransparent::doVisit(NodeVisitor& visitor, SceneNode* owner) {
  visitInternalMedium(internal_medium, visitor, owner, "GlossyTransparent");

  visitParam(absorption_layer_transmittance, visitor, owner);
  visitParam(base_emission, visitor, owner);
  visitParam(emission, visitor, owner);
  visitParam(normal_map, visitor, owner);
}

bool GlossyTransparent::referencesNode(const SceneNode* node) const { return internalMediumIs(internal_medium, node); }

Vector<uint32_t> GlossyTransparent::getDependencyUIDs() const { return internalMediumDependencyUIDs(internal_medium); }

void GlossyTransparent::doWriteXML(OStream& stream, unsigned depth, const WriteOptions& options) const {
  // Called first and with no test for a bound medium, whereas DiffuseTransmitter writes its medium
  // last and only when bound.
  writeInternalMediumElement(stream, depth, internal_medium, options, name);
  writeWavelengthIndependentParamElement(stream, depth, "exponent", exponent);
  writeWavelengthDependentParamElement(stream, depth, "absorption_layer_transmittance", absorption_layer_transmittance);
  writeSurfaceParamElements(stream, depth, bump, displacement, base_emission, emission, normal_map);
  writeIntElement(stream, depth + 1, "layer", layer);
}

}  // namespace Zorvan
