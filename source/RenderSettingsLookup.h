// The document's render settings (the first enabled render-settings video post of its active render data) and
// the scene unit they give.
#pragma once

#include "c4d.h"

class BaseDocument;

// The settings of the document's first enabled render-settings video post, in its active render data;
// null when there is none.
BaseContainer* findRenderSettings(BaseDocument* document);
// Metres per scene unit, from the render settings' scene unit or, without render settings, from the host's
// document unit.
Real getUnitScale(const BaseContainer* renderSettings);
