// Common base of the ZSL node shaders (noise, blend, gradient, normal): host shaders that preview their
// content in the host and state their current settings as one ZSL expression for the renderer.
#pragma once

#include <string>

#include "c4d.h"

class ZslShaderBase : public ShaderData {
 public:
  LONG GetRenderInfo(PluginShader* sh) override;

  // The settings as one ZSL expression (UTF-8): a vec3 for vectorResult 1, a real for 0. Reads the node's
  // parameters into this object on the way; without a node, a fallback constant.
  virtual std::string getZslExpression(LONG vectorResult) = 0;
};

// Whether the shader is one of the four ZSL node shaders (false for none).
bool isZslNodeShader(const BaseShader* shader);

// A number of a ZSL expression: five digits after the point, no exponent ("0.80000", "-0.50000").
std::string zslNumber(Real value);
// A colour as "vec3(r, g, b)".
std::string colourToZslVec3(const Vector& colour);
