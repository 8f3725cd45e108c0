// The host's link box, the custom GUI of a description's link elements, beside c4d.h as the SDK's custom GUI
// headers are.
#pragma once

#include "platform/host/HostTypes.h"

constexpr LONG CUSTOMGUI_LINKBOX = 1001066;
