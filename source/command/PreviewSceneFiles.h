// The two preview scenes of the plug-in's "preview" folder that the user's preview settings rewrite in place:
// the image size of "settings.zvs" and the subdivision of the preview sphere in "preview.zvs".
#pragma once

#include "c4d.h"

// Sets "scenedata"/"renderer_settings" "width" and "height" of settings.zvs to size (both move to the end of
// "renderer_settings"); a file without them is written back as it was read. false, with the file left
// untouched, when it cannot be read or parsed or the new file cannot be written completely.
bool writePreviewSettingsScene(LONG size);

// Replaces the subdivision elements of the first "scene"/"mesh" named "preview_sphere" in preview.zvs: with
// subdivide the maximum subdivisions, the pixel and curvature thresholds and the smoothing switch are appended
// in that order, without it they stay removed. A file without such a mesh is not rewritten. false, with the
// file left untouched, when it cannot be read or parsed or the new file cannot be written completely.
bool writePreviewMeshScene(LONG subdivide, LONG maxSubdivisions, LONG smoothing, Real pixelThreshold,
                           Real curvatureThreshold);
