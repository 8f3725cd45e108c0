// Plug-in ids, plug-in message ids and string-table ids of the module, one name each, used under that name
// everywhere.
#pragma once

#include "c4d.h"
#include "res/c4d_symbols.h"
#include "res/description/ozorvanrendersettings.h"

// Tags.
constexpr LONG ID_LIGHT_TAG = 1020892;
constexpr LONG ID_EXIT_PORTAL_TAG = 1021223;
constexpr LONG ID_CAMERA_TAG = 1022083;
constexpr LONG ID_SUBDIVISION_TAG = 1022667;
constexpr LONG ID_COMPOSITING_TAG = 1029978;
constexpr LONG ID_ANIMATION_TAG = 1022560;

// Commands.
constexpr LONG ID_GENERATE_UVW_TAG_COMMAND = 1024339;
constexpr LONG ID_BAKE_ZORVAN_MATERIAL_COMMAND = 1024338;
constexpr LONG ID_MY_ABOUT_COMMAND = 1020894;
constexpr LONG ID_CONVERT_MATS_COMMAND = 1021852;
constexpr LONG ID_IMPORT_ZVM_COMMAND = 1022469;
constexpr LONG ID_QUICK_RENDER_COMMAND = 1023920;
constexpr LONG ID_CREATE_INSTANCES_COMMAND = 1023984;
constexpr LONG ID_NEW_ZORVAN_MAT_COMMAND = 1024454;
constexpr LONG ID_RESUME_RENDERING_COMMAND = 1023696;
constexpr LONG ID_PAUSE_RENDERING_COMMAND = 1023695;
constexpr LONG ID_UPDATE_IMAGE_COMMAND = 1027825;
constexpr LONG ID_TONEMAPPING_COMMAND = 1023599;
// Not registered: nothing offers the realtime preview.
constexpr LONG ID_REALTIME_PREVIEW_COMMAND = 1033599;
constexpr LONG ID_MENU_SEPARATOR_COMMAND = 1022283;

// Objects, the render-settings video post, the custom GUI, shaders, the material and the message plug-in.
constexpr LONG ID_ZORVAN_INSTANCE_OBJECT = 1022273;
constexpr LONG ID_ZORVAN_SECTION_PLANE = 1028908;
constexpr LONG ID_ZORVAN_RENDER_SETTINGS = 1020896;
constexpr LONG ID_HEADER_CUSTOM_GUI = 1024271;
constexpr LONG ID_ZSL_SHADER = 1023863;
constexpr LONG ID_CUSTOM_ZORVAN_MATERIAL = 1024337;
constexpr LONG ID_ZSL_NOISE = 1024768;
constexpr LONG ID_ZSL_BLEND = 1024769;
constexpr LONG ID_ZSL_GRADIENT = 1024770;
constexpr LONG ID_ZSL_NORMAL = 1029836;
// Both the message plug-in's id and the id of the core message it shows.
constexpr LONG ID_ZORVAN_MESSAGE_DATA = 1027562;
