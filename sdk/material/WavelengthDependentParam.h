// A spectral material channel (albedo, emission, absorption, ...): a constant spectrum, ZSL shader code, or one
// of the material's textures.
#pragma once

#include <cstdint>

#include "sdk/material/ShaderInfo.h"
#include "sdk/material/Spectrum.h"
#include "utils/streams/OStream.h"
#include "utils/refcounting/RefCounted.h"
#include "utils/refcounting/Reference.h"

namespace Zorvan {

class NodeVisitor;
class SceneNode;

enum WavelengthDependentParamType : int32_t {
  WAVELENGTH_DEPENDENT_PARAM_TYPE_CONSTANT = 0,
  WAVELENGTH_DEPENDENT_PARAM_TYPE_SHADER = 1,
  WAVELENGTH_DEPENDENT_PARAM_TYPE_TEXTURE = 2,
};

class WavelengthDependentParam : public RefCounted {
 public:
  ~WavelengthDependentParam() override = default;
  // The form's element at depth.
  virtual void writeXML(OStream& stream, unsigned depth) const;
  virtual int32_t getType() const = 0;
  // Reaches the shader code's include paths; constants and textures have nothing to visit.
  virtual void visit(NodeVisitor& visitor, SceneNode* owner) = 0;
  virtual Reference<WavelengthDependentParam> clone() const = 0;

 protected:
  WavelengthDependentParam() = default;
};

// The spectrum may be null; the "constant" element is then empty.
class ConstantWavelengthDependentParam : public WavelengthDependentParam {
 public:
  explicit ConstantWavelengthDependentParam(const Reference<Spectrum>& spectrum) : spectrum(spectrum) {}

  void writeXML(OStream& stream, unsigned depth) const override;
  int32_t getType() const override { return WAVELENGTH_DEPENDENT_PARAM_TYPE_CONSTANT; }
  void visit(NodeVisitor&, SceneNode*) override {}
  Reference<WavelengthDependentParam> clone() const override;

  Reference<Spectrum> spectrum;
};

class ShaderWavelengthDependentParam : public WavelengthDependentParam {
 public:
  explicit ShaderWavelengthDependentParam(const Reference<ShaderInfo>& shader_info) : shader_info(shader_info) {}

  void writeXML(OStream& stream, unsigned depth) const override;
  int32_t getType() const override { return WAVELENGTH_DEPENDENT_PARAM_TYPE_SHADER; }
  void visit(NodeVisitor& visitor, SceneNode* owner) override;
  Reference<WavelengthDependentParam> clone() const override;

  Reference<ShaderInfo> shader_info;
};

// texture_index is a position in the owning material's texture list; it is not checked against the list.
class TextureWavelengthDependentParam : public WavelengthDependentParam {
 public:
  explicit TextureWavelengthDependentParam(int32_t texture_index) : texture_index(texture_index) {}

  void writeXML(OStream& stream, unsigned depth) const override;
  int32_t getType() const override { return WAVELENGTH_DEPENDENT_PARAM_TYPE_TEXTURE; }
  void visit(NodeVisitor&, SceneNode*) override {}
  Reference<WavelengthDependentParam> clone() const override;

  int32_t texture_index;
};

// The channel element named name one level below depth, enclosing the parameter's element; nothing at all for a
// null parameter (the channel is absent).
void writeWavelengthDependentParamElement(OStream& stream, unsigned depth, const char* name,
                                          const Reference<WavelengthDependentParam>& param);

}  // namespace Zorvan
