// Ids of the host's own node types, settings and gadgets that the plug-in refers to.
#pragma once

#include "platform/host/HostTypes.h"

// Node types.
constexpr LONG Opolygon = 5100;
constexpr LONG Oplane = 5168;
constexpr LONG Ttexture = 5616;
constexpr LONG HOST_MOTION_BLUR_TAG = 5636;
constexpr LONG Tuvw = 5671;
constexpr LONG Mmaterial = 5703;
constexpr LONG Xbitmap = 5833;
// Types of the host's document and render-settings nodes.
constexpr LONG ID_HOST_DOCUMENT = 110000;
constexpr LONG ID_HOST_RENDERDATA = 110001;

// World preferences: the document unit (1 km, 2 m, 3 cm, 4 mm).
constexpr LONG HOST_PREF_UNIT = 10000;

// Texture tag settings: projection (6 is UVW mapping), the polygon selection it is restricted to, and the
// linked material.
constexpr LONG HOST_TEXTURETAG_PROJECTION = 1004;
constexpr LONG HOST_TEXTURETAG_RESTRICTION = 1006;
constexpr LONG HOST_TEXTURETAG_MATERIAL = 1010;

// Standard material: the colour channel's shader link.
constexpr LONG HOST_MATERIAL_COLOR_SHADER = 8000;

// Host custom GUIs of description elements.
constexpr LONG HOST_CUSTOMGUI_REALSLIDER = 1000489;
constexpr LONG HOST_CUSTOMGUI_LINKBOX = 1001066;
