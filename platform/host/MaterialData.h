// Base of a material plug-in's data.
#pragma once

#include "platform/host/NodeData.h"
#include "platform/host/ShaderData.h"

class BaseBitmap;
class BaseDocument;
class BaseMaterial;
class PluginMaterial;
class BaseThread;

class MaterialData : public NodeData {
 public:
  virtual LONG GetRenderInfo(PluginMaterial* /*mat*/) { return 0; }
  virtual LONG InitRender(PluginMaterial* /*mat*/, InitRenderStruct* /*irs*/) { return LOAD_OK; }
  virtual void FreeRender(PluginMaterial* /*mat*/) {}
  // Shades one surface sample of the host's renderer.
  virtual void CalcSurface(PluginMaterial* /*mat*/, VolumeData* /*vd*/) {}
  // Sets the transparency of one surface sample.
  virtual void CalcTransparency(PluginMaterial* /*mat*/, VolumeData* /*vd*/) {}
  // Fills the bitmap that the host shows for the material in its editor views (the bitmap comes with the size
  // the host wants). FALSE leaves the host's own image.
  virtual Bool EditorImage(PluginMaterial* /*mat*/, BaseDocument* /*doc*/, BaseThread* /*thread*/,
                           BaseBitmap* /*bitmap*/) {
    return FALSE;
  }
};
