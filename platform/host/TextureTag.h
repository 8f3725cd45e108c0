// The host's texture tag: puts a material on the object that carries it, projected through the tag's
// projection matrix (placed relative to that object; its axis lengths give the texture's size).
#pragma once

#include "platform/host/BaseTag.h"
#include "platform/host/Matrix.h"

class BaseMaterial;

class TextureTag : public BaseTag {
 public:
  static TextureTag* Alloc();

  // The linked material while it exists.
  BaseMaterial* GetMaterial() const;
  void SetMaterial(BaseMaterial* mat);

  // The projection matrix (identity for a new tag).
  Matrix GetMl() const { return ml_; }
  void SetMl(const Matrix& m) { ml_ = m; }

 protected:
  TextureTag();
  ~TextureTag() override = default;
  C4DAtom* cloneAtom(LONG flags) const override;
  void hostRestoreState(const BaseList2D& snapshot) override;

 private:
  Matrix ml_;
};
