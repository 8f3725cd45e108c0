/*
 * Wraps one held material as a scene node: the name, the layer index, the body of the XML element
 * and the visits are all passed on to that material. Scatter nodes are attached in two steps.
 * scatter_uids is the stored form, and the bind pass looks each uid up through the root and fills
 * scatter_nodes with plain pointers. writeXML() lists scatter_nodes and not scatter_uids, so the
 * bind pass must come first for the attachments to appear in the document.
 */
#include "sdk/scene/SceneNodeMaterial.h"

#include <cstdio>

#include "sdk/material/BlendMaterial.h"
#include "sdk/material/CoatingMaterial.h"
#include "sdk/material/DiffuseMaterial.h"
#include "sdk/material/DiffuseTransmitter.h"
#include "sdk/material/DoubleSidedThinMaterial.h"
#include "sdk/material/GlossyTransparent.h"
#include "sdk/material/SpecularMaterial.h"
#include "sdk/material/SumMaterial.h"
#include "sdk/scene/NodeVisitor.h"
#include "sdk/scene/SceneNodeRoot.h"
#include "sdk/scene/SceneNodeScatter.h"
#include "sdk/scene/WriteOptions.h"
#include "sdk/scene/XMLElementWriters.h"
#include "sdk/scene/ZorvanException.h"

namespace Zorvan {

namespace {

// Replaces a set reference by the map's node of the same uid when that node has the required type.
void remapNode(Reference<SceneNode>& node, const SceneNode::UIDNodeMap& map, int32_t requiredType) {
  // An unset reference has no uid to look up and stays unset.
  if (!node) return;
  const Reference<SceneNode>* replacement = map.find(node->getUID());
  // The type test keeps a medium out of a material slot and a material out of a medium slot. A uid
  // that the map lacks, or maps to null, leaves the old node in place.
  if (replacement && replacement->nonNull() && (*replacement)->getType() == requiredType) node = *replacement;
}

}  // namespace

// The name goes straight to the material because getName() reads it from there.
SceneNodeMaterial::SceneNodeMaterial() : material(new DiffuseMaterial()) { material->name = String("Material"); }

SceneNodeMaterial::~SceneNodeMaterial() = default;

void SceneNodeMaterial::setName(const String& name) {
  // A caller may pass back the very string that getName() returned, and assigning it to itself is
  // skipped.
  if (!material || &name == &material->name) return;
  material->name = name;
}

const String& SceneNodeMaterial::getName() const { return material ? material->name : SceneNode::getName(); }

Reference<SceneNode> SceneNodeMaterial::clone() const {
  Reference<SceneNodeMaterial> copy(new SceneNodeMaterial());
  // The copy keeps the diffuse material its constructor made and starts without scatter uids.
  copyBaseFieldsTo(*copy);
  return Reference<SceneNode>(copy);
}

void SceneNodeMaterial::remapReferences(const UIDNodeMap& map) {
  // The casts are tried in turn and the first match ends the chain. The first four kinds refer to
  // material nodes, the last three to a medium node. A material of another kind is left alone, and
  // so is a null one, since dynamic_cast turns null into null.
  Material* held = material.get();
  if (auto* blend = dynamic_cast<BlendMaterial*>(held)) {
    remapNode(blend->a.node, map, NODE_TYPE_MATERIAL);
    remapNode(blend->b.node, map, NODE_TYPE_MATERIAL);
  } else if (auto* sum = dynamic_cast<SumMaterial*>(held)) {
    for (Reference<SceneNode>& node : sum->material_nodes) remapNode(node, map, NODE_TYPE_MATERIAL);
  } else if (auto* coating = dynamic_cast<CoatingMaterial*>(held)) {
    remapNode(coating->substrate.node, map, NODE_TYPE_MATERIAL);
  } else if (auto* thin = dynamic_cast<DoubleSidedThinMaterial*>(held)) {
    remapNode(thin->front.node, map, NODE_TYPE_MATERIAL);
    remapNode(thin->back.node, map, NODE_TYPE_MATERIAL);
  } else if (auto* transmitter = dynamic_cast<DiffuseTransmitter*>(held)) {
    remapNode(transmitter->internal_medium.node, map, NODE_TYPE_MEDIUM);
  } else if (auto* specular = dynamic_cast<SpecularMaterial*>(held)) {
    remapNode(specular->internal_medium.node, map, NODE_TYPE_MEDIUM);
  } else if (auto* glossy = dynamic_cast<GlossyTransparent*>(held)) {
    remapNode(glossy->internal_medium.node, map, NODE_TYPE_MEDIUM);
  }
}

void SceneNodeMaterial::writeXML(OStream& stream, unsigned depth, const WriteOptions& options) const {
  writeOpenTag(stream, depth, "material");
  if (options.referencesByUID) writeUIntElement(stream, depth + 1, "uid", getUID());
  writeStringElement(stream, depth + 1, "name", getName());
  material->writeXML(stream, depth, options);
  // Each scatter node gets a "scatter_uids" element of its own with a single uid inside, so two
  // attached nodes give two elements and not one list.
  for (const SceneNode* scatter : scatter_nodes) {
    writeOpenTag(stream, depth + 1, "scatter_uids");
    writeUIntElement(stream, depth + 2, "uid", scatter->getUID());
    writeCloseTag(stream, depth + 1, "scatter_uids");
  }
  writeCloseTag(stream, depth, "material");
}

void SceneNodeMaterial::doVisit(NodeVisitor& visitor) {
  if (visitor.kind == VISIT_OFFSET_UIDS) {
    setUID(offsetUID(getUID(), visitor.uidOffset));
    // The stored uids move by the same offset as the nodes they name; otherwise a later bind would
    // search for the old numbers.
    for (uint32_t& uid : scatter_uids) uid = offsetUID(uid, visitor.uidOffset);
  } else if (visitor.kind == VISIT_BIND_UIDS && !scatter_uids.empty()) {
    bindScatterNodes();
  }
  // Runs for every kind of pass, including those for which this node has no step of its own, and
  // after that step when there is one.
  material->visit(visitor, this);
}

void SceneNodeMaterial::bindScatterNodes() {
  // The list is rebuilt from the uids on every bind, so binding again (a second finalise, or a composite
  // material handing its bind pass on to this node) never lists a scatter node twice.
  scatter_nodes.clear();
  // The first uid that cannot be bound throws, which leaves scatter_nodes with just the entries
  // before it. The next bind starts again from an empty list.
  for (const uint32_t uid : scatter_uids) {
    SceneNodeRoot* root = findRoot();
    if (!root) throw ZorvanException(String("While binding scatter node: root node was NULL"));
    SceneNode* found = root->findNodeByUID(uid);
    if (!found) {
      throw ZorvanException(String("While processing node '") + getName() + String("', UID ") + toString(getUID()) +
                            String(":  Failed to find scatter node for UID ") + toString(uid));
    }
    auto* scatter = found->getType() == NODE_TYPE_SCATTER ? dynamic_cast<SceneNodeScatter*>(found) : nullptr;
    if (!scatter) throw ZorvanException(String("Referenced node did not have type SceneNodeScatter"));
    // The link back from the scatter node to this material; the scatter node keeps the uid of the
    // material bound last.
    scatter->extra_uid = getUID();
    scatter_nodes.push_back(scatter);
  }
}

uint32_t SceneNodeMaterial::getMaxLayerIndex() const { return material->getMaxLayerIndex(); }

bool SceneNodeMaterial::referencesNode(const SceneNode* node) const {
  return material && material->referencesNode(node);
}

Vector<uint32_t> SceneNodeMaterial::getDependencyUIDs() const {
  // The parts are simply appended, so a uid reached in two ways is listed twice.
  Vector<uint32_t> uids = scatter_uids;
  for (const SceneNode* scatter : scatter_nodes) {
    const Vector<uint32_t> scatterUIDs = scatter->getDependencyUIDs();
    for (const uint32_t uid : scatterUIDs) uids.push_back(uid);
  }
  if (material) {
    const Vector<uint32_t> materialUIDs = material->getDependencyUIDs();
    for (const uint32_t uid : materialUIDs) uids.push_back(uid);
  }
  return uids;
}

bool SceneNodeMaterial::doIsEqual(const SceneNode& other) const {
  if (!SceneNode::doIsEqual(other)) return false;
  std::puts("TODO: IMPLEMENT SceneNodeMaterial::doIsEqual()");
  return true;
}

const Material* SceneNodeMaterial::getHeldMaterial(const SceneNode* node) {
  // A null node is allowed here, as dynamic_cast hands null on and the result is then null too.
  const auto* materialNode = dynamic_cast<const SceneNodeMaterial*>(node);
  return materialNode ? materialNode->material.get() : nullptr;
}

}  // namespace Zorvan
