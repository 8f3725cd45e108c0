// Turns the scene camera and the camera tag on it into the scene's camera, and writes the tag's image
// settings (super-sampling, filters, watermark, overlay, region, diffraction, white point) and the output
// size into the render settings.
#pragma once

#include "sdk/scene/SceneNodeCamera.h"
#include "sdk/scene/SceneNodeRenderSettings.h"
#include "utils/refcounting/Reference.h"

class ExportContext;

// Fills the camera node (and, when renderSettings is not null, the render settings). Without a scene camera
// the camera node keeps its defaults and everything else is written as for a camera without a tag. Always
// true.
bool fillCamera(const Reference<Zorvan::SceneNodeCamera>& camera,
                const Reference<Zorvan::SceneNodeRenderSettings>& renderSettings, ExportContext& context);
