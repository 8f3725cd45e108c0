// The host's texture tag: puts a material on the object that carries it.
#pragma once

#include "platform/host/BaseTag.h"

class BaseMaterial;

class TextureTag : public BaseTag {
 public:
  static TextureTag* Alloc();

  // The linked material while it exists.
  BaseMaterial* GetMaterial() const;
  void SetMaterial(BaseMaterial* mat);

 protected:
  TextureTag();
  ~TextureTag() override = default;
  C4DAtom* cloneAtom(LONG flags) const override;
};
