// The plug-in's own material: all of its state lives in the host material's parameter container (ids in
// CustomZorvanMaterialIds.h); the object itself only keeps what the host-side shading and the material
// preview need while the host renders.
#pragma once

#include <memory>

#include "c4d.h"

class BaseContainer;
class BaseShader;
class Description;
struct MatPreviewGenerateImage;
struct MatPreviewModifyScene;
struct MatPreviewPrepareScene;

// A sampled texture value mapped to a channel value: each component v becomes a·v² + b·v + c.
Vector mapTextureValue(const Vector& v, Real a, Real b, Real c);

// One channel as the host-side shading samples it between InitRender and FreeRender: the linked shader and
// the a, b, c of the channel's texture mapping a·v² + b·v + c.
struct ChannelSampler {
  BaseShader* shader = nullptr;
  Real a = 0.0f;
  Real b = 0.0f;
  Real c = 0.0f;

  Vector map(const Vector& v) const { return mapTextureValue(v, a, b, c); }
};

class CustomZorvanMaterial : public MaterialData {
 public:
  static NodeData* Alloc();

  Bool Init(GeListNode* node) override;
  // The host's material preview, the marking and relinking of the materials this one uses, updates of the
  // materials that use this one, and the channel switches after a type change.
  Bool Message(GeListNode* node, LONG type, void* data) override;
  Bool GetDDescription(GeListNode* node, Description* description, LONG& flags) override;
  Bool GetDParameter(GeListNode* node, const DescID& id, GeData& data, LONG& flags) override;
  Bool GetDEnabling(GeListNode* node, const DescID& id, const GeData& data, LONG flags,
                    const BaseContainer* itemDescription) override;
  Bool SetDParameter(GeListNode* node, const DescID& id, const GeData& data, LONG& flags) override;
  LONG GetRenderInfo(PluginMaterial* mat) override;

  // The host-side shading: a simple likeness of the renderer's material for the host's own render engine
  // (albedo times diffuse light, emission, a faint mirror reflection for specular kinds, refraction for
  // transparent kinds). InitRender does nothing while the document renders with this plug-in's engine.
  LONG InitRender(PluginMaterial* mat, InitRenderStruct* irs) override;
  void FreeRender(PluginMaterial* mat) override;
  void CalcSurface(PluginMaterial* mat, VolumeData* vd) override;
  void CalcTransparency(PluginMaterial* mat, VolumeData* vd) override;
  // The material's image in the editor: its albedo (shader or colour) and, with the alpha switch on, the blend
  // factor as the alpha channel.
  Bool EditorImage(PluginMaterial* mat, BaseDocument* doc, BaseThread* thread, BaseBitmap* bitmap) override;

  bool previewGivenUp() const { return previewGivenUp_; }

  // 1 while the material is exported as the scene's background material (its emission texture is then
  // mapped spherically), 0 while it is exported as an ordinary material.
  LONG backgroundExport = 0;

 private:
  // Refracts or passes on the host's transparency ray at the hit.
  void setTransparencyRay(VolumeData* vd) const;
  // The material-preview requests: copy the material into the preview document, render its image (once a
  // preview cannot be made it is given up for good), adjust a cached preview document for this renderer.
  Bool preparePreviewScene(BaseMaterial* mat, MatPreviewPrepareScene* request);
  Bool generatePreviewImage(BaseMaterial* mat, MatPreviewGenerateImage* request);
  static Bool modifyPreviewScene(MatPreviewModifyScene* request);

  LONG type_ = 0;
  std::unique_ptr<ChannelSampler> albedoSampler_;
  std::unique_ptr<ChannelSampler> emissionSampler_;
  LONG transparent_ = 0;
  LONG specular_ = 0;
  Vector albedoPreviewColour_;
  Vector emissionPreviewColour_;
  LReal refractiveIndex_ = 0.0;
  bool previewGivenUp_ = false;
};

// The colour the host-side shading and the editor image show for a channel without a shader: the albedo
// colour times its scale for the albedo switch, the emission colour times its scale for the emission switch,
// black for any other id. No gamma is applied.
Vector channelPreviewColour(const BaseContainer* data, LONG switchId);

// Registers the material with the host; true without registering when its name string is missing.
bool registerCustomZorvanMaterial();

// Writes the channel switches that the container's material type fixes; the others keep the user's choice.
// The material object is not needed (null is fine).
void setChannelSwitchesForMaterialType(CustomZorvanMaterial* material, BaseContainer* data);

// Defaults of the parameter groups: the spectrum groups (10000, 16000) and the scalar groups.
void initSpectrumGroupDefaults(BaseContainer* data, LONG groupBase);
void initLayerGroupDefaults(BaseContainer* data, LONG groupBase);

// The switch of a parameter group (10000 to 17000 in steps of 1000); 0 for anything else.
LONG groupSwitchId(LONG groupBase);

// Whether the shader is one of the plug-in's ZSL shaders, whose content is exported as shader code rather
// than baked or written as a texture. The material is not needed (null is fine).
bool isZslShader(const CustomZorvanMaterial* material, const BaseShader* shader);
