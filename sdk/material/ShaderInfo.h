// The ZSL that travels with a material: the source code, the ZSL files included with it and the shader
// parameters the code can use. Held by every shader form of a parameter and, shared, by the material itself.
#pragma once

#include "sdk/material/ShaderParam.h"
#include "utils/streams/OStream.h"
#include "utils/refcounting/RefCounted.h"
#include "utils/refcounting/Reference.h"
#include "utils/text/ZorvanString.h"
#include "utils/containers/ZorvanVector.h"

namespace Zorvan {

class NodeVisitor;
class SceneNode;

class ShaderInfo : public RefCounted {
 public:
  ShaderInfo() = default;
  ~ShaderInfo() override = default;
  ShaderInfo(const ShaderInfo&) = delete;
  ShaderInfo& operator=(const ShaderInfo&) = delete;

  // The parameters, the include lines and the code line, one level below depth and without an enclosing
  // element: the caller writes the element around them. The code line is written even when the code is empty.
  void writeXML(OStream& stream, unsigned depth) const;
  bool isEmpty() const { return params.empty() && includes.empty() && code.empty(); }
  // The include paths are the shader info's file dependencies: gathered, or rewritten through the visitor's
  // path map. Every other pass has nothing to do here; the owner is not used.
  void visit(NodeVisitor& visitor, SceneNode* owner);
  // A deep copy: its own code, include strings and cloned parameters.
  Reference<ShaderInfo> clone() const;

  Vector<Reference<ShaderParam>> params;
  Vector<String> includes;
  String code;
};

}  // namespace Zorvan
