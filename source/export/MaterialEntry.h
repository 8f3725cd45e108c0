// The one way a host material becomes a renderer material: its material node is made once per export (a
// custom material directly, any other host material through a temporary custom material filled from it) and
// every later request gets the same node's uid. Also the background material's entry.
#pragma once

#include "c4d.h"
#include "sdk/material/Material.h"
#include "sdk/scene/SceneNodeRoot.h"
#include "utils/refcounting/Reference.h"

#include <cstdint>

class BaseMaterial;
class ExportContext;

// The uid of the host material's node, exporting it on first use; NO_NODE_UID (all ones) without context,
// document, root or material, or when nothing could be exported. With previewName the node is named
// "previewMat" instead of the material's name. The temporary custom material of a host material lies in the
// context's document only while it is exported, whatever happens meanwhile.
std::uint32_t getOrExportMaterial(BaseMaterial* material, const Reference<Zorvan::SceneNodeRoot>& root,
                                  ExportContext* context, LONG previewName);

// The background material (named "background_material") of a custom material; null for any other material or
// without context or document.
Reference<Zorvan::Material> exportBackgroundMaterial(BaseMaterial* material, ExportContext* context);
