// "ZSL Normal": a facing-ratio shader, colour 1 where the surface is seen edge-on, colour 2 where it faces
// the viewer.
#pragma once

#include "source/shader/ZslShaderBase.h"

class ZslNormalShader : public ZslShaderBase {
 public:
  static NodeData* Alloc();

  Bool Init(GeListNode* node) override;
  LONG InitRender(PluginShader* sh, InitRenderStruct* irs) override;
  void FreeRender(PluginShader* sh) override;
  Vector Output(PluginShader* sh, ChannelData* cd) override;
  std::string getZslExpression(LONG vectorResult) override;

 private:
  // Copies the two colours of the node (white where missing); false without a node.
  bool readColours(GeListNode* node);

  Vector colour1_;
  Vector colour2_;
};

bool registerZslNormalShader();
