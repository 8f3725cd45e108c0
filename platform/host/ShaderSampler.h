// Host side: samples a channel shader over the uv square as the host's renderer does, for the texture bake,
// through the shader's InitRender, Sample and FreeRender; a shader that cannot be prepared samples white.
#pragma once

#include "platform/host/Vector.h"

class BaseDocument;
class BaseShader;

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
  bool ready_ = false;
};
