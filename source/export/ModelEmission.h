// The emission of model nodes: emission scales and IES profiles from a light's light tag or from the custom
// materials of an ordinary object, and the emission scale of a custom material used as the background.
#pragma once

#include "c4d.h"
#include "sdk/scene/EmissionScale.h"
#include "sdk/scene/SceneNodeModel.h"
#include "utils/refcounting/Reference.h"
#include "utils/text/ZorvanString.h"

#include <cstdint>
#include <vector>

class BaseMaterial;
class BaseTag;
class SceneExporter;

// The light tag's emission scale (when it uses one) and IES profile (when it has one), for the current light
// material.
void addLightTagEmission(SceneExporter& exporter, Zorvan::SceneNodeModel& model, BaseTag* lightTag);
// Appends the light tag's emission scale for the current light material when the tag uses one.
void makeEmissionScaleFromLightTag(SceneExporter& exporter, Zorvan::SceneNodeModel& model,
                                   const BaseContainer& tagSettings);
// The custom material's emission scale for the material uid, or null when the material uses none.
Reference<Zorvan::EmissionScale> makeEmissionScaleFromMaterial(const BaseContainer& materialSettings,
                                                               std::uint32_t materialUid);
// Emission scales and IES profiles of the object's custom materials that this export has made nodes for;
// IES paths are made relative to the scene's folder.
void addMaterialEmission(SceneExporter& exporter, Zorvan::SceneNodeModel& model,
                         const std::vector<BaseMaterial*>& materials);
// Appends an IES profile of the path (UTF-8) for the material uid.
void makeIESProfile(SceneExporter& exporter, Zorvan::SceneNodeModel& model, std::uint32_t materialUid,
                    const Zorvan::String& path);
// The IES profile of spot lights without one of their own: "default.ies" in the plug-in's "presets" folder.
Filename defaultIesProfilePath();
