// A host material: a node of the document's material list.
#pragma once

#include "platform/host/BaseList2D.h"

// The base type that every material is an instance of.
constexpr LONG Mbase = 5702;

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
