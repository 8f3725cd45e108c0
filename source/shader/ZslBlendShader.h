// "ZSL Blend": adds, subtracts or multiplies two ZSL node shaders (white, or the constant 1, in place of a
// missing one) and scales the result. Blends may link blends to any depth; a blend met again on its own
// path counts as missing there, so links that run in a circle end.
#pragma once

#include "source/shader/ZslShaderBase.h"

class ZslBlendShader : public ZslShaderBase {
 public:
  static NodeData* Alloc();

  Bool Init(GeListNode* node) override;
  Bool Message(GeListNode* node, LONG type, void* data) override;
  LONG InitRender(PluginShader* sh, InitRenderStruct* irs) override;
  void FreeRender(PluginShader* sh) override;
  Vector Output(PluginShader* sh, ChannelData* cd) override;
  std::string getZslExpression(LONG vectorResult) override;

  // Copies the node's parameters into this object and resolves the two sub-shaders (none unless they are
  // ZSL node shaders); false without a node.
  bool readBlendParams(GeListNode* node);

  ZslShaderBase* subShaderA() const { return subA_; }
  ZslShaderBase* subShaderB() const { return subB_; }

 private:
  LONG mode_ = 0;
  Real multiplier_ = 0.0f;
  // The sub-shaders' data; not owned, the sub-shaders are host nodes of their own.
  ZslShaderBase* subA_ = nullptr;
  ZslShaderBase* subB_ = nullptr;
};

bool registerZslBlendShader();
