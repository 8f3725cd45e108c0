/*
 * Creates one custom material in the host document for each material node, in three passes over
 * the parsed nodes. The first collects warnings for uid references that resolve to nothing, the
 * second makes and names the materials, and the third fills them through the kind converters. The
 * passes share two maps: one from node to material, which sub-material links read, and one from
 * name to first material, which catches duplicates. Both must be complete before the first
 * conversion, because a blend or coating may refer to a node that stands later in the list.
 */
#include "source/import/MaterialImporter.h"

#include "c4d.h"
#include "sdk/material/BlendMaterial.h"
#include "sdk/material/CoatingMaterial.h"
#include "sdk/material/DoubleSidedThinMaterial.h"
#include "sdk/material/GlossyTransparent.h"
#include "sdk/material/Material.h"
#include "sdk/material/SpecularMaterial.h"
#include "sdk/scene/NodeType.h"
#include "sdk/scene/SceneNodeMaterial.h"
#include "source/HostStringConversion.h"
#include "source/PluginIds.h"
#include "source/shader/CustomZorvanMaterial.h"
#include "utils/text/StringUtils.h"

namespace {

String hostName(const Zorvan::SceneNode& node) { return toHostString(node.getName().toStdString()); }

String quotedName(const Zorvan::SceneNode& node) { return String("\"") + hostName(node) + String("\""); }

// Whether the kind becomes a custom material of its own kind; the others (exit portal, sum, sun and sky,
// plug-in) keep the custom material's initial settings.
bool hasConverter(int32_t type) {
  switch (type) {
    case Zorvan::MATERIAL_TYPE_EXIT_PORTAL:
    case Zorvan::MATERIAL_TYPE_SUM:
    case Zorvan::MATERIAL_TYPE_SUNSKY:
    case Zorvan::MATERIAL_TYPE_PLUGIN:
      return false;
    // Any type not listed above counts as convertible, so a kind added to the library registers
    // its name here and needs its own case in convertKind to be filled.
    default:
      return true;
  }
}

}  // namespace

// The node list is kept by reference and the uid map holds bare pointers into it, so the list must
// outlive the importer and stay unchanged.
MaterialImporter::MaterialImporter(BaseDocument* document, const Filename& materialFile, const ParsedNodes& nodes)
    : document_(document), materialFile_(materialFile), nodes_(nodes) {
  // The first node of each uid; a later node with the same uid is not reached by uid.
  for (uint64_t i = 0; i < nodes_.size(); ++i)
    if (const Zorvan::SceneNode* node = nodes_[i].get(); node && node->getUID() != Zorvan::SceneNode::NO_UID)
      byUid_.emplace(node->getUID(), node);
}

void MaterialImporter::importAll() {
  for (uint64_t i = 0; i < nodes_.size(); ++i)
    if (nodes_[i] && nodes_[i]->getType() == Zorvan::NODE_TYPE_MATERIAL) reportUnresolved(*nodes_[i]);
  // Every material is made before any is converted, so that a link finds the material it names wherever that
  // stands in the file, without converting it on the way: a long chain of links cannot nest the conversion.
  std::vector<std::pair<const Zorvan::Material*, BaseMaterial*>> made;
  for (uint64_t i = 0; i < nodes_.size(); ++i) {
    const Zorvan::SceneNode* node = nodes_[i].get();
    const Zorvan::Material* sdk = Zorvan::SceneNodeMaterial::getHeldMaterial(node);
    // The madeFor_ test skips a node that stands in the list twice, and makes a second call of
    // importAll create nothing new.
    if (!sdk || !node || node->getType() != Zorvan::NODE_TYPE_MATERIAL || madeFor_.count(node)) continue;
    if (BaseMaterial* material = makeMaterial(*node, *sdk)) made.emplace_back(sdk, material);
  }
  // Nodes dropped as duplicates never entered this list, so the first material of a name is not
  // overwritten by a later one.
  for (const auto& [sdk, material] : made) finishMaterial(*sdk, material);
}

// A bound node is returned without a type check; only the uid path compares types. Since the map
// keeps the first node of each uid, a material reference to uid 7 gives null when the first node
// with 7 is a medium, even if a material with 7 follows.
Zorvan::SceneNode* MaterialImporter::resolve(const Zorvan::MaterialNodeReference& reference, int32_t nodeType) const {
  if (reference.node) return reference.node.get();
  if (reference.uid == Zorvan::SceneNode::NO_UID) return nullptr;
  auto found = byUid_.find(reference.uid);
  if (found == byUid_.end() || found->second->getType() != nodeType) return nullptr;
  return const_cast<Zorvan::SceneNode*>(found->second);
}

void MaterialImporter::reportUnresolved(const Zorvan::SceneNode& node) {
  const Zorvan::Material* material = Zorvan::SceneNodeMaterial::getHeldMaterial(&node);
  if (!material) return;
  auto check = [&](const Zorvan::MaterialNodeReference& reference, int32_t nodeType, const char* what) {
    // Silent for a bound node and for a reference that was never set. A uid whose node has another
    // type is reported like a missing one.
    if (reference.node || reference.uid == Zorvan::SceneNode::NO_UID || resolve(reference, nodeType)) return;
    warn(String(what) + String(" uid ") + toHostString(StringUtils::uInt32ToString(reference.uid)) +
         String(" referenced in Material ") + quotedName(node) + String(" not found."));
  };
  switch (material->getType()) {
    case Zorvan::MATERIAL_TYPE_BLEND: {
      const auto& blend = static_cast<const Zorvan::BlendMaterial&>(*material);
      check(blend.a, Zorvan::NODE_TYPE_MATERIAL, "Material");
      check(blend.b, Zorvan::NODE_TYPE_MATERIAL, "Material");
      break;
    }
    case Zorvan::MATERIAL_TYPE_COATING:
      check(static_cast<const Zorvan::CoatingMaterial&>(*material).substrate, Zorvan::NODE_TYPE_MATERIAL, "Material");
      break;
    case Zorvan::MATERIAL_TYPE_DOUBLE_SIDED_THIN: {
      const auto& thin = static_cast<const Zorvan::DoubleSidedThinMaterial&>(*material);
      check(thin.front, Zorvan::NODE_TYPE_MATERIAL, "Material");
      check(thin.back, Zorvan::NODE_TYPE_MATERIAL, "Material");
      break;
    }
    case Zorvan::MATERIAL_TYPE_SPECULAR:
      check(static_cast<const Zorvan::SpecularMaterial&>(*material).internal_medium, Zorvan::NODE_TYPE_MEDIUM,
            "Medium");
      break;
    case Zorvan::MATERIAL_TYPE_GLOSSY_TRANSPARENT:
      check(static_cast<const Zorvan::GlossyTransparent&>(*material).internal_medium, Zorvan::NODE_TYPE_MEDIUM,
            "Medium");
      break;
    default:
      break;
  }
}

BaseMaterial* MaterialImporter::makeMaterial(const Zorvan::SceneNode& node, const Zorvan::Material& sdk) {
  BaseMaterial* material = BaseMaterial::Alloc(ID_CUSTOM_ZORVAN_MATERIAL);
  if (!material) return nullptr;
  document_->InsertMaterial(material, nullptr);
  material->SetName(hostName(node));
  // Only convertible kinds claim a name. Two diffuse nodes called "Red" give one material, whereas
  // two sun and sky nodes called "Red" give two, neither of which findImportedMaterial can return.
  if (hasConverter(sdk.getType())) {
    const auto [first, isNew] = importedByName_.emplace(toStdString(material->GetName()), material);
    if (!isNew) {
      BaseMaterial::Free(material);
      // The dropped node is mapped to the surviving material, so links to it still lead somewhere.
      madeFor_[&node] = first->second;
      warn(String("Material ") + quotedName(node) + String(" is defined more than once; only the first was imported."));
      return nullptr;
    }
  }
  madeFor_[&node] = material;
  created_.push_back(material);
  return material;
}

void MaterialImporter::finishMaterial(const Zorvan::Material& sdk, BaseMaterial* material) {
  BaseContainer* data = material->GetDataInstance();
  if (hasConverter(sdk.getType())) convertKind(sdk, data, material);
  // Runs after convertKind because the converter has just written the type that decides these
  // switches.
  if (auto* plugin = static_cast<CustomZorvanMaterial*>(material->GetNodeData()))
    setChannelSwitchesForMaterialType(plugin, data);
  material->Message(MSG_UPDATE);
}

BaseMaterial* MaterialImporter::findImportedMaterial(const String& name) const {
  const auto found = importedByName_.find(toStdString(name));
  return found != importedByName_.end() ? found->second : nullptr;
}

void MaterialImporter::linkSubMaterial(BaseContainer* data, LONG linkId,
                                       const Zorvan::MaterialNodeReference& reference) {
  // An unresolved reference leaves the link parameter untouched; reportUnresolved has already
  // warned about it.
  Zorvan::SceneNode* node = resolve(reference, Zorvan::NODE_TYPE_MATERIAL);
  if (!node) return;
  // Every material node of the file was made before the conversion began; a node that could not be made is
  // looked for by its name.
  auto made = madeFor_.find(node);
  BaseMaterial* linked = made != madeFor_.end() ? made->second : findImportedMaterial(hostName(*node));
  data->SetLink(linkId, linked);
}

void MaterialImporter::warn(const char* before, BaseMaterial* material, const char* after) {
  warn(String(before) + material->GetName() + String(after));
}
