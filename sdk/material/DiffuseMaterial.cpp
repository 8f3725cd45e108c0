/*
 * Walks the parameters of the diffuse surface for a visitor and writes them as XML. It refers to
 * no other material node, so it needs no recursion guard and has no uid of its own to bind or
 * offset.
 */
#include "sdk/material/DiffuseMaterial.h"

#include "sdk/scene/XMLElementWriters.h"

namespace Zorvan {

void DiffuseMaterial::doVisit(NodeVisitor& visitor, SceneNode* owner) {
  visitParam(albedo, visitor, owner);
  visitParam(base_emission, visitor, owner);
  visitParam(emission, visitor, owner);
  visitParam(normal_map, visitor, owner);
}

void DiffuseMaterial::doWriteXML(OStream& stream, unsigned depth, const WriteOptions&) const {
  writeWavelengthDependentParamElement(stream, depth, "albedo", albedo);
  writeSurfaceParamElements(stream, depth, bump, displacement, base_emission, emission, normal_map);
  writeBoolElement(stream, depth + 1, "random_triangle_colours", random_triangle_colours);
  writeLayerElement(stream, depth + 1, "layer", layer);
}

}  // namespace Zorvan
