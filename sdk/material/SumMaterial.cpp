/*
 * Implements a material that adds up others by passing queries and visits on to its summand nodes
 * and combining the answers. The binding pass fills gaps in the node list from the uid list, and
 * the other methods then work on that node list. Each method that walks into the summands first
 * opens a CompositeRecursionGuard with an operation code of its own, since summands may be
 * composites themselves.
 */
#include "sdk/material/SumMaterial.h"

#include "sdk/material/CompositeRecursionGuard.h"
#include "sdk/material/CompositeReferences.h"
#include "sdk/material/MaterialNodeReference.h"
#include "sdk/scene/NodeVisitor.h"
#include "sdk/scene/XMLElementWriters.h"
#include "sdk/scene/ZorvanException.h"

namespace Zorvan {

namespace {

const char* const noUIDText = "Material was NULL and no mat_uid with same index.";

}  // namespace

uint32_t SumMaterial::getMaxLayerIndex() const {
  CompositeRecursionGuard guard(*this, CompositeRecursionGuard::MAX_LAYER_INDEX);
  uint32_t highest = 0;
  // Summands with highest layers 0, 3 and 1 give 3; an empty list keeps the starting 0.
  for (const Reference<SceneNode>& node : material_nodes) {
    const uint32_t layer = boundMaxLayerIndex(node.get());
    if (layer > highest) highest = layer;
  }
  return highest;
}

void SumMaterial::doVisit(NodeVisitor& visitor, SceneNode* owner) {
  CompositeRecursionGuard guard(*this, CompositeRecursionGuard::VISIT);
  if (visitor.kind == VISIT_OFFSET_UIDS) {
    for (uint32_t& uid : material_uids) uid = offsetUID(uid, visitor.uidOffset);
    // The pass ends here: the stored uids have shifted, and the summand nodes are not entered from
    // this material.
    return;
  }
  if (visitor.kind == VISIT_BIND_UIDS) {
    for (uint64_t i = 0; i < material_nodes.size(); ++i) {
      // Entries that already have a node are kept, so a repeated pass looks up only what is still
      // open. With nodes {A, null} and uids {4, 7} only uid 7 is looked up. The uid list may be
      // shorter than the node list as long as the entries beyond its end are bound.
      if (material_nodes[i]) continue;
      if (i >= material_uids.size()) throw ZorvanException(String(noUIDText));
      MaterialNodeReference reference;
      reference.uid = material_uids[i];
      bindMaterialReference(reference, owner, "Failed to find material for UID ");
      material_nodes[i] = reference.node;
    }
  }
  // The binding pass falls through to this loop, so nodes bound just above receive it as well.
  for (uint64_t i = 0; i < material_nodes.size(); ++i) {
    // Keep the summand alive while its node works, whatever the pass does to the list.
    const Reference<SceneNode> node = material_nodes[i];
    passOnTo(node.get(), visitor);
  }
}

bool SumMaterial::referencesNode(const SceneNode* node) const {
  CompositeRecursionGuard guard(*this, CompositeRecursionGuard::REFERENCES_NODE);
  for (const Reference<SceneNode>& summand : material_nodes) {
    if (!summand) continue;
    // The summand itself is compared first; only on a mismatch is its subtree searched.
    if (summand.get() == node || summand->subtreeReferencesNode(node)) return true;
  }
  return false;
}

Vector<uint32_t> SumMaterial::getDependencyUIDs() const {
  CompositeRecursionGuard guard(*this, CompositeRecursionGuard::DEPENDENCY_UIDS);
  Vector<uint32_t> uids;
  for (const Reference<SceneNode>& summand : material_nodes) {
    if (!summand) continue;
    const Vector<uint32_t> summandUIDs = summand->getDependencyUIDs();
    for (const uint32_t uid : summandUIDs) uids.push_back(uid);
  }
  // A second loop keeps all dependencies ahead of the summands themselves. If summands 8 and 9
  // both depend on 5, the result is 5, 5, 8, 9: duplicates stay in.
  for (const Reference<SceneNode>& summand : material_nodes)
    if (summand) uids.push_back(summand->getUID());
  return uids;
}

bool SumMaterial::hasDisplacement() const {
  CompositeRecursionGuard guard(*this, CompositeRecursionGuard::HAS_DISPLACEMENT);
  for (const Reference<SceneNode>& summand : material_nodes)
    if (boundHasDisplacement(summand.get())) return true;
  return false;
}

void SumMaterial::doWriteXML(OStream& stream, unsigned depth, const WriteOptions& options) const {
  // Equal lengths are what allows the loop below to index the weights with the node's position.
  if (material_nodes.size() != weights.size()) throw ZorvanException(String("num materials != num weights."));
  // A summand without node and without uid has nothing to refer to; refuse it before any line is written
  // rather than leaving half an element behind.
  for (uint64_t i = 0; i < material_nodes.size(); ++i)
    if (!material_nodes[i] && i >= material_uids.size()) throw ZorvanException(String(noUIDText));

  for (uint64_t i = 0; i < material_nodes.size(); ++i) {
    writeOpenTag(stream, depth + 1, "mat");
    const Reference<SceneNode>& node = material_nodes[i];
    // The stored uid serves only while there is no node, and then whatever the options ask for, as
    // no name is known. A bound summand is written with its node's current uid or name instead.
    if (!node)
      writeUIntElement(stream, depth + 2, "mat_uid", material_uids[i]);
    else if (options.referencesByUID)
      writeUIntElement(stream, depth + 2, "mat_uid", node->getUID());
    else
      writeStringElement(stream, depth + 2, "mat_name", node->getName());

    if (!weights[i]) throw ZorvanException(String("Weight was null."));
    writeOpenTag(stream, depth + 1, "weight");
    weights[i]->writeXML(stream, depth + 2);
    writeCloseTag(stream, depth + 1, "weight");
    writeCloseTag(stream, depth + 1, "mat");
  }
}

}  // namespace Zorvan
