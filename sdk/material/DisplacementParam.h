// A displacement channel (bump, displacement, the blend material's factor): a constant number, ZSL shader code,
// or one of the material's textures.
#pragma once

#include <cstdint>

#include "sdk/material/ShaderInfo.h"
#include "utils/streams/OStream.h"
#include "utils/refcounting/RefCounted.h"
#include "utils/refcounting/Reference.h"

namespace Zorvan {

class NodeVisitor;
class SceneNode;

enum DisplacementParamType : int32_t {
  DISPLACEMENT_PARAM_TYPE_CONSTANT = 0,
  DISPLACEMENT_PARAM_TYPE_SHADER = 1,
  DISPLACEMENT_PARAM_TYPE_TEXTURE = 2,
};

class DisplacementParam : public RefCounted {
 public:
  ~DisplacementParam() override = default;
  // The form's element at depth.
  virtual void writeXML(OStream& stream, unsigned depth) const;
  virtual int32_t getType() const = 0;
  // Reaches the shader code's include paths; constants and textures have nothing to visit.
  virtual void visit(NodeVisitor& visitor, SceneNode* owner) = 0;
  virtual Reference<DisplacementParam> clone() const = 0;

 protected:
  DisplacementParam() = default;
};

// Written as a three-line "constant" element with the number alone on the middle line.
class ConstantDisplacementParam : public DisplacementParam {
 public:
  explicit ConstantDisplacementParam(double value) : value(value) {}

  void writeXML(OStream& stream, unsigned depth) const override;
  int32_t getType() const override { return DISPLACEMENT_PARAM_TYPE_CONSTANT; }
  void visit(NodeVisitor&, SceneNode*) override {}
  Reference<DisplacementParam> clone() const override;

  double value;
};

class ShaderDisplacementParam : public DisplacementParam {
 public:
  explicit ShaderDisplacementParam(const Reference<ShaderInfo>& shader_info) : shader_info(shader_info) {}

  void writeXML(OStream& stream, unsigned depth) const override;
  int32_t getType() const override { return DISPLACEMENT_PARAM_TYPE_SHADER; }
  void visit(NodeVisitor& visitor, SceneNode* owner) override;
  Reference<DisplacementParam> clone() const override;

  Reference<ShaderInfo> shader_info;
};

class TextureDisplacementParam : public DisplacementParam {
 public:
  explicit TextureDisplacementParam(int32_t texture_index) : texture_index(texture_index) {}

  void writeXML(OStream& stream, unsigned depth) const override;
  int32_t getType() const override { return DISPLACEMENT_PARAM_TYPE_TEXTURE; }
  void visit(NodeVisitor&, SceneNode*) override {}
  Reference<DisplacementParam> clone() const override;

  int32_t texture_index;
};

// The channel element named name one level below depth, enclosing the parameter's element; nothing at all for a
// null parameter.
void writeDisplacementParamElement(OStream& stream, unsigned depth, const char* name,
                                   const Reference<DisplacementParam>& param);

}  // namespace Zorvan
