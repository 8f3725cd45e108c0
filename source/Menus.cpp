/*
 * Edits the host's menu containers in place when the host asks for its menus to be built; a menu
 * that is not found is skipped without a message.
 */
#include "source/Menus.h"

#include "c4d.h"

void insertMaterialManagerMenuEntry() {
  BaseContainer* menu = GetMenuResource("M_MATERIAL_MANAGER");
  if (!menu) return;
  BaseContainer* first = menu->GetContainerInstance(MENU_ENTRY_SUBMENU);
  if (!first) return;
  const String command("PLUGIN_CMD_1024454");
  if (SearchMenuResource(first, command)) return;
  // The command goes right behind the first submenu nested in this menu.
  first->InsDataAfter(MENU_ENTRY_COMMAND, command, first->GetDataPointer(MENU_ENTRY_SUBMENU));
}

void insertPictureViewerMenu() {
  BaseContainer* menu = GetMenuResource("M_PV");
  if (!menu) return;
  // Present already: built before, or the user placed the commands.
  if (SearchMenuResource(menu, "PLUGIN_CMD_1023599")) return;
  GeData* after = SearchPluginMenuResource("IDS_PV_M_RAMPLAYER");

  BaseContainer zorvan;
  zorvan.InsData(MENU_ENTRY_TITLE, String("Zorvan Renderer"));
  // InsData appends even under an id already in use, so all four commands stay; SetData would keep
  // only the last.
  for (const CHAR* command : {"PLUGIN_CMD_1023599", "PLUGIN_CMD_1023695", "PLUGIN_CMD_1023696", "PLUGIN_CMD_1027825"})
    zorvan.InsData(MENU_ENTRY_COMMAND, String(command));

  if (after)
    menu->InsDataAfter(MENU_ENTRY_STRING_SUBMENU, zorvan, after);
  else
    menu->InsData(MENU_ENTRY_STRING_SUBMENU, zorvan);
}

void insertMenus() {
  if (!(GeGetVersionType() & 1)) return;
  insertMaterialManagerMenuEntry();
  insertPictureViewerMenu();
}
