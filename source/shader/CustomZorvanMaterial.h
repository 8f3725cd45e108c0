// The plug-in's own material: all of its state lives in the host material's parameter container (ids in
// CustomZorvanMaterialIds.h); the object itself only keeps what the host-side shading and the material
// preview need while the host renders.
#pragma once

#include <memory>

#include "platform/host/MaterialData.h"
#include "platform/host/Vector.h"

class BaseContainer;
class BaseShader;
class Description;

// One channel as the host-side shading samples it between InitRender and FreeRender: the linked shader and
// the a, b, c of the channel's texture mapping a·v² + b·v + c.
struct ChannelSampler {
  BaseShader* shader = nullptr;
  Real a = 0.0f;
  Real b = 0.0f;
  Real c = 0.0f;
};

class CustomZorvanMaterial : public MaterialData {
 public:
  static NodeData* Alloc();

  Bool Init(GeListNode* node) override;
  Bool GetDDescription(GeListNode* node, Description* description, LONG& flags) override;
  Bool GetDParameter(GeListNode* node, const DescID& id, GeData& data, LONG& flags) override;
  Bool GetDEnabling(GeListNode* node, const DescID& id, const GeData& data, LONG flags,
                    const BaseContainer* itemDescription) override;
  Bool SetDParameter(GeListNode* node, const DescID& id, const GeData& data, LONG& flags) override;
  LONG GetRenderInfo(BaseMaterial* mat) override;

  bool previewGivenUp() const { return previewGivenUp_; }

  // 1 while the material is exported as the scene's background material (its emission texture is then
  // mapped spherically), 0 while it is exported as an ordinary material.
  LONG backgroundExport = 0;

 private:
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
