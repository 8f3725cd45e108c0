// The document's materials written as a material file (.zvm), as a user of the renderer keeps a material
// library: every material converted the way the export converts it, the materials they link to once each, and
// the fallback materials that empty links refer to.
#pragma once

#include <string>
#include <vector>

class BaseDocument;

// Writes every material of the document, in the document's order, to the material file at path (its folder must
// exist; an existing file is replaced only by a complete new one, and only a regular file is replaced: a link
// is followed to the file it names). Baked channel images go to "textures.<name>"
// beside it, which is removed again when it stays empty. Returns the names of the materials written, fallbacks
// and linked materials included, in the file's order. Throws ExportFailure when a material cannot be converted
// or the file cannot be written.
std::vector<std::string> writeMaterialFile(BaseDocument* document, const std::string& path);
