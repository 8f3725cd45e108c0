// Host libraries that plug-ins install or use: installing a function table under a library id, and the
// material-preview library's user scenes.
#pragma once

#include "platform/host/Filename.h"

Bool InstallLibrary(LONG id, void* table, LONG version, LONG size);
// Adds a scene file to the material preview of the given material plug-in; FALSE when the host cannot
// load it.
Bool AddUserPreviewScene(const Filename& file, LONG pluginId, const String* name);
