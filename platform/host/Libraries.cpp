#include "platform/host/Libraries.h"

#include "platform/host/FileOps.h"
#include "platform/host/HostState.h"

Bool InstallLibrary(LONG id, void* table, LONG version, LONG size) {
  return HostState::get().installLibrary({id, table, version, size});
}

Bool AddUserPreviewScene(const Filename& file, LONG pluginId, const String* name) {
  if (!GeFExist(file)) return FALSE;
  return HostState::get().addPreviewScene({file, pluginId, name ? *name : String()});
}
