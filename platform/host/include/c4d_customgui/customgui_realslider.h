// The host's slider for reals, a custom GUI of a description's real elements, beside c4d.h as the SDK's custom
// GUI headers are.
#pragma once

#include "platform/host/HostTypes.h"

constexpr LONG CUSTOMGUI_REALSLIDER = 1000489;
