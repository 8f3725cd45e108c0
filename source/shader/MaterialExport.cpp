/*
 * Builds scene nodes for one custom material in a fixed sequence: the settings are read, a bare
 * node is added to the root and to the cache, and only then is the renderer material built and
 * attached. With alpha on, a second node holding a blend is placed over the first and takes its
 * place in the cache. The node is returned by uid, which is also how blends refer to their parts.
 * The background path shares only the diffuse builder and the backgroundExport flag, and touches
 * neither root nor cache.
 */
#include "source/shader/MaterialExport.h"

#include "c4d.h"
#include "sdk/material/NullMaterial.h"
#include "sdk/scene/SceneNodeMaterial.h"
#include "source/HostStringConversion.h"
#include "source/export/ExportContext.h"
#include "source/export/MaterialEntry.h"
#include "source/shader/ChannelBuilders.h"
#include "source/shader/CustomZorvanMaterial.h"
#include "source/shader/CustomZorvanMaterialIds.h"
#include "source/shader/MaterialBuilders.h"

namespace {

// The renderer material of the type; empty for a type outside the list (the node keeps its bare diffuse
// material). The null type renames the material.
Reference<Zorvan::Material> buildOfType(LONG type, CustomZorvanMaterial* material, String& name, BaseMaterial* node,
                                        const Reference<Zorvan::SceneNodeRoot>& root, ExportContext* context) {
  // Tested before the switch, so in a clay render even the null type becomes clay and keeps its
  // name. A blend is still built as a blend, since it only combines other materials.
  if (context->clayRender && type != ZMAT_TYPE_BLEND) return makeOverrideMaterial(material, name, node, context);
  switch (type) {
    case ZMAT_TYPE_DIFFUSE:
      return makeDiffuseMaterial(material, name, node, context);
    case ZMAT_TYPE_OREN_NAYAR:
      return makeOrenNayarMaterial(material, name, node, context);
    case ZMAT_TYPE_PHONG:
      return makePhongMaterial(material, name, node, context);
    case ZMAT_TYPE_DIFFUSE_TRANSMITTER:
      return makeDiffuseTransmitterMaterial(material, name, node, root, context);
    case ZMAT_TYPE_SPECULAR:
      return makeSpecularMaterial(material, name, node, root, context);
    case ZMAT_TYPE_BLEND:
      return makeBlendMaterial(material, name, node, root, context);
    case ZMAT_TYPE_GLOSSY_TRANSPARENT:
      return makeGlossyTransparentMaterial(material, name, node, root, context);
    case ZMAT_TYPE_COATING:
      return makeCoatingMaterial(material, name, node, root, context);
    case ZMAT_TYPE_DOUBLE_SIDED_THIN:
      return makeDoubleSidedThinMaterial(material, name, node, root, context);
    case ZMAT_TYPE_NULL:
      // name is a reference, so the caller sees the change and gives it to the scene node.
      name = String("nullMat");
      return Reference<Zorvan::Material>(new Zorvan::NullMaterial());
    default:
      return Reference<Zorvan::Material>();
  }
}

}  // namespace

std::uint32_t exportCustomMaterial(CustomZorvanMaterial* material, const String& name,
                                   const Reference<Zorvan::SceneNodeRoot>& root, ExportContext* context,
                                   BaseMaterial* hostMaterial) {
  if (!context || !context->document || !root || !material) return NO_NODE_UID;
  auto* node = static_cast<BaseMaterial*>(material->Get());
  if (!node) return NO_NODE_UID;
  const BaseContainer* data = node->GetDataInstance();
  // makeBackgroundMaterial leaves this flag at 1 on the same plug-in data. Without the reset, a
  // diffuse material would be built here without its albedo and bump.
  material->backgroundExport = 0;
  const String plainName = name;

  const LONG type = data->GetLong(ZMAT_TYPE, 0);
  // A material that is itself a blend is never wrapped in another one, whatever its alpha switch
  // says.
  const bool alphaBlend = type != ZMAT_TYPE_BLEND && data->GetBool(ZMAT_BLEND_ENABLE);
  String workingName = alphaBlend ? plainName + String("_blendA") : plainName;

  // The node is in the cache before anything this material links is exported, so a link back to it gets
  // this node instead of exporting the material again.
  Reference<Zorvan::SceneNodeMaterial> materialNode(new Zorvan::SceneNodeMaterial());
  root->addChild(materialNode);
  // The key is hostMaterial, not node, because node can be the temporary custom material of a
  // converted one and links name the original.
  context->materialNodes.emplace(hostMaterial, materialNode);

  String buildName = workingName;
  if (Reference<Zorvan::Material> built = buildOfType(type, material, buildName, node, root, context))
    materialNode->material = built;
  workingName = buildName;

  const bool shadowCatcher = data->GetBool(ZMAT_SHADOW_CATCHER) != FALSE;
  materialNode->setName(toZorvanString(workingName));
  // The shadow catcher flag belongs on the outermost material: here the built one, further down
  // the blend.
  if (!alphaBlend) {
    materialNode->material->shadow_catcher = shadowCatcher;
    return materialNode->getUID();
  }

  // The null material is the second side unless a linked material exports successfully.
  std::uint32_t second = context->nullMaterialUid;
  if (BaseMaterial* linked = data->GetMaterialLink(ZMAT_BLEND_MATERIAL_A, context->document)) {
    const std::uint32_t uid = getOrExportMaterial(linked, root, context, 0);
    if (uid != NO_NODE_UID) second = uid;
  }
  Reference<Zorvan::SceneNodeMaterial> blendNode(new Zorvan::SceneNodeMaterial());
  root->addChild(blendNode);
  Reference<Zorvan::BlendMaterial> blend(new Zorvan::BlendMaterial());
  // This material goes into a and the linked one into b, although the setting that names the link
  // ends in A.
  blend->a.uid = materialNode->getUID();
  blend->b.uid = second;
  blend->step_blend = data->GetBool(ZMAT_BLEND_STEP) != FALSE;
  blend->blend = makeAlphaChannel(material, plainName, data, blend->textures, context);
  blend->shadow_catcher = shadowCatcher;
  blendNode->material = blend;
  blendNode->setName(toZorvanString(plainName));
  // Assigned, because emplace would keep the entry made above. Later links now reach the blended
  // result, while links resolved during the build keep the uid of the inner node.
  context->materialNodes[hostMaterial] = blendNode;
  return blendNode->getUID();
}

Reference<Zorvan::DiffuseMaterial> makeBackgroundMaterial(CustomZorvanMaterial* material, const String& name,
                                                          ExportContext* context) {
  if (!context || !context->document || !material) return Reference<Zorvan::DiffuseMaterial>();
  // Must be set before the diffuse builder runs, as that is what makes it leave out the surface
  // channels.
  material->backgroundExport = 1;
  auto* node = static_cast<BaseMaterial*>(material->Get());
  Reference<Zorvan::DiffuseMaterial> background = makeDiffuseMaterial(material, name, node, context);
  // No scene node is made here to carry the name, so the material gets it directly.
  if (background) background->name = toZorvanString(name);
  return background;
}
