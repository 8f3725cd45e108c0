// The ZSL channel shader: hand-written ZSL code for one channel of the custom material, with up to three
// texture files. While its code is the placeholder "default", the first message it gets inside a custom
// material replaces it by a default function that fits the channel it is linked into.
#pragma once

#include "c4d.h"
#include "res/description/xtarvilzslshader.h"

class BaseList2D;

class ZslShader : public ShaderData {
 public:
  static NodeData* Alloc();

  Bool Init(GeListNode* node) override;
  Bool Message(GeListNode* node, LONG type, void* data) override;
  Bool GetDDescription(GeListNode* node, Description* description, LONG& flags) override;
  LONG GetRenderInfo(PluginShader* sh) override;
  LONG InitRender(PluginShader* sh, InitRenderStruct* irs) override;
  void FreeRender(PluginShader* sh) override;
  // The code runs only in the renderer; the host sees plain white.
  Vector Output(PluginShader* sh, ChannelData* cd) override;
};

bool registerZslShader();

// The element a link parameter of the node points to in the node's document, or none.
BaseList2D* getLinkedObject(GeListNode* node, LONG id);
