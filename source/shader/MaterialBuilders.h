// The renderer material of each custom material type, built from the material's settings with its channels
// in a fixed order (which fixes the indices of their textures), its medium and the materials it links.
#pragma once

#include "c4d.h"
#include "sdk/material/BlendMaterial.h"
#include "sdk/material/CoatingMaterial.h"
#include "sdk/material/DiffuseMaterial.h"
#include "sdk/material/DiffuseTransmitter.h"
#include "sdk/material/DoubleSidedThinMaterial.h"
#include "sdk/material/GlossyTransparent.h"
#include "sdk/material/OrenNayarMaterial.h"
#include "sdk/material/PhongMaterial.h"
#include "sdk/material/SpecularMaterial.h"
#include "sdk/scene/SceneNodeRoot.h"
#include "utils/refcounting/Reference.h"

class BaseMaterial;
class CustomZorvanMaterial;
class ExportContext;

// Each builder returns a new material named with the name, or an empty reference without a host material.
// The host material is the node whose settings are read (the temporary custom material for a converted host
// material); material is its plug-in data.

// Without albedo, bump, normal map and displacement while the material is exported as the background.
Reference<Zorvan::DiffuseMaterial> makeDiffuseMaterial(CustomZorvanMaterial* material, const String& name,
                                                       BaseMaterial* hostMaterial, ExportContext* context);
Reference<Zorvan::OrenNayarMaterial> makeOrenNayarMaterial(CustomZorvanMaterial* material, const String& name,
                                                           BaseMaterial* hostMaterial, ExportContext* context);
// The clay material that replaces every material but blends in a clay render.
Reference<Zorvan::OrenNayarMaterial> makeOverrideMaterial(CustomZorvanMaterial* material, const String& name,
                                                          BaseMaterial* hostMaterial, ExportContext* context);
Reference<Zorvan::PhongMaterial> makePhongMaterial(CustomZorvanMaterial* material, const String& name,
                                                   BaseMaterial* hostMaterial, ExportContext* context);
Reference<Zorvan::DiffuseTransmitter> makeDiffuseTransmitterMaterial(CustomZorvanMaterial* material, const String& name,
                                                                     BaseMaterial* hostMaterial,
                                                                     const Reference<Zorvan::SceneNodeRoot>& root,
                                                                     ExportContext* context);
Reference<Zorvan::SpecularMaterial> makeSpecularMaterial(CustomZorvanMaterial* material, const String& name,
                                                         BaseMaterial* hostMaterial,
                                                         const Reference<Zorvan::SceneNodeRoot>& root,
                                                         ExportContext* context);
Reference<Zorvan::GlossyTransparent> makeGlossyTransparentMaterial(CustomZorvanMaterial* material, const String& name,
                                                                   BaseMaterial* hostMaterial,
                                                                   const Reference<Zorvan::SceneNodeRoot>& root,
                                                                   ExportContext* context);
Reference<Zorvan::BlendMaterial> makeBlendMaterial(CustomZorvanMaterial* material, const String& name,
                                                   BaseMaterial* hostMaterial,
                                                   const Reference<Zorvan::SceneNodeRoot>& root,
                                                   ExportContext* context);
Reference<Zorvan::CoatingMaterial> makeCoatingMaterial(CustomZorvanMaterial* material, const String& name,
                                                       BaseMaterial* hostMaterial,
                                                       const Reference<Zorvan::SceneNodeRoot>& root,
                                                       ExportContext* context);
Reference<Zorvan::DoubleSidedThinMaterial> makeDoubleSidedThinMaterial(CustomZorvanMaterial* material,
                                                                       const String& name, BaseMaterial* hostMaterial,
                                                                       const Reference<Zorvan::SceneNodeRoot>& root,
                                                                       ExportContext* context);
