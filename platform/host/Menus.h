// The host's menus, as containers: sub-menus are nested containers (entry ids 1 and 5) whose title is
// their entry 4; commands are entries 3 holding a command's name ("PLUGIN_CMD_" and the plug-in id for a
// plug-in command).
#pragma once

#include "platform/host/BaseContainer.h"

constexpr LONG MENU_ENTRY_SUBMENU = 1;
constexpr LONG MENU_ENTRY_COMMAND = 3;
constexpr LONG MENU_ENTRY_TITLE = 4;
constexpr LONG MENU_ENTRY_STRING_SUBMENU = 5;

// A host menu by name ("M_EDITOR", "M_MATERIAL_MANAGER", "M_PV"); changes to it are kept. Null when unknown.
BaseContainer* GetMenuResource(const String& name);
// TRUE when the text is a command or title anywhere in the menu, nested sub-menus included.
Bool SearchMenuResource(const BaseContainer* menu, const String& text);
// The entry of the top-level sub-menu (of any host menu) whose title is the identifier, or null.
GeData* SearchPluginMenuResource(const String& identifier);
