// The light tag's IES preview: the shipped preview scene that is rewritten with the chosen IES profile, and
// the images the renderer renders it into. Both live in the plug-in's own "preview" folder; image names are
// made here and a stored one is trusted only when it has that form, so a document cannot choose where the
// renderer writes or which file the tag shows.
#pragma once

#include "c4d.h"

// The plug-in's "preview/iespreview.zvs".
Filename iesPreviewScenePath();
// The plug-in's "preview/renders".
Filename iesPreviewRendersFolder();
// True for a file directly in the renders folder named "ies", decimal digits and ".png".
bool isIesPreviewImagePath(const Filename& path);
// A new image path in the renders folder, "ies" followed by two fresh readings of the host's timer and
// ".png", naming no existing file; empty when the timer keeps giving names that exist.
Filename makeIesPreviewImagePath();

// Puts the IES file's path into the first model of the preview scene that has an "ies_profile" and saves
// the scene in place. false, with the reason on the console, when the scene cannot be read, has no "scene"
// element or no such model, or cannot be saved.
bool writeIesPreviewScene(const Filename& iesFile);
