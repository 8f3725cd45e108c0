// Names of the files an export produces beside its scene: the scene file of each frame and the folder of the
// images it bakes.
#pragma once

#include "c4d.h"

// The base name and extension; an animation's frames insert "_frame" and the frame number, zero-padded to
// six characters ("scene_frame000012.zvs").
String makeFrameSceneFileName(const String& baseName, LONG frame, LONG animation, const String& extension);
// "textures." followed by the base name.
String makeTextureFolderName(const String& baseName);
