// The host's file operations.
#pragma once

#include "platform/host/Filename.h"

// With isDirectory FALSE: TRUE for an existing entry that is not a directory; with TRUE: for a directory.
Bool GeFExist(const Filename& name, Bool isDirectory = FALSE);
// Deletes a file, or an empty directory.
Bool GeFKill(const Filename& name, LONG flags = 0);
// Makes one directory; TRUE when it exists afterwards.
Bool GeFCreateDir(const Filename& name);
