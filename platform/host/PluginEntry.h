// How the host drives a plug-in module. The module exports c4d_main; the entry glue that the module links
// (platform/host's module library) turns the host's actions into the plug-in's three entries:
//   action 1 (first only): p1 = the host's table (const HostTable*), p2 = the plug-in folder (UTF-8
//            text); -3 when the table's version is below 11500 or the folder is missing
//   action 2: PluginStart; 1 for true, 0 for false
//   action 3: on the last end, PluginEnd, then the plug-in resource and folder are released
//   action 4: answers 3
//   action 6: p1 = the plug-in message id, p2 = its data; PluginMessage, 1 for true, -1 for false
//   any other action: -1
#pragma once

#include "platform/host/GeResource.h"

constexpr LONG HOST_API_VERSION = 11500;

constexpr LONG HOST_ACTION_INIT = 1;
constexpr LONG HOST_ACTION_START = 2;
constexpr LONG HOST_ACTION_END = 3;
constexpr LONG HOST_ACTION_VERSION = 4;
constexpr LONG HOST_ACTION_MESSAGE = 6;

// Plug-in messages.
constexpr LONG C4DPL_INIT_SYS = 1;
constexpr LONG PLUGIN_MESSAGE_BUILD_MENU = 1001188;

// What the host hands a module on its first action.
struct HostTable {
  LONG version;
};

extern "C" LONG c4d_main(LONG action, void* p1, void* p2, void* p3);
using C4DMainFunction = LONG (*)(LONG action, void* p1, void* p2, void* p3);

// Kept by the entry glue.
extern const HostTable* gHostTable;
extern Filename gPluginPath;
extern LONG gMainInitCount;

// The plug-in's three entries.
Bool PluginStart();
void PluginEnd();
Bool PluginMessage(LONG id, void* data);
