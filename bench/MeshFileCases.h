// .zvmesh files written and read, next to a plain write and read of the same bytes.
#pragma once

#include <string>

// Subjects "zvmesh write", "zvmesh read" (Mesh::readFromFile) and "zvmesh load" (the model loader), each with
// the sides ours and plain.
void registerMeshFileCases(const std::string& workFolder);
