// The host's texture search: finds the file a texture name refers to.
#pragma once

#include "platform/host/Filename.h"

// Looks for the texture file: an absolute name as it stands; a relative name (or, failing that, its file
// part) in the document's folder, in the "tex" folder beside the document, and in the suggested folder.
// TRUE with the path found in result; FALSE, result untouched, when the file is nowhere.
Bool GenerateTexturePath(const Filename& documentPath, const Filename& file, const Filename& suggestedFolder,
                         Filename* result);
