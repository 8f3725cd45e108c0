// The host's evaluation of generators: each generator of a document gets the objects it makes as its cache.
#pragma once

#include "platform/host/HierarchyHelp.h"

class BaseDocument;

// Rebuilds the cache of every object of the document (top-level objects and their children, not the
// caches themselves): a primitive's cache is its polygon geometry, an object plug-in's cache what its
// GetVirtualObjects returns for the given hierarchy flags (none when it returns null). Other objects are
// left as they are.
void HostBuildCaches(BaseDocument* doc, LONG flags = HIERARCHY_EDITOR);
