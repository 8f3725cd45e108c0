// Resource and gadget ids of the realtime preview dialog.
#pragma once

#include "c4d.h"

constexpr LONG IDD_REALTIME_PREVIEW_DIALOG = 6036;
constexpr LONG IDC_RT_USER_AREA = 6037;
constexpr LONG IDC_RT_START_STOP = 6038;
