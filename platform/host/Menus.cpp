/*
 * Fetches menus from HostState and searches a menu's nested containers depth first, stopping at
 * the first match.
 */
#include "platform/host/Menus.h"

#include "platform/host/HostState.h"

BaseContainer* GetMenuResource(const String& name) { return HostState::get().menu(name); }

Bool SearchMenuResource(const BaseContainer* menu, const String& text) {
  if (!menu) return FALSE;
  for (LONG i = 0; i < menu->GetEntryCount(); ++i) {
    const GeData* d = menu->GetIndexData(i);
    // A sub-menu's title is found as a string inside its container; entry ids are not looked at.
    if (const BaseContainer* sub = d->GetContainer()) {
      if (SearchMenuResource(sub, text)) return TRUE;
    } else if (d->GetType() == DA_STRING && d->GetString() == text) {
      return TRUE;
    }
  }
  return FALSE;
}

GeData* SearchPluginMenuResource(const String& identifier) { return HostState::get().searchPluginMenu(identifier); }
