/*
 * Passes library tables and preview scenes on to HostState; a missing scene file is refused first,
 * and a null name becomes an empty string.
 */
#include "platform/host/Libraries.h"

#include "platform/host/FileOps.h"
#include "platform/host/HostState.h"

Bool InstallLibrary(LONG id, C4DLibrary* lib, LONG version, LONG size) {
  return HostState::get().installLibrary({id, lib, version, size});
}

Bool AddUserPreviewScene(const Filename& file, LONG pluginId, const String* name) {
  if (!GeFExist(file)) return FALSE;
  return HostState::get().addPreviewScene({file, pluginId, name ? *name : String()});
}
