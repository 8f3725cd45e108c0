// "ZSL Noise": plain or fractal noise over texture coordinates or object position, grey or blended between
// two colours.
#pragma once

#include "source/shader/ZslShaderBase.h"

class ZslNoiseShader : public ZslShaderBase {
 public:
  static NodeData* Alloc();

  Bool Init(GeListNode* node) override;
  Bool GetDEnabling(GeListNode* node, const DescID& id, const GeData& data, LONG flags,
                    const BaseContainer* itemDescription) override;
  LONG InitRender(PluginShader* sh, InitRenderStruct* irs) override;
  void FreeRender(PluginShader* sh) override;
  Vector Output(PluginShader* sh, ChannelData* cd) override;
  std::string getZslExpression(LONG vectorResult) override;

  // Copies the node's parameters into this object; false without a node.
  bool readNoiseParams(GeListNode* node);

 private:
  LONG kind_ = 0;
  LONG space_ = 0;
  LONG output_ = 0;
  Vector scale_;
  // Metres per host unit, for noise over object positions.
  Real unitScale_ = 0.0f;
  Real multiplier_ = 0.0f;
  Vector colour1_;
  Vector colour2_;
};

bool registerZslNoiseShader();
