// Base of a material plug-in's data.
#pragma once

#include "platform/host/NodeData.h"
#include "platform/host/ShaderData.h"

class BaseMaterial;

class MaterialData : public NodeData {
 public:
  virtual LONG GetRenderInfo(BaseMaterial* /*mat*/) { return 0; }
  virtual LONG InitRender(BaseMaterial* /*mat*/, const InitRenderStruct& /*irs*/) { return INITRENDER_OK; }
  virtual void FreeRender(BaseMaterial* /*mat*/) {}
  // Shades one surface sample of the host's renderer.
  virtual void CalcSurface(BaseMaterial* /*mat*/, VolumeData* /*vd*/) {}
};
