// The material libraries (.mtl files) a Wavefront OBJ file names on its mtllib lines. hostsim gives a model's
// materials colours of its own and reads no library, but a library that is not there is most often a file the
// user forgot to copy beside the model, so it is named.
#pragma once

#include <string>
#include <vector>

// One sentence for each library the OBJ file names that is not a readable file beside it (a name is taken from
// the OBJ file's folder), naming the library and the reason, once however often it is named; after ten, one
// sentence that counts the rest. Empty when every one is there, or the file names none.
std::vector<std::string> missingMaterialLibraries(const std::string& objPath);
