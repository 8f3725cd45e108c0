// Resource and gadget ids of the tonemapping dialog. The light-layer rows are made at run time, one per layer
// i, with the ids base + i.
#pragma once

#include "c4d.h"
#include "res/c4d_symbols.h"

// The group that is emptied and rebuilt with the light-layer rows, the scroll group inside it and the list of
// rows inside that.
constexpr LONG IDC_TONEMAP_LAYERS_SCROLL = 6035;
constexpr LONG IDC_TONEMAP_LAYER_LIST = 9660000;
constexpr LONG IDC_TONEMAP_LAYER_ROW_BASE = 8660000;
constexpr LONG IDC_TONEMAP_LAYER_ENABLED_BASE = 7660000;
constexpr LONG IDC_TONEMAP_LAYER_VALUE_BASE = 6660000;
