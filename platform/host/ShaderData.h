// Base of a shader plug-in's data: a channel shader sampled by the host's renderer.
#pragma once

#include "platform/host/NodeData.h"
#include "platform/host/Vector.h"

class BaseDocument;
class BaseShader;
struct VolumeData;

constexpr LONG INITRENDER_OK = 0;
// The shader or material cannot render; the host leaves it out.
constexpr LONG INITRENDER_FAILED = -1;

// What the host hands a shader before sampling.
struct InitRenderStruct {
  BaseDocument* doc = nullptr;
};

// One sample: texture coordinates (u, v, w), the normal, and the renderer's volume data when there is one.
struct ChannelData {
  Vector p;
  Vector n;
  VolumeData* vd = nullptr;
};

class ShaderData : public NodeData {
 public:
  virtual LONG GetRenderInfo(BaseShader* /*sh*/) { return 0; }
  virtual LONG InitRender(BaseShader* /*sh*/, const InitRenderStruct& /*irs*/) { return INITRENDER_OK; }
  virtual void FreeRender(BaseShader* /*sh*/) {}
  virtual Vector Output(BaseShader* /*sh*/, ChannelData* /*cd*/) { return Vector(1.0f); }
};
