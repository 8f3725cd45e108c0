// Parameters of the render-settings video post (the export, the quick render and the video post itself read
// them), with the values of its choices and its description groups. The light-layer names and the scene unit
// are in source/PluginIds.h.
#pragma once

#include "c4d.h"

constexpr LONG ZORVAN_RS_MAX_DEPTH = 1330;
constexpr LONG ZORVAN_RS_MAX_NUM_CONSEC_REJECTIONS = 1331;
constexpr LONG ZORVAN_RS_HALT_TIME = 1332;
constexpr LONG ZORVAN_RS_SAVE_ZVI = 1333;

constexpr LONG ZORVAN_RS_RENDER_MODE = 1334;
constexpr LONG ZORVAN_RS_RENDER_MODE_PATH_TRACING = 1335;
constexpr LONG ZORVAN_RS_RENDER_MODE_BIDIRECTIONAL = 1336;
constexpr LONG ZORVAN_RS_RENDER_MODE_MLT_PATH_TRACING = 1337;
constexpr LONG ZORVAN_RS_RENDER_MODE_MLT_BIDIRECTIONAL = 1338;
constexpr LONG ZORVAN_RS_RENDER_MODE_MATERIAL_ID = 1432;
constexpr LONG ZORVAN_RS_RENDER_MODE_SHADOW_PASS = 1438;
constexpr LONG ZORVAN_RS_RENDER_MODE_DEPTH_PASS = 1439;

constexpr LONG ZORVAN_RS_LARGE_MUTATION_PROB = 1350;
constexpr LONG ZORVAN_RS_MAX_CHANGE = 1351;
constexpr LONG ZORVAN_RS_LOGGING = 1352;
constexpr LONG ZORVAN_RS_DISPLAY_PERIOD = 1353;
constexpr LONG ZORVAN_RS_IMAGE_SAVE_PERIOD = 1354;
constexpr LONG ZORVAN_RS_SAVE_UNTONEMAPPED_EXR = 1355;
constexpr LONG ZORVAN_RS_SAVE_TONEMAPPED_EXR = 1356;
constexpr LONG ZORVAN_RS_NUM_THREADS = 1357;
constexpr LONG ZORVAN_RS_CACHE_TREES = 1358;
// Kept with the document; nothing reads it.
constexpr LONG ZORVAN_RS_RESERVED_1359 = 1359;
// Never editable; nothing reads it.
constexpr LONG ZORVAN_RS_DISABLED_1361 = 1361;
constexpr LONG ZORVAN_RS_BIH_TRI_THRESHOLD = 1362;
constexpr LONG ZORVAN_RS_HALT_SPP = 1382;
constexpr LONG ZORVAN_RS_AUTO_CHOOSE_NUM_THREADS = 1383;
constexpr LONG ZORVAN_RS_CLAY_RENDER = 1397;
constexpr LONG ZORVAN_RS_RENDER_FOREGROUND_ALPHA = 1398;
constexpr LONG ZORVAN_RS_CLAY_COLOUR = 1424;
constexpr LONG ZORVAN_RS_WAIT_FOR_SLAVE_FRAMES_ON_STOP = 1426;
constexpr LONG ZORVAN_RS_GLASS_ACCELERATION = 1428;
constexpr LONG ZORVAN_RS_VERBOSE = 1429;
constexpr LONG ZORVAN_RS_VIGNETTING = 1430;
constexpr LONG ZORVAN_RS_NO_VERTEX_MERGE = 1431;
constexpr LONG ZORVAN_RS_GPU = 1435;
// An index into the machine's GPU device list, -1 for none; stored through the boolean accessor.
constexpr LONG ZORVAN_RS_GPU_DEVICE = 1436;
constexpr LONG ZORVAN_RS_SAVE_PNG = 1437;

// The environment: sun and sky, a custom material as background, or none.
constexpr LONG ZORVAN_RS_ENVIRONMENT = 1368;
constexpr LONG ZORVAN_RS_ENVIRONMENT_SUN_SKY = 1364;
constexpr LONG ZORVAN_RS_ENVIRONMENT_BACKGROUND_MATERIAL = 1365;
constexpr LONG ZORVAN_RS_ENVIRONMENT_NONE = 1379;
constexpr LONG ZORVAN_RS_SUN_DIRECTION_OBJECT = 1301;
constexpr LONG ZORVAN_RS_TURBIDITY = 1303;
constexpr LONG ZORVAN_RS_EXTRA_ATMOSPHERIC = 1381;
constexpr LONG ZORVAN_RS_SEPARATE_SUN_SKY_LAYERS = 1392;
constexpr LONG ZORVAN_RS_CAPTURED_SIMULATION_SKY = 1434;
constexpr LONG ZORVAN_RS_BACKGROUND_MATERIAL = 1384;

// Where the quick render keeps the scene and the rendered images, and what it renders.
constexpr LONG ZORVAN_RS_SCENE_FILE = 1393;
constexpr LONG ZORVAN_RS_SCENE_NEXT_TO_DOCUMENT = 1394;
constexpr LONG ZORVAN_RS_SAVE_SCENE = 1408;
constexpr LONG ZORVAN_RS_ANIMATION = 1420;
constexpr LONG ZORVAN_RS_SET_OUTPUT_PATH = 1421;
constexpr LONG ZORVAN_RS_OUTPUT_FILE = 1422;
constexpr LONG ZORVAN_RS_OUTPUT_NEXT_TO_SCENE = 1423;
// Kept with the document; nothing acts on them.
constexpr LONG ZORVAN_RS_LAUNCHER_FLAG_1 = 1399;
constexpr LONG ZORVAN_RS_LAUNCHER_FLAG_2 = 1400;

// Network rendering: the renderer runs as network master on the port.
constexpr LONG ZORVAN_RS_NETWORK_MASTER = 1402;
constexpr LONG ZORVAN_RS_NETWORK_PORT = 1403;

// Set on the material preview's own scene; always hidden, nothing reads it.
constexpr LONG ZORVAN_RS_PREVIEW_SCENE = 1433;

// Description groups, without values of their own.
constexpr LONG ZORVAN_RS_BACKGROUND_MATERIAL_GROUP = 1366;
constexpr LONG ZORVAN_RS_SUN_SKY_GROUP = 1367;
constexpr LONG ZORVAN_RS_NETWORK_GROUP = 1401;
constexpr LONG ZORVAN_RS_LIGHT_LAYERS_GROUP = 1409;
