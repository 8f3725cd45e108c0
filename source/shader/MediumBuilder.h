// The internal medium of the transmissive material kinds: a medium node built from a custom material's medium
// parameters (or borrowed from the transmissive material its medium link names), one per host material and
// export.
#pragma once

#include "c4d.h"
#include "sdk/scene/SceneNodeMedium.h"
#include "sdk/scene/SceneNodeRoot.h"
#include "utils/refcounting/Reference.h"

class BaseMaterial;
class CustomZorvanMaterial;
class ExportContext;

// The medium node for the host material, named "Med" and the material's name, appended to the root and kept
// in the context's medium cache; a cached node when there is one. Empty without host material, context or
// root. Medium links that lead back to a material on the way are not followed again: that material's own
// medium ends the chain.
Reference<Zorvan::SceneNodeMedium> makeMedium(CustomZorvanMaterial* material, const String& name,
                                              BaseMaterial* hostMaterial, const Reference<Zorvan::SceneNodeRoot>& root,
                                              ExportContext* context);
