// Base of a shader plug-in's data: a channel shader sampled by the host's renderer.
#pragma once

#include "platform/host/BaseTime.h"
#include "platform/host/Filename.h"
#include "platform/host/NodeData.h"
#include "platform/host/Vector.h"

class BaseDocument;
class BaseShader;
class PluginShader;
struct VolumeData;

constexpr LONG LOAD_OK = 0;
// The shader or material cannot render; the host leaves it out.
constexpr LONG LOAD_UNKNOWN = -1;

// What the host hands a shader or material before sampling: the document with its folder, frame rate and
// current time.
struct InitRenderStruct {
  BaseDocument* doc = nullptr;
  Filename docPath;
  LONG fps = 30;
  BaseTime time;
};

// One sample: texture coordinates (u, v, w), the normal, the size of the sampled area in uvw, the time, whether
// the sample is for a texture, the renderer's volume data when there is one, and the blur offset and scale.
struct ChannelData {
  Vector p;
  Vector n;
  Vector d;
  Real t = 0.0f;
  LONG texFlag = 0;
  VolumeData* vd = nullptr;
  Real off = 0.0f;
  Real scale = 0.0f;
};

class ShaderData : public NodeData {
 public:
  virtual LONG GetRenderInfo(PluginShader* /*sh*/) { return 0; }
  virtual LONG InitRender(PluginShader* /*sh*/, InitRenderStruct* /*irs*/) { return LOAD_OK; }
  virtual void FreeRender(PluginShader* /*sh*/) {}
  virtual Vector Output(PluginShader* /*sh*/, ChannelData* /*cd*/) { return Vector(1.0f); }
};
