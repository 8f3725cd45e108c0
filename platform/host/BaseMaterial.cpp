/*
 * Allocates, frees and clones materials as PluginMaterial nodes, discarding a new one whose
 * plug-in data cannot be set up, and counts update requests.
 */
#include "platform/host/BaseMaterial.h"

#include "platform/host/PluginRecord.h"

BaseMaterial* BaseMaterial::Alloc(LONG type) {
  auto* mat = new PluginMaterial(type);
  if (!mat->attachPluginData(LONG(PluginKind::Material))) {
    GeListNode::Destroy(mat);
    return nullptr;
  }
  return mat;
}

void BaseMaterial::Free(BaseMaterial*& mat) {
  GeListNode::Destroy(mat);
  mat = nullptr;
}

C4DAtom* BaseMaterial::cloneAtom(LONG flags) const {
  auto* mat = new PluginMaterial(GetType());
  // Also creates the plug-in data, so attachPluginData is not called.
  copyBaseTo(mat, flags);
  return mat;
}

void BaseMaterial::Update(Bool /*preview*/, Bool /*editorTextures*/) { ++updates_; }
