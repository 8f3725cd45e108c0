// Resource and gadget ids of the tonemapping dialog. The light-layer rows are made at run time, one per layer
// i, with the ids base + i.
#pragma once

#include "c4d.h"

constexpr LONG IDD_TONEMAPPING_DIALOG = 6004;

// The kind of tone mapping: a radio group whose value is one of its three buttons.
constexpr LONG IDC_TONEMAP_TYPE = 6007;
constexpr LONG IDC_TONEMAP_REINHARD = 6008;
constexpr LONG IDC_TONEMAP_LINEAR = 6012;
constexpr LONG IDC_TONEMAP_CAMERA = 6014;

constexpr LONG IDC_TONEMAP_SCALE = 6013;
constexpr LONG IDC_TONEMAP_PRE_SCALE = 6009;
constexpr LONG IDC_TONEMAP_POST_SCALE = 6010;
constexpr LONG IDC_TONEMAP_BURN = 6011;
// Combo box of the camera response functions: child i is function i.
constexpr LONG IDC_TONEMAP_CRF = 6015;
constexpr LONG IDC_TONEMAP_FILM_ISO = 6016;
constexpr LONG IDC_TONEMAP_EV_ADJUST = 6017;

// Combo box of the white-point presets, whose children are the ids 6020 to 6031.
constexpr LONG IDC_TONEMAP_WHITE_BALANCE = 6019;
constexpr LONG IDC_TONEMAP_WHITE_BALANCE_FIRST = 6020;
constexpr LONG IDC_TONEMAP_WHITE_BALANCE_D65 = 6023;
constexpr LONG IDC_TONEMAP_WHITE_BALANCE_LAST = 6031;
constexpr LONG IDC_TONEMAP_WHITE_POINT_X = 6032;
constexpr LONG IDC_TONEMAP_WHITE_POINT_Y = 6033;

// The group that is emptied and rebuilt with the light-layer rows, the scroll group inside it and the list of
// rows inside that.
constexpr LONG IDC_TONEMAP_LAYERS_GROUP = 6034;
constexpr LONG IDC_TONEMAP_LAYERS_SCROLL = 6035;
constexpr LONG IDC_TONEMAP_LAYER_LIST = 9660000;
constexpr LONG IDC_TONEMAP_LAYER_ROW_BASE = 8660000;
constexpr LONG IDC_TONEMAP_LAYER_ENABLED_BASE = 7660000;
constexpr LONG IDC_TONEMAP_LAYER_VALUE_BASE = 6660000;
