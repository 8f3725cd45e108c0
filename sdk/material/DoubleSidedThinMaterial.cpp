/*
 * Binds, walks and writes a thin sheet that refers to two other material nodes, one for each side.
 * In doVisit the uid offset touches only the stored uids, while any other pass goes on to the side
 * nodes, after binding them if it is the binding pass. Front comes before back throughout, in
 * binding, visiting, dependency lists and XML. Recursion guards stop a side that leads back to
 * this material.
 */
#include "sdk/material/DoubleSidedThinMaterial.h"

#include "sdk/material/CompositeRecursionGuard.h"
#include "sdk/material/CompositeReferences.h"
#include "sdk/scene/NodeVisitor.h"
#include "sdk/scene/XMLElementWriters.h"

namespace Zorvan {

namespace {

const char* const notFoundText = "DoubleSidedThinMaterial: Failed to find material for UID ";

}  // namespace

void DoubleSidedThinMaterial::doVisit(NodeVisitor& visitor, SceneNode* owner) {
  CompositeRecursionGuard guard(*this, CompositeRecursionGuard::VISIT);
  if (visitor.kind == VISIT_OFFSET_UIDS) {
    front.offsetStoredUID(visitor.uidOffset);
    back.offsetStoredUID(visitor.uidOffset);
  } else {
    if (visitor.kind == VISIT_BIND_UIDS) {
      // If binding the back throws, the front stays bound, and a repeated pass returns early for
      // it.
      bindMaterialReference(front, owner, notFoundText);
      bindMaterialReference(back, owner, notFoundText);
    }
    // One node used for both sides gets the pass twice. The guards accept that, since the first
    // visit has ended before the second begins.
    passOnTo(front.node.get(), visitor);
    passOnTo(back.node.get(), visitor);
  }
  visitParam(base_emission, visitor, owner);
  visitParam(emission, visitor, owner);
  visitParam(normal_map, visitor, owner);
}

bool DoubleSidedThinMaterial::referencesNode(const SceneNode* node) const {
  CompositeRecursionGuard guard(*this, CompositeRecursionGuard::REFERENCES_NODE);
  return front.references(node) || back.references(node);
}

Vector<uint32_t> DoubleSidedThinMaterial::getDependencyUIDs() const {
  CompositeRecursionGuard guard(*this, CompositeRecursionGuard::DEPENDENCY_UIDS);
  Vector<uint32_t> uids;
  // Front 5 depending on 2 and back 6 depending on 3 give 2, 3, 5, 6. Duplicates are not removed
  // here: the same node on both sides puts its uid at the end twice.
  front.appendNodeDependencyUIDs(uids);
  back.appendNodeDependencyUIDs(uids);
  uids.push_back(front.getUID());
  uids.push_back(back.getUID());
  return uids;
}

void DoubleSidedThinMaterial::doWriteXML(OStream& stream, unsigned depth, const WriteOptions& options) const {
  writeSurfaceParamElements(stream, depth, bump, displacement, base_emission, emission, normal_map);
  writeLayerElement(stream, depth + 1, "layer", layer);
  if (options.referencesByUID) {
    writeUIntElement(stream, depth + 1, "front_material_uid", front.getUID());
    writeUIntElement(stream, depth + 1, "back_material_uid", back.getUID());
  } else {
    // Each side is tested by itself, so a sheet with only one bound side still writes that name.
    if (front.isBound()) writeStringElement(stream, depth + 1, "front_material_name", front.node->getName());
    if (back.isBound()) writeStringElement(stream, depth + 1, "back_material_name", back.node->getName());
  }
  writeWavelengthIndependentParamElement(stream, depth, "r_f", r_f);
  writeWavelengthDependentParamElement(stream, depth, "transmittance", transmittance);
  writeWavelengthIndependentParamElement(stream, depth, "front_roughness", front_roughness);
  writeWavelengthIndependentParamElement(stream, depth, "back_roughness", back_roughness);
  writeWavelengthIndependentParamElement(stream, depth, "front_fresnel_scale", front_fresnel_scale);
  writeWavelengthIndependentParamElement(stream, depth, "back_fresnel_scale", back_fresnel_scale);
  writeDoubleElement(stream, depth + 1, "ior", ior);
}

}  // namespace Zorvan
