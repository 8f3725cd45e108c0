// A vector channel (the normal map): ZSL shader code or one of the material's textures; it has no constant form.
#pragma once

#include <cstdint>

#include "sdk/material/ShaderInfo.h"
#include "utils/streams/OStream.h"
#include "utils/refcounting/RefCounted.h"
#include "utils/refcounting/Reference.h"

namespace Zorvan {

class NodeVisitor;
class SceneNode;

enum Vec3ParamType : int32_t {
  VEC3_PARAM_TYPE_SHADER = 0,
  VEC3_PARAM_TYPE_TEXTURE = 1,
};

class Vec3Param : public RefCounted {
 public:
  ~Vec3Param() override = default;
  // The form's element at depth.
  virtual void writeXML(OStream& stream, unsigned depth) const;
  virtual int32_t getType() const = 0;
  // Reaches the shader code's include paths; textures have nothing to visit.
  virtual void visit(NodeVisitor& visitor, SceneNode* owner) = 0;
  virtual Reference<Vec3Param> clone() const = 0;

 protected:
  Vec3Param() = default;
};

class ShaderVec3Param : public Vec3Param {
 public:
  explicit ShaderVec3Param(const Reference<ShaderInfo>& shader_info) : shader_info(shader_info) {}

  void writeXML(OStream& stream, unsigned depth) const override;
  int32_t getType() const override { return VEC3_PARAM_TYPE_SHADER; }
  void visit(NodeVisitor& visitor, SceneNode* owner) override;
  Reference<Vec3Param> clone() const override;

  Reference<ShaderInfo> shader_info;
};

class TextureVec3Param : public Vec3Param {
 public:
  explicit TextureVec3Param(int32_t texture_index) : texture_index(texture_index) {}

  void writeXML(OStream& stream, unsigned depth) const override;
  int32_t getType() const override { return VEC3_PARAM_TYPE_TEXTURE; }
  void visit(NodeVisitor&, SceneNode*) override {}
  Reference<Vec3Param> clone() const override;

  int32_t texture_index;
};

// The channel element named name one level below depth, enclosing the parameter's element; nothing at all for a
// null parameter.
void writeVec3ParamElement(OStream& stream, unsigned depth, const char* name, const Reference<Vec3Param>& param);

}  // namespace Zorvan
