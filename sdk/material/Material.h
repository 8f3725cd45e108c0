// Base of the renderer's material kinds. A material is held by a scene node (a material node, or the background
// settings as their background material), which writes it into the scene document, hands it every visitor pass
// and asks it for its light layers, the nodes it references and the uids it depends on. The renderer library
// calls the virtual operations in their declared order, so that order must not change.
#pragma once

#include <cstdint>

#include "sdk/material/DisplacementParam.h"
#include "sdk/material/ShaderInfo.h"
#include "sdk/material/Texture.h"
#include "sdk/material/Vec3Param.h"
#include "sdk/material/WavelengthDependentParam.h"
#include "sdk/scene/WriteOptions.h"
#include "utils/streams/OStream.h"
#include "utils/refcounting/RefCounted.h"
#include "utils/refcounting/Reference.h"
#include "utils/text/ZorvanString.h"
#include "utils/containers/ZorvanVector.h"

namespace Zorvan {

class NodeVisitor;
class SceneNode;

enum MaterialType : int32_t {
  MATERIAL_TYPE_BLEND = 0,
  MATERIAL_TYPE_DIFFUSE = 1,
  MATERIAL_TYPE_DIFFUSE_TRANSMITTER = 2,
  MATERIAL_TYPE_NULL = 3,
  MATERIAL_TYPE_OREN_NAYAR = 4,
  MATERIAL_TYPE_PHONG = 5,
  MATERIAL_TYPE_SPECULAR = 6,
  MATERIAL_TYPE_GLOSSY_TRANSPARENT = 7,
  MATERIAL_TYPE_EXIT_PORTAL = 8,
  MATERIAL_TYPE_SUM = 9,
  MATERIAL_TYPE_SUNSKY = 10,
  MATERIAL_TYPE_PLUGIN = 11,
  MATERIAL_TYPE_COATING = 12,
  MATERIAL_TYPE_DOUBLE_SIDED_THIN = 13,
};

class Material : public RefCounted {
 public:
  ~Material() override;
  Material(const Material&) = delete;
  Material& operator=(const Material&) = delete;

  // The kind's element name.
  virtual String getTypeName() const = 0;
  virtual int32_t getType() const = 0;
  // Highest light-layer index the material uses.
  virtual uint32_t getMaxLayerIndex() const;
  // The kind's own share of a visitor pass; reached through visit.
  virtual void doVisit(NodeVisitor& visitor, SceneNode* owner) = 0;
  // Whether the material refers to node, directly or through a node it refers to.
  virtual bool referencesNode(const SceneNode* node) const;
  // Uids of the scene nodes the material depends on.
  virtual Vector<uint32_t> getDependencyUIDs() const;
  virtual bool hasDisplacement() const = 0;
  // The kind's children, each line at depth + 1 TABs; reached through writeXML.
  virtual void doWriteXML(OStream& stream, unsigned depth, const WriteOptions& options) const = 0;

  // The whole material inside an enclosing element at depth: the kind element one level deeper (its
  // textures, shared shader info and the kind's children inside), then the backface_emit and shadow_catcher
  // flags beside it when they are set.
  void writeXML(OStream& stream, unsigned depth, const WriteOptions& options) const;
  // One visitor pass: texture paths (gathered, or rewritten through the path map), then the shared shader
  // info, then the kind. owner is the node that holds the material.
  void visit(NodeVisitor& visitor, SceneNode* owner);

  String name;
  // Texture parameters name an entry of this list by its position.
  Vector<Texture> textures;
  // ZSL shared by the material's shader parameters; not written while empty.
  Reference<ShaderInfo> shared_shader_info;
  bool backface_emit = false;
  bool shadow_catcher = false;

 protected:
  Material();

  template <class Param>
  static void visitParam(const Reference<Param>& param, NodeVisitor& visitor, SceneNode* owner) {
    if (param) param->visit(visitor, owner);
  }

  // The five channel elements that every surface kind writes together, in this order.
  static void writeSurfaceParamElements(OStream& stream, unsigned depth, const Reference<DisplacementParam>& bump,
                                        const Reference<DisplacementParam>& displacement,
                                        const Reference<WavelengthDependentParam>& base_emission,
                                        const Reference<WavelengthDependentParam>& emission,
                                        const Reference<Vec3Param>& normal_map);
  // A layer index as the integer element writes it: its 32-bit pattern read as signed.
  static void writeLayerElement(OStream& stream, unsigned depth, const char* name, uint32_t layer);
};

}  // namespace Zorvan
