// Host side: samples a channel shader over the uv square as the host's renderer does, for the texture bake.
// A plug-in shader answers through its InitRender, Output and FreeRender; a bitmap shader gives its image's
// nearest pixel (black when the image cannot be found or loaded); any other host shader gives white.
#pragma once

#include "platform/host/Vector.h"

class BaseBitmap;
class BaseDocument;
class BaseShader;
class ShaderData;

class ShaderSampler {
 public:
  // The shader may be null (every sample is then white).
  ShaderSampler(BaseShader* shader, BaseDocument* doc);
  ~ShaderSampler();
  ShaderSampler(const ShaderSampler&) = delete;
  ShaderSampler& operator=(const ShaderSampler&) = delete;

  // The shader's colour at (u, v), u and v from 0 to 1, v downwards.
  Vector sample(Real u, Real v);

 private:
  BaseShader* shader_;
  ShaderData* plugin_ = nullptr;
  BaseBitmap* image_ = nullptr;
};
