// "ZSL Gradient": two colours blended along u, along v or radially from the centre of the texture space.
#pragma once

#include "source/shader/ZslShaderBase.h"

class ZslGradientShader : public ZslShaderBase {
 public:
  static NodeData* Alloc();

  Bool Init(GeListNode* node) override;
  LONG InitRender(PluginShader* sh, InitRenderStruct* irs) override;
  void FreeRender(PluginShader* sh) override;
  Vector Output(PluginShader* sh, ChannelData* cd) override;
  std::string getZslExpression(LONG vectorResult) override;

  // Copies the node's parameters into this object; false without a node.
  bool readGradientParams(GeListNode* node);

 private:
  LONG direction_ = 0;
  Real multiplier_ = 0.0f;
  Vector colour1_;
  Vector colour2_;
};

bool registerZslGradientShader();
