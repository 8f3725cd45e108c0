/*
 * Searches the plug-in registrations in order; the first custom GUI with the id wins.
 */
#include "platform/host/CustomGuiDialog.h"

#include "platform/host/HostState.h"

CustomGuiData* FindCustomGuiPlugin(LONG id) {
  for (const PluginRecord& r : HostState::get().registrations())
    if (r.kind == PluginKind::CustomGui && r.id == id) return r.customGui;
  return nullptr;
}
