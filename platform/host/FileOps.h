// The host's file operations.
#pragma once

#include "platform/host/Filename.h"

// With isDirectory FALSE: TRUE for an existing entry that is not a directory; with TRUE: for a directory.
Bool GeFExist(const Filename& name, Bool isDirectory = FALSE);
// GeFKill flags: a directory may be deleted (with FKILL_RECURSIVE together with everything in it).
constexpr LONG FKILL_DIRECTORY = 1;
constexpr LONG FKILL_RECURSIVE = 2;
// GeFCopyFile flags: an existing destination file is replaced.
constexpr LONG FCOPY_OVERWRITE = 1;

// Deletes a file, or an empty directory; with FKILL_RECURSIVE a directory with its contents.
Bool GeFKill(const Filename& name, LONG flags = 0);
// Copies a file; FALSE when the source is no file, the destination exists (without FCOPY_OVERWRITE)
// or cannot be written completely (no partial copy is left).
Bool GeFCopyFile(const Filename& source, const Filename& destination, LONG flags = 0);
// Makes one directory; TRUE when it exists afterwards.
Bool GeFCreateDir(const Filename& name);
