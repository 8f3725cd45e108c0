// The module's side of the host: what the entry glue keeps, and the calls that read it.
#include "platform/host/PluginEntry.h"

const HostTable* gHostTable = nullptr;
Filename gPluginPath;
LONG gMainInitCount = 0;
GeResource resource;

Filename GeGetPluginPath() { return gPluginPath; }

String GeLoadString(LONG id) { return resource.LoadString(id); }
