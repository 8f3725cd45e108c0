/*
 * Blends two materials, held as references a and b, by a displacement parameter that starts as a
 * constant 0.5. Queries and visits combine or forward to both sides, and each first creates a
 * recursion guard tagged with its own kind of walk. Writing needs no guard, because it puts out
 * only the UIDs or names of a and b and never descends into them.
 */
#include "sdk/material/BlendMaterial.h"

#include "sdk/material/CompositeRecursionGuard.h"
#include "sdk/material/CompositeReferences.h"
#include "sdk/scene/NodeVisitor.h"
#include "sdk/scene/XMLElementWriters.h"

namespace Zorvan {

namespace {

const char* const notFoundText = "BlendMaterial: Failed to find material for UID ";

}  // namespace

BlendMaterial::BlendMaterial() : blend(new ConstantDisplacementParam(0.5)) {}

uint32_t BlendMaterial::getMaxLayerIndex() const {
  CompositeRecursionGuard guard(*this, CompositeRecursionGuard::MAX_LAYER_INDEX);
  const uint32_t layerA = boundMaxLayerIndex(a);
  const uint32_t layerB = boundMaxLayerIndex(b);
  return layerA > layerB ? layerA : layerB;
}

void BlendMaterial::doVisit(NodeVisitor& visitor, SceneNode* owner) {
  CompositeRecursionGuard guard(*this, CompositeRecursionGuard::VISIT);
  // Shifting touches just the UIDs stored in this blend's two references and ends here, without
  // passing the visit to the bound nodes.
  if (visitor.kind == VISIT_OFFSET_UIDS) {
    a.offsetStoredUID(visitor.uidOffset);
    b.offsetStoredUID(visitor.uidOffset);
    return;
  }
  // Binding comes before the forwarding below, which reads the node pointers afresh and so hands
  // on whatever binding left in them.
  if (visitor.kind == VISIT_BIND_UIDS) {
    bindMaterialReference(a, owner, notFoundText);
    bindMaterialReference(b, owner, notFoundText);
  }
  passOnTo(a.node.get(), visitor);
  passOnTo(b.node.get(), visitor);
}

bool BlendMaterial::referencesNode(const SceneNode* node) const {
  CompositeRecursionGuard guard(*this, CompositeRecursionGuard::REFERENCES_NODE);
  return a.references(node) || b.references(node);
}

Vector<uint32_t> BlendMaterial::getDependencyUIDs() const {
  CompositeRecursionGuard guard(*this, CompositeRecursionGuard::DEPENDENCY_UIDS);
  Vector<uint32_t> uids;
  a.appendNodeDependencyUIDs(uids);
  b.appendNodeDependencyUIDs(uids);
  // The direct UIDs follow those gathered through the nodes and are added unconditionally, so a
  // and b sharing UID 7 puts 7 in twice.
  uids.push_back(a.getUID());
  uids.push_back(b.getUID());
  return uids;
}

bool BlendMaterial::hasDisplacement() const {
  CompositeRecursionGuard guard(*this, CompositeRecursionGuard::HAS_DISPLACEMENT);
  return boundHasDisplacement(a) || boundHasDisplacement(b);
}

void BlendMaterial::doWriteXML(OStream& stream, unsigned depth, const WriteOptions& options) const {
  if (options.referencesByUID) {
    // The UID comes from the bound node, not the stored reference; an unbound side writes nothing.
    if (a.isBound()) writeUIntElement(stream, depth + 1, "a_mat_uid", a.node->getUID());
    if (b.isBound()) writeUIntElement(stream, depth + 1, "b_mat_uid", b.node->getUID());
  } else {
    if (a.isBound()) writeStringElement(stream, depth + 1, "a_name", a.node->getName());
    if (b.isBound()) writeStringElement(stream, depth + 1, "b_name", b.node->getName());
  }
  writeDisplacementParamElement(stream, depth, "blend", blend);
  writeBoolElement(stream, depth + 1, "step_blend", step_blend);
}

}  // namespace Zorvan
