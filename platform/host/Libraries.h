// Host libraries that plug-ins install or use: installing a function table under a library id, and the
// material-preview library's user scenes.
#pragma once

#include "platform/host/Filename.h"

// What every library's function table derives from; the table's own entries follow.
struct C4DLibrary {};

// Installs the table under the id; the host keeps the pointer, so the table lives as long as the module. size is
// the whole table's (sizeof of the derived table).
Bool InstallLibrary(LONG id, C4DLibrary* lib, LONG version, LONG size);
// Adds a scene file to the material preview of the given material plug-in; FALSE when the host cannot
// load it.
Bool AddUserPreviewScene(const Filename& file, LONG pluginId, const String* name);
