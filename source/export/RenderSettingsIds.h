// Parameters of the render-settings video post (the export, the quick render and the video post itself read
// them), with the values of its choices and its description groups. The light-layer names and the scene unit
// are in source/PluginIds.h.
#pragma once

#include "c4d.h"
#include "res/description/ozorvanrendersettings.h"
