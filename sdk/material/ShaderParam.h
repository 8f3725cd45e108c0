// A named, typed value that a material's ZSL code can use: a real or an integer with a range, or a colour. It is
// written as a "param" element and can declare itself as a ZSL function returning its value.
#pragma once

#include <cstdint>

#include "utils/streams/OStream.h"
#include "utils/refcounting/RefCounted.h"
#include "utils/refcounting/Reference.h"
#include "utils/math/VectorTypes.h"
#include "utils/text/ZorvanString.h"

namespace Zorvan {

enum ShaderParamType : int32_t {
  SHADER_PARAM_TYPE_REAL = 0,
  SHADER_PARAM_TYPE_INT = 1,
  SHADER_PARAM_TYPE_COLOUR3 = 3,
};

class ShaderParam : public RefCounted {
 public:
  ~ShaderParam() override = default;
  virtual int32_t getType() const = 0;
  virtual Reference<ShaderParam> clone() const = 0;
  // "param" at depth enclosing the kind element, whose fields stand two levels deeper.
  virtual void writeXML(OStream& stream, unsigned depth) const = 0;
  // "def param<name>() <type> : <value>" and a line feed. Throws ZorvanException when the name holds anything
  // but ASCII letters, digits and underscores, since it becomes part of a ZSL identifier.
  virtual String writeZSLDeclaration() const = 0;

  String name;
  String description;

 protected:
  ShaderParam(const String& name, const String& description) : name(name), description(description) {}
  ShaderParam(const ShaderParam&) = default;
  ShaderParam& operator=(const ShaderParam&) = default;

  // The name check and "def param<name>" that every declaration starts with.
  String declarationStart() const;
};

class RealShaderParam : public ShaderParam {
 public:
  RealShaderParam(const String& name, const String& description, double min, double max, double value)
      : ShaderParam(name, description), min(min), max(max), value(value) {}

  int32_t getType() const override { return SHADER_PARAM_TYPE_REAL; }
  Reference<ShaderParam> clone() const override;
  void writeXML(OStream& stream, unsigned depth) const override;
  String writeZSLDeclaration() const override;

  double min;
  double max;
  double value;
};

class IntShaderParam : public ShaderParam {
 public:
  IntShaderParam(const String& name, const String& description, int32_t min, int32_t max, int32_t value)
      : ShaderParam(name, description), min(min), max(max), value(value) {}

  int32_t getType() const override { return SHADER_PARAM_TYPE_INT; }
  Reference<ShaderParam> clone() const override;
  void writeXML(OStream& stream, unsigned depth) const override;
  String writeZSLDeclaration() const override;

  int32_t min;
  int32_t max;
  int32_t value;
};

class Colour3ShaderParam : public ShaderParam {
 public:
  Colour3ShaderParam(const String& name, const String& description, const Vec3d& value)
      : ShaderParam(name, description), value(value) {}

  int32_t getType() const override { return SHADER_PARAM_TYPE_COLOUR3; }
  Reference<ShaderParam> clone() const override;
  void writeXML(OStream& stream, unsigned depth) const override;
  String writeZSLDeclaration() const override;

  Vec3d value;  // red, green, blue
};

}  // namespace Zorvan
