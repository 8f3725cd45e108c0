/*
 * Passes visitors through a smooth dielectric material, answers queries about the nodes it refers
 * to, and writes it as XML. The medium reference is central: a visit handles it before the
 * parameters, and both reference queries are answered from it alone. Writing also starts with it
 * and then emits the optional parts that are set.
 */
#include "sdk/material/SpecularMaterial.h"

#include "sdk/material/InternalMedium.h"
#include "sdk/scene/NodeVisitor.h"
#include "sdk/scene/XMLElementWriters.h"

namespace Zorvan {

namespace {

void writeTableElement(OStream& stream, unsigned depth, const char* name,
                       const Reference<TabulatedSpectralData>& table) {
  // Tables are optional: a null one leaves out the whole element, tags included, so a reader meets
  // no empty table.
  if (!table) return;
  writeOpenTag(stream, depth, name);
  table->writeXML(stream, depth + 1);
  writeCloseTag(stream, depth, name);
}

}  // namespace

void SpecularMaterial::doVisit(NodeVisitor& visitor, SceneNode* owner) {
  visitInternalMedium(internal_medium, visitor, owner, "SpecularMaterial");

  visitParam(absorption_layer_transmittance, visitor, owner);
  visitParam(base_emission, visitor, owner);
  visitParam(emission, visitor, owner);
  visitParam(normal_map, visitor, owner);
}

bool SpecularMaterial::referencesNode(const SceneNode* node) const { return internalMediumIs(internal_medium, node); }

Vector<uint32_t> SpecularMaterial::getDependencyUIDs() const { return internalMediumDependencyUIDs(internal_medium); }

void SpecularMaterial::doWriteXML(OStream& stream, unsigned depth, const WriteOptions& options) const {
  // This stands first because it needs a bound medium: if it throws, none of the elements below
  // has been written.
  writeInternalMediumElement(stream, depth, internal_medium, options, name);
  writeBoolElement(stream, depth + 1, "transparent", transparent);
  // Takes the material's own depth, where the plain element writers around it take depth + 1;
  // mixing the two up would shift the indentation.
  writeWavelengthDependentParamElement(stream, depth, "absorption_layer_transmittance", absorption_layer_transmittance);
  writeSurfaceParamElements(stream, depth, bump, displacement, base_emission, emission, normal_map);
  writeIntElement(stream, depth + 1, "layer", layer);
  writeTableElement(stream, depth + 1, "tabulated_external_reflection_coefficient",
                    tabulated_external_reflection_coefficient);
  writeTableElement(stream, depth + 1, "tabulated_internal_reflection_coefficient",
                    tabulated_internal_reflection_coefficient);
  writeTableElement(stream, depth + 1, "tabulated_transmission_coefficient", tabulated_transmission_coefficient);
  // Written only when set, so an empty string leaves no trace in the document.
  if (!private_data.empty()) writeStringElement(stream, depth + 1, "private_data", private_data);
}

}  // namespace Zorvan
