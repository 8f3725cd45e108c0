/*
 * Binds, walks and writes a material that lies on one other material node. The binding pass in
 * doVisit turns the stored substrate uid into a node, and the later passes and queries go through
 * that node. Each method that follows the substrate first takes a CompositeRecursionGuard for its
 * own operation, so a loop of references ends in an exception. Binding has to come before writing
 * by name, because only a bound substrate has a name to write.
 */
#include "sdk/material/CoatingMaterial.h"

#include <string>

#include "sdk/material/CompositeRecursionGuard.h"
#include "sdk/material/CompositeReferences.h"
#include "sdk/scene/NodeVisitor.h"
#include "sdk/scene/XMLElementWriters.h"

namespace Zorvan {

CoatingMaterial::CoatingMaterial() : roughness(new ConstantWavelengthIndependentParam(static_cast<double>(0.3f))) {}

void CoatingMaterial::doVisit(NodeVisitor& visitor, SceneNode* owner) {
  // Taken first, so that a material reached again is refused before anything is bound or offset.
  CompositeRecursionGuard guard(*this, CompositeRecursionGuard::VISIT);
  if (visitor.kind == VISIT_BIND_UIDS && !substrate.isBound()) {
    const uint32_t ownerUID = owner ? owner->getUID() : SceneNode::NO_UID;
    const std::string notFoundText =
        "CoatingMaterial (id " + toString(ownerUID).toStdString() + "): Failed to find substrate material for UID ";
    // The text is built in a local string, so the pointer is valid only inside this block.
    bindMaterialReference(substrate, owner, notFoundText.c_str());
  } else if (visitor.kind == VISIT_OFFSET_UIDS) {
    substrate.offsetStoredUID(visitor.uidOffset);
  }

  visitParam(absorption, visitor, owner);
  visitParam(thickness, visitor, owner);
  visitParam(roughness, visitor, owner);
  visitParam(bump, visitor, owner);
  visitParam(displacement, visitor, owner);
  visitParam(base_emission, visitor, owner);
  visitParam(emission, visitor, owner);
  visitParam(normal_map, visitor, owner);
  visitParam(fresnel_scale, visitor, owner);

  // Comes after the binding above, so a substrate bound in this call gets the same pass at once.
  // The uid offset stops here because it concerns only the uid stored in this material.
  if (visitor.kind != VISIT_OFFSET_UIDS) passOnTo(substrate.node.get(), visitor);
}

bool CoatingMaterial::referencesNode(const SceneNode* node) const {
  CompositeRecursionGuard guard(*this, CompositeRecursionGuard::REFERENCES_NODE);
  return substrate.references(node);
}

Vector<uint32_t> CoatingMaterial::getDependencyUIDs() const {
  CompositeRecursionGuard guard(*this, CompositeRecursionGuard::DEPENDENCY_UIDS);
  Vector<uint32_t> uids;
  // Nested uids go in front: a bound substrate with uid 7 that reports 4 gives 4, 7.
  substrate.appendNodeDependencyUIDs(uids);
  uids.push_back(substrate.getUID());
  return uids;
}

void CoatingMaterial::doWriteXML(OStream& stream, unsigned depth, const WriteOptions& options) const {
  writeWavelengthDependentParamElement(stream, depth, "absorption", absorption);
  writeWavelengthIndependentParamElement(stream, depth, "thickness", thickness);
  writeWavelengthIndependentParamElement(stream, depth, "roughness", roughness);
  writeSurfaceParamElements(stream, depth, bump, displacement, base_emission, emission, normal_map);
  writeLayerElement(stream, depth + 1, "layer", layer);
  writeWavelengthIndependentParamElement(stream, depth, "fresnel_scale", fresnel_scale);
  writeDoubleElement(stream, depth + 1, "ior", ior);
  writeBoolElement(stream, depth + 1, "interference", interference);
  // By uid the element is written even while unbound; by name an unbound substrate leaves no
  // element.
  if (options.referencesByUID)
    writeUIntElement(stream, depth + 1, "substrate_material_uid", substrate.getUID());
  else if (substrate.isBound())
    writeStringElement(stream, depth + 1, "substrate_material_name", substrate.node->getName());
}

}  // namespace Zorvan
