// A scalar material channel (exponent, sigma, roughness, thickness, weights, ...): a constant number, ZSL shader
// code, or one of the material's textures.
#pragma once

#include <cstdint>

#include "sdk/material/ShaderInfo.h"
#include "utils/streams/OStream.h"
#include "utils/refcounting/RefCounted.h"
#include "utils/refcounting/Reference.h"

namespace Zorvan {

class NodeVisitor;
class SceneNode;

enum WavelengthIndependentParamType : int32_t {
  WAVELENGTH_INDEPENDENT_PARAM_TYPE_CONSTANT = 0,
  WAVELENGTH_INDEPENDENT_PARAM_TYPE_SHADER = 1,
  WAVELENGTH_INDEPENDENT_PARAM_TYPE_TEXTURE = 2,
};

// The renderer library expects clone before visit in this family alone.
class WavelengthIndependentParam : public RefCounted {
 public:
  ~WavelengthIndependentParam() override = default;
  // The form's element at depth.
  virtual void writeXML(OStream& stream, unsigned depth) const;
  virtual int32_t getType() const = 0;
  virtual Reference<WavelengthIndependentParam> clone() const = 0;
  // Reaches the shader code's include paths; constants and textures have nothing to visit.
  virtual void visit(NodeVisitor& visitor, SceneNode* owner) = 0;

 protected:
  WavelengthIndependentParam() = default;
};

// Written as a single "constant" line one level below depth (readers also accept the three-line form of the
// displacement constant).
class ConstantWavelengthIndependentParam : public WavelengthIndependentParam {
 public:
  explicit ConstantWavelengthIndependentParam(double value) : value(value) {}

  void writeXML(OStream& stream, unsigned depth) const override;
  int32_t getType() const override { return WAVELENGTH_INDEPENDENT_PARAM_TYPE_CONSTANT; }
  Reference<WavelengthIndependentParam> clone() const override;
  void visit(NodeVisitor&, SceneNode*) override {}

  double value;
};

class ShaderWavelengthIndependentParam : public WavelengthIndependentParam {
 public:
  explicit ShaderWavelengthIndependentParam(const Reference<ShaderInfo>& shader_info) : shader_info(shader_info) {}

  void writeXML(OStream& stream, unsigned depth) const override;
  int32_t getType() const override { return WAVELENGTH_INDEPENDENT_PARAM_TYPE_SHADER; }
  Reference<WavelengthIndependentParam> clone() const override;
  void visit(NodeVisitor& visitor, SceneNode* owner) override;

  Reference<ShaderInfo> shader_info;
};

class TextureWavelengthIndependentParam : public WavelengthIndependentParam {
 public:
  explicit TextureWavelengthIndependentParam(int32_t texture_index) : texture_index(texture_index) {}

  void writeXML(OStream& stream, unsigned depth) const override;
  int32_t getType() const override { return WAVELENGTH_INDEPENDENT_PARAM_TYPE_TEXTURE; }
  Reference<WavelengthIndependentParam> clone() const override;
  void visit(NodeVisitor&, SceneNode*) override {}

  int32_t texture_index;
};

// The channel element named name one level below depth, enclosing the parameter's element; nothing at all for a
// null parameter.
void writeWavelengthIndependentParamElement(OStream& stream, unsigned depth, const char* name,
                                            const Reference<WavelengthIndependentParam>& param);

}  // namespace Zorvan
