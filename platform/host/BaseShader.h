// A host channel shader: lies in the shader list of the node that uses it; shaders may hold sub-shaders.
#pragma once

#include "platform/host/BaseList2D.h"

// The base type that every shader is an instance of.
constexpr LONG Xbase = 5707;

class BaseShader : public BaseList2D {
 public:
  // A new shader of a host type (Xbitmap) or of a registered shader plug-in.
  static BaseShader* Alloc(LONG type);
  static void Free(BaseShader*& shader);

  BaseShader* GetNext() const { return static_cast<BaseShader*>(GeListNode::GetNext()); }
  BaseShader* GetPred() const { return static_cast<BaseShader*>(GeListNode::GetPred()); }
  BaseShader* GetDown() const { return static_cast<BaseShader*>(GeListNode::GetDown()); }

 protected:
  explicit BaseShader(LONG type) : BaseList2D(type) {}
  ~BaseShader() override = default;
  C4DAtom* cloneAtom(LONG flags) const override;
  bool isOfBaseType(LONG type) const override { return type == Xbase; }
};
