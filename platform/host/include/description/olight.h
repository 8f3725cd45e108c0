// The description ids of the host's light object (Olight), beside c4d.h as the SDK's description headers are.
#pragma once

#include "platform/host/HostTypes.h"

constexpr LONG LIGHT_COLOR = 90000;
constexpr LONG LIGHT_BRIGHTNESS = 90001;
constexpr LONG LIGHT_TYPE = 90002;  // 0 omni, 1 spot, 8 area, others not exported
constexpr LONG LIGHT_TYPE_OMNI = 0;
constexpr LONG LIGHT_TYPE_SPOT = 1;
constexpr LONG LIGHT_TYPE_AREA = 8;
// The area light's size along its axes, the polygon object of shape 6 (a link), and its shape: 0 disc,
// 1 rectangle, 2 sphere, 3 cylinder, 4 cube, 5 hemisphere, 6 object.
constexpr LONG LIGHT_AREADETAILS_SIZEX = 100010;
constexpr LONG LIGHT_AREADETAILS_SIZEY = 100011;
constexpr LONG LIGHT_AREADETAILS_SIZEZ = 100012;
constexpr LONG LIGHT_AREADETAILS_OBJECT = 100014;
constexpr LONG LIGHT_AREADETAILS_SHAPE = 100015;
