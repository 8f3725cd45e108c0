// A host material: a node of the document's material list.
#pragma once

#include "platform/host/BaseList2D.h"

class BaseMaterial;

// The base type that every material is an instance of.
constexpr LONG Mbase = 5702;

// The data of MSG_MARK_MATERIALS when the host replaces a material: links to the old one should lead to the new.
struct MarkMaterials {
  BaseMaterial* oldMaterial = nullptr;
  BaseMaterial* newMaterial = nullptr;
};

class BaseMaterial : public BaseList2D {
 public:
  // A new material of a host type (Mmaterial) or of a registered material plug-in.
  static BaseMaterial* Alloc(LONG type);
  static void Free(BaseMaterial*& mat);

  BaseMaterial* GetNext() const { return static_cast<BaseMaterial*>(GeListNode::GetNext()); }
  BaseMaterial* GetPred() const { return static_cast<BaseMaterial*>(GeListNode::GetPred()); }

  // Asks the host to rebuild the material's preview and its editor textures.
  void Update(Bool preview, Bool editorTextures);
  // Host side: how often Update was called.
  LONG HostUpdateCount() const { return updates_; }

 protected:
  explicit BaseMaterial(LONG type) : BaseList2D(type) {}
  ~BaseMaterial() override = default;
  C4DAtom* cloneAtom(LONG flags) const override;
  bool isOfBaseType(LONG type) const override { return type == Mbase; }

 private:
  LONG updates_ = 0;
};

// A material of a material plug-in, as the host hands it to the plug-in's data; the host makes every node of a kind it has no class of
// its own for as one.
class PluginMaterial : public BaseMaterial {
 private:
  friend class BaseMaterial;
  explicit PluginMaterial(LONG type) : BaseMaterial(type) {}
};
